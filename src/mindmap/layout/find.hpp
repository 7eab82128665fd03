#pragma once

// Matching a folded query against text, and find in a map: the nodes whose text
// contains the query, in tree order. The note pane's find uses the same matching.

#include "mindmap/mindmap.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mindmap::layout {

struct FindQuery {
    std::string text; // folded to full lower case, character by character, then composed (NFC)
    bool ascii { false };

    bool operator==(FindQuery const&) const = default;
};

// None for an empty typed text.
std::optional<FindQuery> fold_query(std::string_view typed);

using ByteRange = std::pair<std::size_t, std::size_t>;
// Every match, leftmost first, without overlaps. Matches begin and end on grapheme
// clusters, and each cluster is compared folded and composed as the query is, so a
// character matches however it was written; a character that folds to several is
// matched only as a whole.
std::vector<ByteRange> find_in_block(FindQuery const&, std::string_view text);

struct MapFindResult {
    bool reached_focus { false };
    // Matches before the focused node, plus 1 when `after` and it matches itself.
    std::size_t start { 0 };
};

// Fills `matches` with the matching nodes, roots in order, each node before its
// children; an absent query leaves it empty.
MapFindResult find_in_map(Map const&, FindQuery const*, std::optional<NodeId> focused, bool after, std::vector<NodeId>& matches);

// "{} of {}" with the current index + 1, or "No matches".
std::string find_status(std::size_t current, std::size_t count);

}
