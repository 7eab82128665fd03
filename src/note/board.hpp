#pragma once

#include "note/front_matter.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the note model knows of boards: the colours of their columns.
namespace note::board {

// In this order they index the colour choices of a column's menu.
enum class ColumnColor : std::uint8_t {
    Blue = 0,
    Purple = 1,
    Green = 2,
    Orange = 3,
    Cyan = 4,
    Yellow = 5,
    Red = 6,
};

// A column's heading as a Markdown line: "## To do" for level 2.
std::string heading_line(std::uint8_t level, std::string_view text);

// The colour the "colors" map gives the column with this heading.
std::optional<ColumnColor> column_color(std::vector<front_matter::ColorEntry> const& entries, std::uint8_t level, std::string_view text);

}
