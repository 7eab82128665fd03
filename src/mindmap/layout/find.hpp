#pragma once

// Find in a map: the nodes whose text contains the query, in tree order.

#include "find/match.hpp"
#include "mindmap/mindmap.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace mindmap::layout {

struct MapFindResult {
    bool reached_focus { false };
    // Matches before the focused node, plus 1 when `after` and it matches itself.
    std::size_t start { 0 };
};

// Fills `matches` with the matching nodes, roots in order, each node before its
// children; an absent query leaves it empty.
MapFindResult find_in_map(Map const&, find::FindQuery const*, std::optional<NodeId> focused, bool after, std::vector<NodeId>& matches);

}
