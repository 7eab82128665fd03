#pragma once

#include "text/font.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace text {

// A glyph as the exports name it: the size is not part of it.
struct GlyphKey {
    FontId font { 0 };
    std::uint16_t glyph { 0 };
    std::uint16_t weight { WEIGHT_NORMAL };
    std::uint32_t flags { 0 };

    bool operator==(GlyphKey const&) const = default;
};

struct PathCommand {
    enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };
    Verb verb { Verb::Move };
    // Move and Line use (x, y); Quad adds one control point, Cubic two.
    float x1 { 0 }, y1 { 0 };
    float x2 { 0 }, y2 { 0 };
    float x { 0 }, y { 0 };

    bool operator==(PathCommand const&) const = default;
};

// How much synthetic bold widens a glyph, in ems: nothing without FLAG_SYNTHETIC_BOLD,
// else in proportion to how much lighter its face is than its weight, a regular face
// drawn as bold (a gap of 300) growing by 1/24 em as FreeType's own emboldening does.
float synthetic_bold(FontId, std::uint16_t weight, std::uint32_t flags);

// The outline at 1000 units to the em, unhinted, y up, slanted for synthetic italic
// and widened for synthetic bold. None when the font is unknown or the glyph draws nothing.
std::optional<std::vector<PathCommand>> glyph_outline(GlyphKey const&);

struct GlyphImage {
    enum class Kind : std::uint8_t { Mask, Color };
    Kind kind { Kind::Mask };
    // Offset of the top-left pixel from the glyph origin (y down).
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
    // One coverage byte a pixel for Mask; premultiplied RGBA for Color. Rows top down.
    std::vector<std::uint8_t> pixels;
};

// A glyph at a size and a quarter-pixel horizontal position.
struct RasterKey {
    FontId font { 0 };
    std::uint16_t glyph { 0 };
    std::uint16_t weight { WEIGHT_NORMAL };
    std::uint32_t flags { 0 };
    float size { 0 };
    // 0..3: the quarter pixel the origin falls in.
    std::uint8_t quarter { 0 };

    bool operator==(RasterKey const&) const = default;

    // The key for a glyph whose origin lies at `x` pixels, and in `whole` the pixel
    // column the image is placed from.
    static RasterKey at(GlyphKey const&, float size, float x, int& whole);
};

struct RasterKeyHash {
    std::size_t operator()(RasterKey const&) const;
};

// Renders one glyph; none for an unknown font, an empty glyph or a bad size.
std::optional<GlyphImage> rasterize_glyph(RasterKey const&);

// A per-call cache of glyph images, as an export keeps while it draws.
class GlyphImageCache {
public:
    // Renders on first use; null when the glyph has no image.
    GlyphImage const* image(RasterKey const&);

private:
    std::unordered_map<RasterKey, std::optional<GlyphImage>, RasterKeyHash> m_images;
};

}
