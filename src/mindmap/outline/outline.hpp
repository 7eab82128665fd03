#pragma once

// A map as a Markdown outline: each root topic a level-1 heading, every other
// node a "-" bullet at its depth below its root, written by the note model's
// Markdown writer so it follows the same rules as notes.

#include "mindmap/mindmap.hpp"
#include "outline/read.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mindmap::outline {

// The whole map, roots in order, ended with one line feed.
std::string to_outline_markdown(Map const&);

// The selected subtrees as plain text: a line per node, a tab per level below
// its top node, no trailing white space. None when no top node is left.
std::optional<std::string> subtrees_text(Map const&, std::vector<NodeId> const& tops);

// Adds the items under the parent in order, sides chosen as for new children, each
// named as a pasted name is (`unicode::as_pasted_line`); gives the new top-level
// nodes in order. Nothing recurses.
std::vector<NodeId> insert_outline(Map& map, NodeId parent, std::vector<::outline::PastedItem> const& items);

}
