#pragma once

// Matching a folded query against text: the map's find and the note pane's find use it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace find {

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

// "{} of {}" with the current index + 1, or "No matches".
std::string find_status(std::size_t current, std::size_t count);

}
