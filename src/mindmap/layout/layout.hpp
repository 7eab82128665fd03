#pragma once

// The tree layout: one box per node. Root topics sit at their positions, their
// first-level children hang to the left or right by side, deeper nodes on their
// branch's side; sibling subtrees are packed as closely as their level-by-level
// outlines allow. Nothing recurses, so deep maps cannot exhaust the stack.

#include "mindmap/layout/measure.hpp"
#include "mindmap/mindmap.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace mindmap::layout {

struct Rect {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool operator==(Rect const&) const = default;
};

struct NodeBox {
    std::optional<std::uint16_t> color; // the branch colour of the first-level ancestor
    std::optional<NodeId> parent; // none for root topics
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };
    std::uint32_t depth { 0 };
    std::optional<Side> side; // none for root topics

    Rect rect() const { return { x, y, width, height }; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool operator==(NodeBox const&) const = default;
};

struct NodeBoxes {
    std::vector<std::optional<NodeBox>> boxes; // by NodeId, as long as the arena
    std::uint64_t generation { 0 };

    NodeBox const* find(NodeId id) const { return id < boxes.size() && boxes[id] ? &*boxes[id] : nullptr; }
};

// Every new set of boxes takes the next number of one process-wide counter
// (starting at 1), so caches can tell that the boxes changed.
std::uint64_t next_generation();

// The union of all boxes; (0, 0, 0, 0) when there is none.
Rect bounds(NodeBoxes const&);

// Places every node of the map, measuring through the cache. The editor's entry,
// with motion, pruning and find, is built on the same placement.
NodeBoxes lay_out_for_export(Map const&, MeasureCache&, NodeShape, Measurer&);

}
