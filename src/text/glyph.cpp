/*
 * Turns glyphs of the registry's faces into vector paths and into pixel images. Paths come from
 * HarfBuzz, or from FreeType when the glyph must be drawn bolder, and both routes fill the same
 * builder, scaled to 1000 units per em. Images come from FreeType faces opened separately on each
 * thread, with weight, slant and the quarter-pixel shift applied before rendering. Both take their
 * extra weight from synthetic_bold, so path and image agree. The image cache keeps what
 * rasterizing gave, failures included.
 */
#include "text/glyph.hpp"

#include "text/face.hpp"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include <functional>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace text {

namespace {

// The largest glyph a raster is made for; beyond it a mask would be megabytes.
constexpr float MAX_RASTER_SIZE = 2048;

// Collects the path as the draw callbacks report it. Points come in font units and are slanted,
// then scaled.
struct OutlineBuilder {
    std::vector<PathCommand> commands;
    float scale { 1 };
    float slant { 0 };

    // The shear moves a point sideways by its height, so the baseline stays put: with slant 0.2
    // and scale 0.5, the point (100, 500) lands at x 100, y 250.
    float x(float px, float py) const { return (px + py * slant) * scale; }
    float y(float py) const { return py * scale; }
};

// The pointer must be the OutlineBuilder that was handed to the draw call; nothing checks it.
OutlineBuilder& builder(void* data)
{
    return *static_cast<OutlineBuilder*>(data);
}

hb_draw_funcs_t* outline_funcs()
{
    // Made once and then immutable, so all threads can use it. What differs between glyphs travels
    // through the data pointer.
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(
            f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
                auto& b = builder(data);
                b.commands.push_back({ PathCommand::Verb::Move, 0, 0, 0, 0, b.x(x, y), b.y(y) });
            },
            nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(
            f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
                auto& b = builder(data);
                b.commands.push_back({ PathCommand::Verb::Line, 0, 0, 0, 0, b.x(x, y), b.y(y) });
            },
            nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(
            f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
                auto& b = builder(data);
                // The single control point goes in the first pair and the second pair stays zero.
                b.commands.push_back({ PathCommand::Verb::Quad, b.x(cx, cy), b.y(cy), 0, 0, b.x(x, y), b.y(y) });
            },
            nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(
            f,
            [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x, float y,
                void*) {
                auto& b = builder(data);
                b.commands.push_back(
                    { PathCommand::Verb::Cubic, b.x(c1x, c1y), b.y(c1y), b.x(c2x, c2y), b.y(c2y), b.x(x, y), b.y(y) });
            },
            nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(
            f, [](hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
                builder(data).commands.push_back({ PathCommand::Verb::Close });
            },
            nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

// FreeType faces are not safe to share, so each thread opens its own over the
// registry's immutable bytes.
class ThreadFaces {
public:
    ThreadFaces() { FT_Init_FreeType(&m_library); }
    ~ThreadFaces()
    {
        // The faces belong to the library, so they are closed before it.
        for (auto& [id, face] : m_faces)
            if (face != nullptr)
                FT_Done_Face(face);
        FT_Done_FreeType(m_library);
    }

    FT_Face face(FontId id)
    {
        // A null entry counts as found, so a face that cannot be opened is tried once per thread.
        if (auto found = m_faces.find(id); found != m_faces.end())
            return found->second;
        FT_Face face = nullptr;
        auto const* registered = detail::face(id);
        // The index is 0 because the registry's bytes hold a single face. FreeType reads them in
        // place, which works because they live as long as the process.
        if (registered == nullptr || m_library == nullptr
            || FT_New_Memory_Face(m_library, reinterpret_cast<FT_Byte const*>(registered->info.bytes.data()),
                   FT_Long(registered->info.bytes.size()), 0, &face)
                != 0)
            face = nullptr;
        m_faces[id] = face;
        return face;
    }

private:
    FT_Library m_library { nullptr };
    std::unordered_map<FontId, FT_Face> m_faces;
};

ThreadFaces& thread_faces()
{
    thread_local ThreadFaces faces;
    return faces;
}

// HarfBuzz draws no widened outline, so a glyph drawn bolder than its face is read
// through FreeType, in font units, and widened there.
void emboldened_shape(FontId font, std::uint16_t glyph, float strength, OutlineBuilder& out)
{
    // Without scaling the outline stays in font units, and so must strength be. On failure out
    // stays empty, which glyph_outline reports as no outline.
    FT_Face face = thread_faces().face(font);
    if (face == nullptr || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    FT_Outline& outline = face->glyph->outline;
    auto const pos = static_cast<FT_Pos>(std::lround(strength));
    FT_Outline_EmboldenXY(&outline, pos, pos);
    using V = FT_Vector const*;
    // Zeroed, so shift and delta leave the coordinates as they are.
    FT_Outline_Funcs funcs {};
    funcs.move_to = [](V to, void* data) {
        auto& b = builder(data);
        // FreeType leaves each contour open; the path closes it as HarfBuzz's does.
        if (!b.commands.empty())
            b.commands.push_back({ PathCommand::Verb::Close });
        b.commands.push_back({ PathCommand::Verb::Move, 0, 0, 0, 0, b.x(float(to->x), float(to->y)), b.y(float(to->y)) });
        // Any other value would stop the decomposition.
        return 0;
    };
    funcs.line_to = [](V to, void* data) {
        auto& b = builder(data);
        b.commands.push_back({ PathCommand::Verb::Line, 0, 0, 0, 0, b.x(float(to->x), float(to->y)), b.y(float(to->y)) });
        return 0;
    };
    funcs.conic_to = [](V c, V to, void* data) {
        auto& b = builder(data);
        b.commands.push_back({ PathCommand::Verb::Quad, b.x(float(c->x), float(c->y)), b.y(float(c->y)), 0, 0,
            b.x(float(to->x), float(to->y)), b.y(float(to->y)) });
        return 0;
    };
    funcs.cubic_to = [](V c1, V c2, V to, void* data) {
        auto& b = builder(data);
        b.commands.push_back({ PathCommand::Verb::Cubic, b.x(float(c1->x), float(c1->y)), b.y(float(c1->y)),
            b.x(float(c2->x), float(c2->y)), b.y(float(c2->y)), b.x(float(to->x), float(to->y)), b.y(float(to->y)) });
        return 0;
    };
    FT_Outline_Decompose(&outline, &funcs, &out);
    // A move closes only the contour before it, so the last one is closed here.
    if (!out.commands.empty())
        out.commands.push_back({ PathCommand::Verb::Close });
}

// Strikes of bitmap fonts (colour emoji) come in a few sizes: take the one nearest
// above the wanted size and scale the image afterwards.
float select_strike(FT_Face face, float size)
{
    // Starts from the first strike and replaces it as better ones turn up.
    int best = 0;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        float have = static_cast<float>(face->available_sizes[i].y_ppem) / 64.0f;
        float current = static_cast<float>(face->available_sizes[best].y_ppem) / 64.0f;
        // The first part takes the smallest strike that is large enough, the second the largest
        // while none is. Of 20, 32 and 64, a wanted 30 gives 32 and a wanted 100 gives 64.
        bool better = (have >= size && (current < size || have < current)) || (current < size && have > current);
        if (better)
            best = i;
    }
    // A face without strikes also fails here, before its size is read.
    if (FT_Select_Size(face, best) != 0)
        return 0;
    return static_cast<float>(face->available_sizes[best].y_ppem) / 64.0f;
}

// Box-filtered scaling of a premultiplied RGBA image by `factor` (below 1).
GlyphImage scale_color(GlyphImage const& source, float factor)
{
    GlyphImage result;
    result.kind = GlyphImage::Kind::Color;
    // At least one pixel each way, so that the steps below do not divide by zero.
    result.width = std::max(1, static_cast<int>(std::lround(source.width * factor)));
    result.height = std::max(1, static_cast<int>(std::lround(source.height * factor)));
    result.left = static_cast<int>(std::lround(source.left * factor));
    result.top = static_cast<int>(std::lround(source.top * factor));
    result.pixels.assign(static_cast<std::size_t>(result.width * result.height * 4), 0);
    float step_x = static_cast<float>(source.width) / static_cast<float>(result.width);
    float step_y = static_cast<float>(source.height) / static_cast<float>(result.height);
    for (int y = 0; y < result.height; ++y) {
        // Each box spans at least one source row: 136 rows scaled to 40 give a step of 3.4 and
        // boxes 0 to 3, 3 to 6 and so on. With a factor above 1 the box is a single pixel, which
        // repeats.
        int y0 = static_cast<int>(y * step_y), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * step_y));
        for (int x = 0; x < result.width; ++x) {
            int x0 = static_cast<int>(x * step_x), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * step_x));
            unsigned sum[4] {};
            int count = 0;
            for (int sy = y0; sy < std::min(y1, source.height); ++sy) {
                for (int sx = x0; sx < std::min(x1, source.width); ++sx) {
                    // Averaging the channels separately is right only because the colours are
                    // premultiplied; otherwise transparent pixels would tint the edges.
                    for (int c = 0; c < 4; ++c)
                        sum[c] += source.pixels[static_cast<std::size_t>((sy * source.width + sx) * 4 + c)];
                    ++count;
                }
            }
            for (int c = 0; c < 4 && count > 0; ++c)
                result.pixels[static_cast<std::size_t>((y * result.width + x) * 4 + c)] = static_cast<std::uint8_t>(sum[c] / unsigned(count));
        }
    }
    return result;
}

}

