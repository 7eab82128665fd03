#pragma once

// Inside the text engine only: the registry's faces and how a run finds its faces.

#include "text/font_system.hpp"

#include <array>
#include <cstdint>
#include <hb.h>
#include <memory>
#include <vector>

namespace text::detail {

// An immutable registered face with its shaping font. HarfBuzz fonts are safe to
// share between threads once made immutable; FreeType faces are not, so those are
// made per thread where they are needed (rasters).
struct Face {
    FaceInfo info;
    hb_face_t* hb_face { nullptr };
    // Scaled to units per em: every position is in font units until the caller scales.
    hb_font_t* hb_font { nullptr };
    // In font units; descender positive below the baseline.
    float ascender { 0 };
    float descender { 0 };

    // Which of U+0000..U+00FF the face maps, the characters almost every text holds.
    std::array<std::uint64_t, 4> latin1 {};

    bool has_glyph(char32_t c) const
    {
        if (c < 256)
            return (latin1[c / 64] >> (c % 64)) & 1;
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(hb_font, c, &glyph);
    }
};

// Null for an unknown id. The face lives as long as the process.
Face const* face(FontId);

// The face for a character that `primary` lacks, looked for in the primary's family,
// then among the system's fonts, then among every registered face; `primary` itself
// when nobody has it.
FontId fallback(FontId primary, char32_t, std::uint16_t weight, Style);

// The slant of synthetic italic, shared by outlines and rasters.
inline constexpr float SYNTHETIC_SLANT = 0.2f;

}
