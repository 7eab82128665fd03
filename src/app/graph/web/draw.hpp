#pragma once

// Drawing the graph: edges under node boxes, the halo of the current document and
// the titles, in the process-wide theme, node shape and line style. What is drawn is
// recorded once and drawn again until the graph takes a fresh drawing stamp.

#include "app/graph/web/graph.hpp"
#include "kit/frame.hpp"

#include <optional>

namespace app::graph::web {

class Drawing {
public:
    kit::Geometry draw(Graph const& graph, Vec2 canvas);

private:
    struct Key {
        std::uint64_t stamp { 0 };
        std::uint8_t theme { 0 };
        std::uint8_t shape { 0 };
        std::uint8_t lines { 0 };
        bool operator==(Key const&) const = default;
    };
    kit::GeometryCache m_cache;
    std::optional<Key> m_key;
};

// Records the whole graph into a frame of the canvas's size.
void draw_graph(kit::Frame& frame, Graph const& graph);

}
