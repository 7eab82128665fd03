#pragma once

#include "kit/fwd.hpp"
#include "kit/core/geometry.hpp"
#include "kit/layout.hpp"
#include "kit/theme.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"

#include <optional>
#include <span>
#include <string>

class QPainter;

namespace kit {

class Renderer;

// A paragraph recorded for a frame: its top-left corner, the colour of runs without
// their own, and a clip when it does not lie wholly inside the one it was given.
struct ParagraphDraw {
    text::SharedParagraph paragraph;
    Point origin;
    Color color;
    std::optional<Rectangle> clip;
};

// Draws a prepared paragraph with its top-left corner at `origin`. Runs without a
// colour of their own take `color`; nothing outside `clip` is drawn.
void draw_paragraph(Renderer&, text::SharedParagraph const&, Point origin, Color color, Rectangle clip);

// Text placed in a box: shaped at each call, so what is drawn every frame keeps
// its own paragraph instead.
struct TextSpec {
    std::string content {};
    Rectangle bounds {};
    float size { 16 };
    text::LineHeight line_height {};
    text::FontDescriptor font {};
    text::Align align_x { text::Align::Left };
    Alignment align_y { Alignment::Start };
    Color color {};
    Rectangle clip {};
};
void draw_text(Renderer&, TextSpec const&);

// The same, painted at once in the painter's current coordinates (recorded canvas text).
void paint_paragraph(QPainter&, text::Paragraph const&, Point origin, Color color);

// Recorded paragraphs in order. Neighbouring glyphs in one font, size and colour go
// out as one glyph run, however many labels they come from.
void paint_paragraphs(QPainter&, std::span<ParagraphDraw const>);

}