// The extra weight as a share of the em, or 0 when none is asked for or the face is already heavy
// enough. Weight 700 on a 400 face gives 300 / 300 / 24, about 0.042 em; 600 gives two thirds of
// that.
float synthetic_bold(FontId font, std::uint16_t weight, std::uint32_t flags)
{
    constexpr float REGULAR_TO_BOLD = 300;
    constexpr float BOLD_GROWTH = 1.0f / 24;
    auto const* face = (flags & FLAG_SYNTHETIC_BOLD) != 0 ? detail::face(font) : nullptr;
    if (face == nullptr || weight <= face->info.weight)
        return 0;
    return float(weight - face->info.weight) / REGULAR_TO_BOLD * BOLD_GROWTH;
}

std::optional<std::vector<PathCommand>> glyph_outline(GlyphKey const& key)
{
    auto const* face = detail::face(key.font);
    if (face == nullptr)
        return std::nullopt;
    OutlineBuilder result;
    // Brings all faces to 1000 units per em: in a face of 2048 a coordinate of 1024 becomes 500.
    result.scale = 1000.0f / static_cast<float>(face->info.units_per_em);
    result.slant = (key.flags & FLAG_SYNTHETIC_ITALIC) != 0 ? detail::SYNTHETIC_SLANT : 0;
    if (float const bold = synthetic_bold(key.font, key.weight, key.flags); bold > 0)
        emboldened_shape(key.font, key.glyph, bold * static_cast<float>(face->info.units_per_em), result);
    else
        hb_font_get_glyph_shape(face->hb_font, key.glyph, outline_funcs(), &result);
    // A glyph with nothing to draw, such as a space, gives the same empty answer as an unknown
    // face.
    if (result.commands.empty())
        return std::nullopt;
    return std::move(result.commands);
}

