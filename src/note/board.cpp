#include "note/board.hpp"

#include "unicode/chars.hpp"

#include <algorithm>
#include <array>

namespace note::board {

namespace {

struct Name {
    std::string_view name;
    ColumnColor color;
};

constexpr std::array<Name, 10> NAMES { {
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
} };

constexpr std::uint8_t MAX_LEVEL = 6;

}

std::string heading_line(std::uint8_t level, std::string_view text)
{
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
    if (entry == entries.end())
        return std::nullopt;
    std::string color(unicode::chars::trim(entry->color));
    for (char& c : color)
        c = unicode::chars::ascii_lower(c);
    for (auto const& known : NAMES) {
        if (known.name == color)
            return known.color;
    }
    return std::nullopt;
}

}
