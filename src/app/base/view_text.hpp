#pragma once

// The texts the sidebar's rows and the views beside it share.

#include "kit/widget/text.hpp"
#include "ui/icons.hpp"

#include <string>

namespace app::view_parts {

// Text in the default font at `size` with line height 1.3.
inline kit::widget::Text label_text(std::string content, float size)
{
    return kit::widget::text(std::move(content)).size(size).line_height(text::LineHeight::relative(1.3f));
}

// A header label: Inter semibold.
inline kit::widget::Text header_text(std::string content, float size = 13)
{
    text::FontDescriptor font;
    font.weight = text::WEIGHT_SEMIBOLD;
    return label_text(std::move(content), size).font(std::move(font));
}

// An icon glyph in the icon font with line height 1.0.
inline kit::widget::Text glyph_text(Icon icon, float size)
{
    return kit::widget::text(std::string(ui::icons::glyph(icon)))
        .size(size)
        .font(ui::icons::FONT)
        .line_height(text::LineHeight::relative(1.0f))
        .shaping(text::Shaping::Basic);
}

}