// Splits x into a whole pixel and a quarter from 0 to 3, so a glyph needs at most four images per
// size. Using floor keeps the fraction positive: -0.3 gives whole -1 and quarter 3.
RasterKey RasterKey::at(GlyphKey const& glyph, float size, float x, int& whole)
{
    float floor = std::floor(x);
    int quarter = static_cast<int>(std::lround((x - floor) * 4));
    whole = static_cast<int>(floor);
    // Rounding can reach the next pixel: 10.9 gives 3.6, rounded to 4, which becomes whole 11 and
    // quarter 0.
    if (quarter == 4) {
        quarter = 0;
        ++whole;
    }
    return { glyph.font, glyph.glyph, glyph.weight, glyph.flags, size, static_cast<std::uint8_t>(quarter) };
}

std::optional<GlyphImage> rasterize_glyph(RasterKey const& key)
{
    // Written as a negation so that a size that is not a number is refused too.
    if (!(key.size > 0) || key.size > MAX_RASTER_SIZE)
        return std::nullopt;
    FT_Face face = thread_faces().face(key.font);
    if (face == nullptr)
        return std::nullopt;
    float strike = 0;
    if (FT_IS_SCALABLE(face)) {
        // FreeType takes 64ths of a point, and at 72 dots per inch a point is a pixel.
        if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(key.size * 64)), 72, 72) != 0)
            return std::nullopt;
    } else {
        strike = select_strike(face, key.size);
        if (strike <= 0)
            return std::nullopt;
    }
    // Fixed point with 16 fractional bits, where 0x10000 is 1; xy shifts x by the height.
    FT_Matrix shear { 0x10000, (key.flags & FLAG_SYNTHETIC_ITALIC) != 0 ? FT_Fixed(detail::SYNTHETIC_SLANT * 0x10000) : 0, 0, 0x10000 };
    if (FT_Load_Glyph(face, key.glyph, FT_LOAD_NO_HINTING | FT_LOAD_COLOR) != 0)
        return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Widened while upright and slanted afterwards, the same order as in glyph_outline.
        if (float const bold = synthetic_bold(key.font, key.weight, key.flags); bold > 0) {
            // In 64ths of a pixel: 1/24 em at size 16 is 42.67, rounded to 43.
            auto const pos = static_cast<FT_Pos>(std::lround(bold * key.size * 64));
            FT_Outline_EmboldenXY(&slot->outline, pos, pos);
        }
        if (shear.xy != 0)
            FT_Outline_Transform(&slot->outline, &shear);
        // A quarter pixel is 16 of the 64ths. Strikes are bitmaps already and are not shifted.
        FT_Outline_Translate(&slot->outline, key.quarter * 16, 0);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return std::nullopt;
    FT_Bitmap const& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0)
        return std::nullopt;
    GlyphImage image;
    image.left = slot->bitmap_left;
    // FreeType measures the top upwards from the baseline; the image counts downwards.
    image.top = -slot->bitmap_top;
    image.width = static_cast<int>(bitmap.width);
    image.height = static_cast<int>(bitmap.rows);
    // Rows lie pitch bytes apart, which can be more than their width, so they are copied one at a
    // time. The pitch is signed, hence the signed arithmetic.
    auto row = [&](unsigned y) { return bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch; };
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
        image.pixels.reserve(bitmap.width * bitmap.rows);
        for (unsigned y = 0; y < bitmap.rows; ++y)
            image.pixels.insert(image.pixels.end(), row(y), row(y) + bitmap.width);
        break;
    case FT_PIXEL_MODE_MONO:
        // Eight pixels to a byte, the leftmost in the highest bit: x = 10 tests 0x20 in byte 1.
        // Set bits become full coverage.
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x)
                image.pixels.push_back((row(y)[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0);
        break;
    case FT_PIXEL_MODE_BGRA:
        image.kind = GlyphImage::Kind::Color;
        for (unsigned y = 0; y < bitmap.rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                auto const* p = row(y) + x * 4;
                // Swaps blue and red, turning FreeType's BGRA into RGBA.
                image.pixels.insert(image.pixels.end(), { p[2], p[1], p[0], p[3] });
            }
        }
        // Only strikes need this, as strike stays 0 for scalable faces, which were rendered at the
        // wanted size.
        if (strike > 0 && strike != key.size)
            image = scale_color(image, key.size / strike);
        break;
    default:
        return std::nullopt;
    }
    return image;
}

// An empty result is stored as well, so a glyph without an image is not rasterized again; the
// caller gets null for it.
GlyphImage const* GlyphImageCache::image(RasterKey const& key)
{
    auto found = m_images.find(key);
    if (found == m_images.end())
        found = m_images.emplace(key, rasterize_glyph(key)).first;
    return found->second ? &*found->second : nullptr;
}

// Mixes the fields one after another, so equal values in different fields still give different
// hashes in general. Whatever is hashed here must also be compared by the key's equality, or equal
// keys could land in different buckets.
std::size_t RasterKeyHash::operator()(RasterKey const& key) const
{
    std::size_t h = std::hash<std::uint64_t>()(key.font);
    auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(key.glyph);
    mix(key.weight);
    mix(key.flags);
    mix(std::hash<float>()(key.size));
    mix(key.quarter);
    return h;
}

}
