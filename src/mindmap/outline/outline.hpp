#pragma once

// A map as a Markdown outline: each root topic a level-1 heading, every other
// node a "-" bullet at its depth below its root, written by the note model's
// Markdown writer so it follows the same rules as notes.

#include "mindmap/mindmap.hpp"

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

// One pasted line: its indent (a tab counts 4, a space 1) and its text
// without a leading bullet.
struct Line {
    std::size_t indent { 0 };
    std::string_view text;
};

// The non-blank lines of pasted text; lines split at "\n", a "\r" before it
// dropped.
std::vector<Line> strip_bullets(std::string_view text);
// The reading of one line; none for a blank line or a bare bullet.
std::optional<Line> strip_bullet(std::string_view line);

struct PastedItem {
    std::string text;
    std::vector<PastedItem> children;

    PastedItem(std::string text_, std::vector<PastedItem> children_ = {})
        : text(std::move(text_))
        , children(std::move(children_))
    {
    }
    PastedItem(PastedItem const&) = default;
    PastedItem(PastedItem&&) noexcept = default;
    PastedItem& operator=(PastedItem const&) = default;
    PastedItem& operator=(PastedItem&&) noexcept = default;
    // Takes the subtree apart without recursing, however deep it is.
    ~PastedItem();
};

// The items from line `position` on, at indent `minimum` or deeper: a line
// indented deeper than the one before starts its children. Nothing recurses.
std::vector<PastedItem> parse_outline(std::vector<Line> const& lines, std::size_t position, std::size_t minimum);

// The items of pasted outline text: its non-blank lines, the least indented of them
// at the top.
std::vector<PastedItem> read_outline(std::string_view text);

// Adds the items under the parent in order, sides chosen as for new children;
// gives the new top-level nodes in order. Nothing recurses.
std::vector<NodeId> insert_outline(Map& map, NodeId parent, std::vector<PastedItem> const& items);

}
