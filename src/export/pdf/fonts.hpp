#pragma once

// The map's text as Type3 fonts: every distinct glyph once, as a procedure drawn
// from its outline, 256 glyphs a font with one-byte codes, and a ToUnicode map
// so the text can be searched and copied.

#include "base/result.hpp"
#include "text/glyph.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mindmap::scene {
struct ExportGlyph;
struct ExportScene;
struct PathSegment;
}

namespace export_::pdf {

struct PdfWriter;

inline constexpr std::size_t GLYPHS_PER_FONT = 256;

struct PdfGlyph {
    // Flags include no-hinting; the size is always 1000.
    text::GlyphKey key;
    // The advance in thousandths of the em, from the glyph's first occurrence.
    float width { 0 };
    // The characters it stands for: a cluster's text on its first glyph, nothing on
    // the glyphs after it. None until an occurrence supplies it; such a glyph copies
    // as nothing too, so a reader never takes its code for a character.
    std::optional<std::string> text;
    // At 1000 units to the em, y up.
    std::vector<mindmap::scene::PathSegment> outline;
    // A glyph of a colour font (an emoji): its picture at COLOUR_GLYPH_PIXELS to the
    // em, which its procedure draws as an image instead of filling an outline.
    std::optional<text::GlyphImage> colour;
};

// Colour glyphs are kept at this many pixels to the em: sharp on paper at text sizes.
inline constexpr float COLOUR_GLYPH_PIXELS = 128;

struct GlyphTable {
    // In the order of first occurrence; the index gives font (index / 256) and code.
    std::vector<PdfGlyph> glyphs;
    // For every glyph of every run of the scene, in order, its index in `glyphs`.
    std::vector<std::size_t> occurrences;

    std::size_t font_count() const { return (glyphs.size() + GLYPHS_PER_FONT - 1) / GLYPHS_PER_FONT; }
    // Glyphs in font k.
    std::size_t glyph_count(std::size_t font) const;
    // Glyphs drawn as pictures; each takes two objects, its image and its mask.
    std::size_t colour_count() const;
};

GlyphTable build_glyph_table(mindmap::scene::ExportScene const&);

// The characters of a cluster of a run's text, without controls, which draw nothing;
// none when the range is not whole characters of the text.
std::optional<std::string> cluster_text(std::string_view text, std::uint64_t start, std::uint64_t end);

// Whether glyph i of a run begins a cluster: glyphs sharing one byte range draw one.
bool starts_cluster(std::span<mindmap::scene::ExportGlyph const>, std::size_t i);

// Fills every glyph's outline. Fails, with a sentence for the user, when a glyph's
// font is unknown to the font system: its text would be invisible.
base::Result<void, std::string> fetch_outlines(GlyphTable&);

// For each font from object `first` on: its glyph procedures, its dictionary and
// its ToUnicode map. Font k is numbered first + 258k: dictionary, map, procedures.
// The colour glyphs' images and masks are numbered from `first_image` on, in the
// order of the glyphs.
void write_fonts(PdfWriter&, GlyphTable const&, std::size_t first, std::size_t first_image);

// The object number of font k's dictionary when fonts start at `first`.
std::size_t font_object(std::size_t first, std::size_t font);

}
