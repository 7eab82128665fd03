#pragma once

// The measurer of node texts over the text engine, in Inter and the icon font.

#include "mindmap/layout/measure.hpp"
#include "text/fwd.hpp"

namespace mindmap::layout {

// Its paragraphs are shared with the scenes that draw them.
class TextMeasurer final : public Measurer {
public:
    LaidOutText node_text(std::string_view text, float size, std::uint16_t weight) override;
    LaidOutText note_marker(float size) override;
};

// Whether a line's bottom (baseline + descent) is not above its paragraph's top:
// lines that are wholly above it are not drawn.
bool is_below_top(text::VisualLine const&);

}
