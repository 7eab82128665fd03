#include "export/png/rasterize.hpp"

#include "export/text_error.hpp"
#include "mindmap/scene/scene.hpp"
#include "text/font_system.hpp"
#include "text/glyph.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <unordered_set>

namespace export_::png {

namespace {

constexpr float MAX_SCALE = 2;
constexpr float MAX_SIDE = 16384;
constexpr float MAX_PIXELS = 50'000'000;
constexpr float GRID_SPACING = 24;
constexpr float GRID_DOT = 2;
// Qt measures the miter limit from the join point, in pen widths: half the ratio
// of miter length to stroke width that a limit of 4 means elsewhere.
constexpr qreal MITER_LIMIT = 4.0 / 2.0;
// Glyph positions beyond this many pixels lie outside every picture.
constexpr float FAR_OUTSIDE = 1e6f;

using Rgba = std::array<std::uint8_t, 4>;

std::uint8_t div255(unsigned value)
{
    return static_cast<std::uint8_t>((value + 127) / 255);
}

// Straight 8-bit channels. A colour that is not a colour at all draws as opaque black.
Rgba straight(base::Color color)
{
    auto valid = [](float c) { return std::isfinite(c) && c >= 0 && c <= 1; };
    if (!valid(color.r) || !valid(color.g) || !valid(color.b) || !valid(color.a))
        return { 0, 0, 0, 255 };
    auto byte = [](float c) { return static_cast<std::uint8_t>(std::min(255.0f, std::max(0.0f, c * 255 + 0.5f))); };
    return { byte(color.r), byte(color.g), byte(color.b), byte(color.a) };
}

Rgba premultiplied(base::Color color)
{
    Rgba c = straight(color);
    return { div255(c[0] * c[3]), div255(c[1] * c[3]), div255(c[2] * c[3]), c[3] };
}

QColor qcolor(base::Color color)
{
    Rgba c = straight(color);
    return QColor(c[0], c[1], c[2], c[3]);
}

QPainterPath painter_path(std::vector<mindmap::scene::PathSegment> const& segments)
{
    using Kind = mindmap::scene::PathSegment::Kind;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (auto const& s : segments) {
        switch (s.kind) {
        case Kind::MoveTo:
            path.moveTo(s.to.x, s.to.y);
            break;
        case Kind::LineTo:
            path.lineTo(s.to.x, s.to.y);
            break;
        case Kind::QuadTo:
            path.quadTo(s.c1.x, s.c1.y, s.to.x, s.to.y);
            break;
        case Kind::CurveTo:
            path.cubicTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y);
            break;
        case Kind::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

void fill_background(std::vector<std::uint8_t>& pixels, base::Color color)
{
    Rgba c = premultiplied(color);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        std::copy(c.begin(), c.end(), pixels.begin() + static_cast<std::ptrdiff_t>(i));
}

void draw_grid(QPainter& painter, mindmap::scene::ExportScene const& scene, float s)
{
    float cell = std::max(1.0f, std::ceil(GRID_SPACING * s));
    if (!std::isfinite(cell) || cell > MAX_SIDE)
        return;
    int c = static_cast<int>(cell);
    QImage tile(c, c, QImage::Format_RGBA8888_Premultiplied);
    if (tile.isNull())
        return;
    tile.fill(Qt::transparent);
    {
        QPainter tile_painter(&tile);
        qreal d = GRID_DOT * cell / GRID_SPACING;
        tile_painter.fillRect(QRectF(0, 0, d, d), qcolor(scene.grid_color.value_or(base::Color {})));
    }
    // One tile covers 24 map units, and its corner lies on (−1, −1): the dots are
    // centred on the multiples of 24.
    QBrush pattern(tile);
    qreal k = GRID_SPACING * s / cell;
    pattern.setTransform(QTransform()
                             .translate((-1 - scene.origin.x) * s, (-1 - scene.origin.y) * s)
                             .scale(k, k));
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(0, 0, scene.size.width * s, scene.size.height * s), pattern);
    painter.restore();
}

void draw_items(QPainter& painter, mindmap::scene::ExportScene const& scene)
{
    using Kind = mindmap::scene::ExportItem::Kind;
    for (auto const& item : scene.items) {
        auto segments = mindmap::scene::connection_path(item);
        if (segments.empty())
            continue;
        QPainterPath path = painter_path(segments);
        if (item.kind == Kind::RoundRect)
            painter.fillPath(path, qcolor(item.fill));
        if (item.kind == Kind::Fill) {
            painter.fillPath(path, qcolor(item.stroke));
            continue;
        }
        // Qt would draw a width of 0 one pixel wide.
        if (!(item.stroke_width > 0) || !std::isfinite(item.stroke_width))
            continue;
        QPen pen(qcolor(item.stroke), item.stroke_width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(MITER_LIMIT);
        painter.strokePath(path, pen);
    }
}

struct PlacedGlyph {
    text::RasterKey key;
    int x { 0 };
    int y { 0 };
    Rgba color;
};

struct FontIdHash {
    std::size_t operator()(text::FontId id) const { return std::hash<std::uint64_t>()(id); }
};

// Every glyph of every run, where it lands in pixels. None when a glyph's font is
// unknown: its text would be missing from the picture.
std::optional<std::vector<PlacedGlyph>> collect_glyphs(mindmap::scene::ExportScene const& scene, float s)
{
    std::vector<PlacedGlyph> placed;
    std::unordered_set<text::FontId, FontIdHash> known;
    mindmap::scene::GlyphRuns runs(scene);
    while (auto run = runs.next()) {
        Rgba color = premultiplied(run->color);
        for (auto const& glyph : run->glyphs) {
            if (!known.contains(glyph.font)) {
                if (!text::font_system().face(glyph.font))
                    return std::nullopt;
                known.insert(glyph.font);
            }
            float x = (glyph.x - scene.origin.x) * s;
            float y = std::trunc((glyph.y - scene.origin.y) * s);
            // Far outside the picture (or nowhere at all) there is nothing to draw.
            if (!(std::abs(x) < FAR_OUTSIDE) || !(std::abs(y) < FAR_OUTSIDE))
                continue;
            PlacedGlyph p;
            p.key = text::RasterKey::at({ glyph.font, glyph.glyph, glyph.weight, glyph.flags }, glyph.size * s, x, p.x);
            p.y = static_cast<int>(y);
            p.color = color;
            placed.push_back(p);
        }
    }
    return placed;
}

// Source-over, straight into the premultiplied pixels.
void blend(std::uint8_t* pixel, Rgba source)
{
    if (source[3] == 0)
        return;
    unsigned keep = 255u - source[3];
    for (std::size_t c = 0; c < 4; ++c)
        pixel[c] = static_cast<std::uint8_t>(std::min(255u, unsigned(source[c]) + div255(pixel[c] * keep)));
}

void draw_glyph(::png::MapImage& image, text::GlyphImage const& glyph, PlacedGlyph const& at)
{
    long const left = long(at.x) + glyph.left, top = long(at.y) + glyph.top;
    for (int gy = 0; gy < glyph.height; ++gy) {
        long y = top + gy;
        if (y < 0 || y >= long(image.height))
            continue;
        for (int gx = 0; gx < glyph.width; ++gx) {
            long x = left + gx;
            if (x < 0 || x >= long(image.width))
                continue;
            std::size_t g = std::size_t(gy) * std::size_t(glyph.width) + std::size_t(gx);
            Rgba source;
            if (glyph.kind == text::GlyphImage::Kind::Mask) {
                unsigned coverage = glyph.pixels[g];
                if (coverage == 0)
                    continue;
                for (std::size_t c = 0; c < 4; ++c)
                    source[c] = div255(at.color[c] * coverage);
            } else {
                std::copy_n(glyph.pixels.begin() + static_cast<std::ptrdiff_t>(g * 4), 4, source.begin());
            }
            blend(image.pixels.data() + (std::size_t(y) * image.width + std::size_t(x)) * 4, source);
        }
    }
}

}

PixmapSize PixmapSize::of(float w, float h)
{
    float s = std::min({ MAX_SCALE, MAX_SIDE / w, MAX_SIDE / h, std::sqrt(MAX_PIXELS / (w * h)) });
    // A negative or undefined side counts as none, which still makes one pixel.
    auto side = [](float length) {
        float pixels = std::ceil(length);
        if (!(pixels >= 1))
            return std::uint32_t(1);
        return pixels >= 4294967295.0f ? std::uint32_t(4294967295u) : static_cast<std::uint32_t>(pixels);
    };
    return { s, side(w * s), side(h * s) };
}

base::Result<::png::MapImage, std::string> rasterize(mindmap::scene::ExportScene const& scene, bool transparent)
{
    PixmapSize const size = PixmapSize::of(scene.size.width, scene.size.height);
    float const s = size.scale;
    auto too_big = [] { return base::Err { std::string("the map is too big to draw") }; };
    // Rounding up may add a pixel to a side; anything more is a scene gone wrong.
    if (size.width > MAX_SIDE + 1 || size.height > MAX_SIDE + 1)
        return too_big();

    // The text is placed first: if it cannot be drawn, nothing else is worth drawing.
    auto glyphs = collect_glyphs(scene, s);
    if (!glyphs)
        return base::Err { std::string(TEXT_CANNOT_BE_DRAWN) };

    ::png::MapImage image;
    image.width = size.width;
    image.height = size.height;
    image.opaque = !transparent;
    try {
        image.pixels.assign(std::size_t(size.width) * size.height * 4, 0);
    } catch (std::bad_alloc const&) {
        return too_big();
    }
    if (!transparent)
        fill_background(image.pixels, scene.background);

    {
        // QPainter draws straight into the image's own bytes, which are laid out as
        // Qt's premultiplied RGBA.
        QImage target(image.pixels.data(), int(size.width), int(size.height), int(size.width * 4),
            QImage::Format_RGBA8888_Premultiplied);
        if (target.isNull())
            return too_big();
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        if (scene.grid_shown)
            draw_grid(painter, scene, s);
        painter.setTransform(QTransform().scale(s, s).translate(-scene.origin.x, -scene.origin.y));
        draw_items(painter, scene);
    }

    // Each glyph image is rendered once however often it occurs; glyphs are blended
    // pixel by pixel rather than through the path rasteriser.
    text::GlyphImageCache cache;
    for (auto const& glyph : *glyphs)
        if (auto const* rendered = cache.image(glyph.key))
            draw_glyph(image, *rendered, glyph);
    return image;
}

}
