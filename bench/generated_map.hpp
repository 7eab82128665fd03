#pragma once

// A generated map as a large real one might look, shared by the map benchmarks.

#include "mindmap/mindmap.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Nodes per first-level branch, so that every size has the same shape of tree:
// a larger map has more branches, not deeper ones, and the contours it scans are
// as deep as in a small one.
constexpr std::size_t BRANCH_NODES = 250;

// A map as a large real one might look: first-level branches a few levels deep
// with a handful of children per node, and some connections. Nodes are made
// level by level across the whole map, so one branch's nodes lie far apart in
// the arena, as in a map that grew by editing.
inline mindmap::Map generated_map(std::size_t count)
{
    std::mt19937 random(11);
    using mindmap::Map;
    using mindmap::NodeId;
    using map_style::Side;
    Map map = Map::from_main_topic("Project overview");
    std::vector<std::pair<NodeId, int>> open { { map.main_topic(), 0 } };
    std::size_t next = 0;
    while (map.slot_count() < count) {
        auto [parent, depth] = open[next];
        std::size_t children = depth == 0 ? std::max<std::size_t>(1, count / BRANCH_NODES) : 2 + random() % 6;
        for (std::size_t i = 0; i < children && map.slot_count() < count; ++i) {
            auto text = "Topic " + std::to_string(map.slot_count()) + " with a few words";
            NodeId id = map.add_node(std::move(text), Side::Right);
            map.attach(id, parent, std::nullopt, map.side_for_new_child(parent));
            if (random() % 15 == 0)
                map.node(id).bold = true;
            // Connections mostly join nearby topics; dashes cost by length.
            if (random() % 40 == 0 && open.size() > 64)
                map.connections.push_back({ id, open[open.size() - 1 - random() % 64].first, map_style::Heads::One });
            open.push_back({ id, depth + 1 });
        }
        ++next;
    }
    return map;
}

}
