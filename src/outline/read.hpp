#pragma once

// Pasted outline text read as nested items: a map pastes them as nodes, a note as
// nested bullet items.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace outline {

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

}
