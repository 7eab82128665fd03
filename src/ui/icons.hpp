#pragma once

#include "base/color.hpp"
#include "ui/icons/kind.hpp"
#include "kit/element.hpp"
#include "text/font.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui::icons {

inline constexpr std::size_t COUNT = 98;

// Every view shows icons in this one face.
inline text::FontDescriptor const FONT { "lucide" };

char32_t code_point(Icon);
// The icon's text: its code point as three bytes of UTF-8.
std::string_view glyph(Icon);
// The colour of the current theme some icons always wear (file kinds, sidebar
// sections); none leaves the surrounding text colour.
std::optional<base::Color> tint(Icon);

// The icon as a text element of `size` in the icon font, in its tint or else in the
// surrounding text colour (views use sizes 13 to 18).
kit::Element view(Icon, float size);

}
