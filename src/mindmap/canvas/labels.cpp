/*
 * Keeps one shaped paragraph per node and reuses it while text, depth class and weight still
 * match, dropping those whose node has left the labels of a new build.
 */
#include "mindmap/canvas/labels.hpp"

#include "mindmap/layout/text_measurer.hpp"
#include "text/paragraph.hpp"

#include <algorithm>

namespace mindmap::canvas {

text::SharedParagraph const& LabelParagraphs::of(NodeId id, mindmap::layout::NodeMeasure const& measure)
{
    auto& kept = m_kept[id];
    // A null paragraph counts as not kept, so it is asked for again on each call.
    bool same = kept.paragraph && kept.text == measure.text && kept.depth_class == measure.depth_class && kept.bold == measure.bold;
    if (!same)
        kept = { measure.text, measure.depth_class, measure.bold, mindmap::layout::node_paragraph(measure) };
    return kept.paragraph;
}

void LabelParagraphs::keep(std::vector<NodeId> const& labels, std::uint64_t build)
{
    if (m_build == build)
        return;
    m_build = build;
    std::vector<NodeId> sorted = labels;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(m_kept, [&](auto const& kept) { return !std::binary_search(sorted.begin(), sorted.end(), kept.first); });
}

}
