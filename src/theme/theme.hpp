#pragma once

#include "base/color.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace theme {

using Color = base::Color;

// Index 0..12 into the built-in theme table.
using ThemeId = std::uint8_t;
inline constexpr ThemeId COUNT = 13;

// The palette slots, in their fixed order.
enum class ColorRole : std::uint8_t {
    Bg,
    BgDark,
    Surface,
    SurfaceHi,
    Border,
    Grid,
    Selection,
    Text,
    Muted,
    Comment,
    Accent,
    Error,
    B0,
    B1,
    B2,
    B3,
    B4,
    B5,
    B6,
    Keyword,
    Type,
    Function,
    String,
    Number,
    Constant,
    Property,
    Punctuation,
    Macro,
};
inline constexpr std::size_t ROLE_COUNT = 28;

struct Palette {
    std::array<Color, ROLE_COUNT> colors;

    Color operator[](ColorRole role) const { return colors[static_cast<std::size_t>(role)]; }
    // Branch colour i of the seven, wrapping.
    Color branch(std::size_t i) const { return colors[static_cast<std::size_t>(ColorRole::B0) + i % 7]; }
};

struct BoardColors {
    Color column;
    Color card;
    Color edge;
    Color shadow;
};

std::string_view display_name(ThemeId);
// The `theme` setting's value; the theme command is "theme-" followed by it.
std::string_view key(ThemeId);
std::optional<ThemeId> from_key(std::string_view key);
Palette const& palette(ThemeId);

bool is_dark(Palette const&);
BoardColors board_colors(Palette const&);

// The process-wide current theme. Written only on the main thread by the theme
// setters, read by every style and drawing function on that same thread.
inline ThemeId CURRENT = 0;
inline Palette const& current_palette() { return palette(CURRENT); }
// A role's colour in the current theme, for every style and drawing function.
inline Color role(ColorRole r) { return current_palette()[r]; }

}
