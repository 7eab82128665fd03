#pragma once

// A laid-out box placed by hand, so canvas and motion tests pin their numbers.

#include "mindmap/layout/layout.hpp"

#include <optional>

namespace test {

inline mindmap::layout::NodeBox node_box(mindmap::layout::Rect r, std::uint32_t depth, std::optional<map_style::Side> side,
    std::optional<mindmap::NodeId> parent = std::nullopt)
{
    mindmap::layout::NodeBox b;
    b.x = r.x;
    b.y = r.y;
    b.width = r.width;
    b.height = r.height;
    b.depth = depth;
    b.side = side;
    b.parent = parent;
    return b;
}

}
