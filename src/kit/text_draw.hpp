#pragma once

#include "kit/geometry.hpp"
#include "kit/theme.hpp"
#include "text/fwd.hpp"

class QPainter;

namespace kit {

class Renderer;

// Draws a prepared paragraph with its top-left corner at `origin`. Runs without a
// colour of their own take `color`; nothing outside `clip` is drawn.
void draw_paragraph(Renderer&, text::SharedParagraph const&, Point origin, Color color, Rectangle clip);

// The same, painted at once in the painter's current coordinates (recorded canvas text).
void paint_paragraph(QPainter&, text::Paragraph const&, Point origin, Color color);

}
