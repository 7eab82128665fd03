#pragma once

// The measurer of node texts over the text engine, in Inter and the icon font.

#include "mindmap/layout/measure.hpp"
#include "text/fwd.hpp"

namespace mindmap::layout {

// Node texts are measured without keeping their paragraphs; note markers keep theirs.
class TextMeasurer final : public Measurer {
public:
    LaidOutText node_text(std::string_view text, float size, std::uint16_t weight) override;
    // Many texts are shaped side by side, on as many threads as there are
    // processors (at most eight): a paste of 20,000 lines took a third of a second on one.
    std::vector<LaidOutText> node_texts(std::span<TextRequest const> requests) override;
    LaidOutText note_marker(float size) override;
};

// The paragraph of a measured node text, made again as `TextMeasurer` measured
// it; none when a fake measurer measured it.
std::shared_ptr<text::Paragraph const> node_paragraph(NodeMeasure const&);

// Whether a line's bottom (baseline + descent) is not above its paragraph's top:
// lines that are wholly above it are not drawn.
bool is_below_top(text::VisualLine const&);

}
