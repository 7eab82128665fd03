#pragma once

// The words of a map's sides, arrowheads, node shapes and line styles: the map file,
// the settings file and the command table share them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace map_style {

// The numbers are the values held in memory; the words are how the map file
// and the settings file write them, indexed by value.
enum class Side : std::uint8_t { Left = 0, Right = 1 };
enum class Heads : std::uint8_t { One = 0, Both = 1, None = 2 }; // which ends carry arrowheads
enum class NodeShape : std::uint8_t { Underline = 0, Pill = 1, Rounded = 2, Square = 3 };
enum class LineStyle : std::uint8_t { Curved = 0, Straight = 1, Angled = 2 };

inline constexpr std::array<std::string_view, 2> SIDE_WORDS { "left", "right" };
inline constexpr std::array<std::string_view, 3> HEADS_WORDS { "one", "both", "none" };
inline constexpr std::array<std::string_view, 4> NODE_SHAPE_WORDS { "underline", "pill", "rounded", "square" };
inline constexpr std::array<std::string_view, 3> LINE_STYLE_WORDS { "curved", "straight", "angled" };

constexpr std::string_view word(Side side) { return SIDE_WORDS[std::size_t(side)]; }
constexpr std::string_view word(Heads heads) { return HEADS_WORDS[std::size_t(heads)]; }
constexpr std::string_view word(NodeShape shape) { return NODE_SHAPE_WORDS[std::size_t(shape)]; }
constexpr std::string_view word(LineStyle lines) { return LINE_STYLE_WORDS[std::size_t(lines)]; }

}
