#pragma once

#include "text/fwd.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

enum class Style : std::uint8_t { Normal, Italic };

// The OpenType width classes; only Normal is used by the program's own text.
enum class Stretch : std::uint8_t {
    UltraCondensed = 1,
    ExtraCondensed,
    Condensed,
    SemiCondensed,
    Normal,
    SemiExpanded,
    Expanded,
    ExtraExpanded,
    UltraExpanded,
};

inline constexpr std::uint16_t WEIGHT_NORMAL = 400;
inline constexpr std::uint16_t WEIGHT_MEDIUM = 500;
inline constexpr std::uint16_t WEIGHT_SEMIBOLD = 600;
inline constexpr std::uint16_t WEIGHT_BOLD = 700;

// The generic monospace family, served by the system's fonts.
inline constexpr std::string_view MONOSPACE = "monospace";

// What a text asks for. The family is a registered family, a system family, or
// MONOSPACE; a family nobody has falls back to the default face.
struct FontDescriptor {
    std::string family { "Inter" };
    std::uint16_t weight { WEIGHT_NORMAL };
    Stretch stretch { Stretch::Normal };
    Style style { Style::Normal };

    bool operator==(FontDescriptor const&) const = default;
};

// Rendering flags carried by every glyph.
inline constexpr std::uint32_t FLAG_SYNTHETIC_ITALIC = 1;
inline constexpr std::uint32_t FLAG_NO_HINTING = 2;
// Drawn heavier than the face by the gap between the glyph's weight and the face's.
inline constexpr std::uint32_t FLAG_SYNTHETIC_BOLD = 4;

// The face chosen for a descriptor, and whether italic must be faked by slanting.
struct FontMatch {
    FontId font { 0 };
    bool synthetic_italic { false };

    bool operator==(FontMatch const&) const = default;
};

}
