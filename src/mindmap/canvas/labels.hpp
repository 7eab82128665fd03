#pragma once

// The shaped paragraphs of the labels the canvas draws. A map's measures keep only
// the sizes of its texts: a paragraph holds a few kilobytes of glyphs, and most
// nodes of a large map are never near the view. A label's paragraph is made when
// it is first drawn and kept while its node stays in the scene's built area.

#include "mindmap/layout/measure.hpp"
#include "mindmap/mindmap.hpp"
#include "text/fwd.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mindmap::canvas {

class LabelParagraphs {
public:
    // The paragraph of the node's text as `measure` has it; made again once the
    // text, its depth class or its weight changed. None from a fake measurer.
    text::SharedParagraph const& of(NodeId, mindmap::layout::NodeMeasure const&);
    // Drops the paragraphs of nodes not in `labels`, once for each scene build.
    void keep(std::vector<NodeId> const& labels, std::uint64_t build);
    bool holds(NodeId id) const { return m_kept.contains(id); }

private:
    struct Kept {
        std::string text;
        std::uint32_t depth_class { 0 };
        bool bold { false };
        text::SharedParagraph paragraph;
    };
    std::unordered_map<NodeId, Kept> m_kept;
    std::optional<std::uint64_t> m_build;
};

}
