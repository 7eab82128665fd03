/*
 * Finds a column's colour by rebuilding its heading as a Markdown line, looking that up among the
 * front matter's entries and translating the colour word found there.
 */
#include "note/board.hpp"

#include "base/ascii.hpp"
#include "unicode/chars.hpp"

#include <algorithm>

namespace note::board {

namespace {

// Several words may share a colour: "violet" and "magenta" both give Purple.
constexpr base::Word<ColumnColor> NAMES[] {
    { "blue", ColumnColor::Blue },
    { "purple", ColumnColor::Purple },
    { "violet", ColumnColor::Purple },
    { "magenta", ColumnColor::Purple },
    { "green", ColumnColor::Green },
    { "orange", ColumnColor::Orange },
    { "cyan", ColumnColor::Cyan },
    { "teal", ColumnColor::Cyan },
    { "yellow", ColumnColor::Yellow },
    { "red", ColumnColor::Red },
};

constexpr std::uint8_t MAX_LEVEL = 6;

}

std::string heading_line(std::uint8_t level, std::string_view text)
{
    // Level 0 gives one "#" and level 9 gives six.
    std::size_t const hashes = std::clamp<std::uint8_t>(level, 1, MAX_LEVEL);
    std::string line(hashes, '#');
    line += ' ';
    line += text;
    return line;
}

std::optional<ColumnColor> column_color(std::vector<front_matter::ColorEntry> const& entries, std::uint8_t level, std::string_view text)
{
    std::string const key = heading_line(level, text);
    auto const entry = std::find_if(entries.begin(), entries.end(),
        [&](auto const& e) { return front_matter::key_matches(e.key, key); });
    // Only the first matching entry counts; later ones with the same key are not tried.
    if (entry == entries.end())
        return std::nullopt;
    return base::word_value(NAMES, unicode::chars::trim(entry->color));
}

}
