#pragma once

#include "base/ascii.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the Markdown reader and writer both know of how a line reads: where its list
// item markers and text start, its leading white space, and the characters that would
// open a block at its start.
namespace note::markdown {

// The byte order mark a Windows editor may open a UTF-8 text with.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// An empty HTML comment: a block of its own that the page does not show, and ends
// a list where blank lines would not.
constexpr std::string_view LIST_SEPARATOR = "<!-- -->";

// The most spaces after a list item's marker before its text: more make code.
constexpr std::size_t MAX_MARKER_SPACES = 4;

using base::is_ascii_digit;

// The columns a line's leading spaces and tabs take, tabs stopping at every fourth
// column, and their bytes.
std::pair<std::size_t, std::size_t> leading_white_space(std::string_view line);

// A line opening verbatim text with a character that would open a block where the
// line starts it, escaped: a quote's ">", a list marker, an HTML tag's "<", a code fence.
std::string escaped_block_start(std::string_view line);

// Whether a line over a delimiter row reads as a table.
bool reads_as_table(std::string_view header, std::string_view delimiter);

// The number of an ordered list item's marker; none for a bullet.
std::optional<std::uint64_t> list_number(std::string_view source);

// A list item that a line opens: its marker's bytes and column, and where its text
// starts, tabs counted to the next multiple of four.
struct ItemOpening {
    std::size_t marker_at { 0 };
    std::size_t marker_end { 0 };
    std::size_t marker_column { 0 };
    std::size_t text_at { 0 };
    std::size_t text_column { 0 };
    // The text starts where the white space after the marker ends: not so for an item
    // opening with a blank line or with indented code, whose text column is one past the marker.
    bool text_follows { false };
};

// The list item that `line` opens from byte `at` (at `column`) on, white space first.
// Inline: the writer reads an item's opening on every line it places.
inline std::optional<ItemOpening> item_opening(std::string_view line, std::size_t at, std::size_t column)
{
    auto const skip_white_space = [&] {
        for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at)
            column = line[at] == '\t' ? column + 4 - column % 4 : column + 1;
    };
    skip_white_space();
    ItemOpening item;
    item.marker_at = at;
    item.marker_column = column;
    if (at < line.size() && std::string_view("*+-").find(line[at]) != std::string_view::npos) {
        ++at;
    } else {
        while (at < line.size() && is_ascii_digit(line[at]))
            ++at;
        if (at == item.marker_at || at == line.size() || (line[at] != '.' && line[at] != ')'))
            return std::nullopt;
        ++at;
    }
    item.marker_end = at;
    column += at - item.marker_at;
    if (at < line.size() && line[at] != ' ' && line[at] != '\t')
        return std::nullopt;
    std::size_t const after_marker = column;
    skip_white_space();
    std::size_t const spaces = column - after_marker;
    item.text_at = at;
    item.text_follows = at < line.size() && spaces > 0 && spaces <= MAX_MARKER_SPACES;
    item.text_column = item.text_follows ? column : after_marker + 1;
    return item;
}

// The columns at which the text of the list items that `line` opens start, the
// outermost first ("- 1. a" opens two); none when the line opens no list item.
// Written over `columns`, whose room a reader of many items keeps from line to line.
void item_text_columns(std::string_view line, std::vector<std::size_t>& columns);

}
