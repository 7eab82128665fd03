#pragma once

#include <string_view>

namespace export_ {

// Why an export with text fails rather than leave the text out: a glyph names a
// font the font system does not hold.
inline constexpr std::string_view TEXT_CANNOT_BE_DRAWN = "the map’s text can’t be drawn, as a font it uses isn’t available";

}
