/*
 * Lets the board's layout measure its texts with the program's text engine. use_text_engine
 * installs one Engine as the layout's shaper; its methods translate the layout's styles through
 * settings_of and font_of, make a paragraph, and hand it to laid, which packs it with its size and
 * content for the layout to keep.
 */
#include "note/board/canvas/text_engine.hpp"

#include "ui/icons.hpp"
#include "note/board/layout/text.hpp"
#include "text/font_system.hpp"
#include "text/paragraph.hpp"

#include <memory>

namespace note::board::canvas {

namespace {

namespace layout = note::board::layout;

text::FontDescriptor font_of(layout::Family family, std::uint16_t weight, bool italic)
{
    text::FontDescriptor font;
    switch (family) {
    case layout::Family::Inter:
        font.family = "Inter";
        break;
    case layout::Family::Monospace:
        font.family = std::string(text::MONOSPACE);
        break;
    case layout::Family::Icons:
        // The icon font replaces the whole descriptor, yet weight and slant are still set from the
        // style below.
        font = ui::icons::FONT;
        break;
    }
    font.weight = weight;
    font.style = italic ? text::Style::Italic : text::Style::Normal;
    return font;
}

text::ParagraphSettings settings_of(layout::TextStyle const& style)
{
    text::ParagraphSettings settings;
    settings.width = style.width;
    settings.size = style.size;
    settings.line_height = text::LineHeight::relative(style.line_height);
    settings.font = font_of(style.family, style.weight, style.italic);
    settings.shaping = style.basic_shaping ? text::Shaping::Basic : text::Shaping::Advanced;
    // Text wraps only when the style gives a width; without one it stays unwrapped.
    settings.wrap = style.width ? text::Wrap::WordOrGlyph : text::Wrap::None;
    settings.align = text::Align::Start;
    return settings;
}

// Size and content are read into locals first: the braces are evaluated left to right, so the
// paragraph is already moved from when the later members are filled.
layout::TextRef laid(text::SharedParagraph paragraph)
{
    float const width = paragraph->width();
    float const height = paragraph->height();
    std::string content(paragraph->text());
    return std::make_shared<layout::LaidText const>(layout::LaidText { std::move(paragraph), width, height, std::move(content) });
}

class Engine final : public layout::TextShaper {
public:
    std::uint32_t version() const override { return text::font_system().version(); }

    layout::TextRef plain(std::string_view content, layout::TextStyle const& style) override
    {
        return laid(text::Paragraph::make(content, settings_of(style)));
    }

    // Family, weight, slant, size and colour come from each piece, while width, line height,
    // shaping and wrapping come from the one style.
    layout::TextRef rich(std::span<layout::StyledPiece const> pieces, layout::TextStyle const& style) override
    {
        text::RichText rich;
        for (auto const& piece : pieces) {
            text::RunStyle run;
            run.font = font_of(piece.family, piece.weight, piece.italic);
            run.size = piece.size;
            run.color = piece.color;
            rich.append(piece.text, run);
        }
        return laid(text::Paragraph::make(rich, settings_of(style)));
    }

    layout::TextRef checklist_icon() override
    {
        layout::TextStyle style;
        style.size = 12;
        style.line_height = 1.0f;
        style.family = layout::Family::Icons;
        style.basic_shaping = true;
        return plain(ui::icons::glyph(Icon::Checklist), style);
    }
};

}

void use_text_engine()
{
    // Later calls return here, so the shaper in use is not replaced by a second Engine.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    layout::install_shaper(std::make_shared<Engine>());
}

}
