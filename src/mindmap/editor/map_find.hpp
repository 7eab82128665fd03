#pragma once

// The find bar of a map pane: the query, the matching nodes in tree order and
// the current one.

#include "mindmap/layout/find.hpp"
#include "mindmap/mindmap.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mindmap::editor {

struct MapFind {
    bool open { false };
    std::string query;
    std::optional<find::FindQuery> folded_query; // none until a query was typed
    std::vector<NodeId> matches;
    std::optional<std::size_t> current;
    std::string status; // "{} of {}", "No matches" or empty
    bool moved { false }; // the selection changed by hand since the last find step
};

struct FindEvent {
    struct Open { };
    struct Query {
        std::string text;
    };
    struct Next { };
    struct Previous { };
    struct Submit { }; // Enter in the find input; acts as Next
    struct Close { };
    std::variant<Open, Query, Next, Previous, Submit, Close> value;
};

}
