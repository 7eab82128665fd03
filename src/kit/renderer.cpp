/*
 * Records drawing commands into layers and paints them with QPainter in flush, which then empties
 * the record for the next frame. A layer has a clip on the window and a transform; starting one
 * pushes it on a stack, and ending it opens a new layer with the parent's settings, so that later
 * commands lie above. Within a layer the order goes by kind, not by call: grids, quads, geometry,
 * images, text. Shadows, boxes and grid rows are painted from small images in static caches that
 * have no lock, so painting belongs to one thread at a time.
 */
#include "kit/renderer.hpp"

#include "kit/frame.hpp"
#include "kit/qt_convert.hpp"
#include "kit/scene_cache.hpp"
#include "kit/scene_tiles.hpp"
#include "kit/text_draw.hpp"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <variant>

namespace kit {

// Gives the transform that applies this one first and `outer` second. Scale 2 and shift 3 inside
// scale 10 and shift 1 map x to 10(2x + 3) + 1, so the result has scale 20 and shift 31.
Transform Transform::then(Transform const& outer) const
{
    return { scale_x * outer.scale_x, scale_y * outer.scale_y, translate_x * outer.scale_x + outer.translate_x,
        translate_y * outer.scale_y + outer.translate_y };
}

Rectangle Transform::apply(Rectangle const& r) const
{
    // Two opposite corners are enough without rotation. A negative scale swaps them, so the result
    // is put in order again: scale -1 turns x from 2 to 5 into -2 and -5, which gives x = -5 and
    // width 3.
    Point const a = apply(r.position());
    Point const b = apply(Point { r.right(), r.bottom() });
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

namespace renderer_detail {

struct QuadCmd {
    Quad quad;
    Color background;
};

struct GridCmd {
    Grid grid;
    Color color;
};

// Path and colour are turned into Qt's types when recorded, so flush can hand them straight to the
// painter.
struct FillCmd {
    QPainterPath path;
    QColor color;
};

struct StrokeCmd {
    QPainterPath path;
    QPen pen;
};

struct GeometryCmd {
    Geometry geometry;
    // An offset in the layer's coordinates, applied before the layer's transform.
    Point at;
};

// The scene must outlive the frame it is drawn in, as the element tree does.
struct SceneCmd {
    SceneCache const* scene;
    // From the scene's coordinates to the layer's.
    Transform camera;
    // In the layer's coordinates, not the scene's: it is set before the camera is applied.
    Rectangle clip;
    // May be null; the scene then paints itself directly.
    SceneTiles* tiles;
};

using GeomCmd = std::variant<FillCmd, StrokeCmd, GeometryCmd, SceneCmd>;

struct ImageCmd {
    Image image;
    Rectangle bounds;
    float radius;
    float opacity;
};

// What was recorded under one clip and one transform. The code below fills it by position, clip
// and transform before the five lists, so a new or moved field means changing each of those
// places.
struct Layer {
    // On the window and already cut by the clips of the enclosing layers, whatever the transform
    // is.
    Rectangle clip;
    // From the layer's own coordinates to the window's, with the enclosing transforms worked in.
    Transform transform;
    std::vector<GridCmd> grids;
    std::vector<QuadCmd> quads;
    std::vector<GeomCmd> geometry;
    std::vector<ImageCmd> images;
    std::vector<ParagraphDraw> text;

    bool is_empty() const { return grids.empty() && quads.empty() && geometry.empty() && images.empty() && text.empty(); }
};

}

using renderer_detail::Layer;

namespace {

// Means no clip. It is recognised by comparison, so it has to be passed on unchanged; flush then
// sets no clip on the painter at all.
Rectangle const EVERYWHERE { -1e9f, -1e9f, 2e9f, 2e9f };

QPainterPath rounded(Rectangle r, Radius radius)
{
    return Path().rounded_rectangle(r, radius).qt();
}

Rectangle snapped(Rectangle r, float scale)
{
    // The edges are rounded, not the size, so boxes that share an edge still share it afterwards.
    // At scale 1.5 the boxes from 0 to 1 and from 1 to 2 get the device edges 0, 2 and 3: two
    // pixels and one pixel wide, with no gap between them.
    float const x0 = std::round(r.x * scale) / scale;
    float const y0 = std::round(r.y * scale) / scale;
    float const x1 = std::round((r.x + r.width) * scale) / scale;
    float const y1 = std::round((r.y + r.height) * scale) / scale;
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Three box blurs approximate a Gaussian; they run over an alpha mask.
void box_blur(QImage& mask, int radius)
{
    if (radius <= 0)
        return;
    int const w = mask.width(), h = mask.height();
    // A copy of the line being blurred, since its pixels are overwritten while the window still
    // needs their old values.
    std::vector<int> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        int const outer = horizontal ? h : w;
        int const inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            // `o` picks the row or column and `i` runs along it, so one loop serves both
            // directions.
            auto at = [&](int i) -> uchar& { return horizontal ? mask.scanLine(o)[i] : mask.scanLine(i)[o]; };
            for (int i = 0; i < inner; ++i)
                line[i] = at(i);
            int sum = 0;
            int const span = 2 * radius + 1;
            // The window as it stands around pixel 0. Pixels beyond the ends count as 0 while the
            // divisor stays the full span, so the mask fades towards its edges.
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < inner) ? line[i] : 0;
            for (int i = 0; i < inner; ++i) {
                at(i) = static_cast<uchar>(sum / span);
                int const add = i + radius + 1;
                int const drop = i - radius;
                // One pixel enters and one leaves, so the cost per pixel does not grow with the
                // radius.
                sum += (add < inner ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

// A blurred rounded square for nine-slice drawing, per (radius, blur, colour) in
// device pixels. Its middle row and column are one pixel and stretch.
struct ShadowSprite {
    QImage image;
    int corner;
};

// Draws a sharp rounded square into an alpha mask, blurs it and then colours it, unless the cache
// has it already. The reference holds only until a later call empties the cache, so callers paint
// with it at once.
ShadowSprite const& shadow_sprite(int radius, int blur, QRgb color)
{
    static std::map<std::tuple<int, int, QRgb>, ShadowSprite> cache;
    auto const key = std::make_tuple(radius, blur, color);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // Pixel radii change with the scale, so zooming keeps adding looks. Past 512 the whole cache
    // is dropped and fills again with what is still in use.
    if (cache.size() > 512)
        cache.clear();
    int const extent = blur;
    // Radius 8 and blur 10 give a corner of 19 and a side of 39. The square then starts at 10 and
    // is 19 wide, which leaves the blur its margin all round.
    int const corner = radius + extent + 1;
    int const side = 2 * corner + 1;
    QImage mask(side, side, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        float const inset = extent;
        p.drawPath(rounded({ inset, inset, side - 2 * inset, side - 2 * inset }, Radius(radius)));
    }
    // Sigma of half the blur; three boxes of this radius come close to it.
    double const sigma = blur / 2.0;
    // Three boxes of radius r together have the variance 3 × ((2r + 1)² - 1) / 12 = r² + r, so r
    // solves r² + r = sigma². Blur 10 gives sigma 5 and r = 4.52, rounded to 5.
    int const box = int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    box_blur(mask, box);
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    QColor const c = QColor::fromRgba(color);
    for (int y = 0; y < side; ++y) {
        auto* out = reinterpret_cast<QRgb*>(sprite.scanLine(y));
        uchar const* in = mask.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            // The mask's coverage times the colour's own alpha: coverage 128 at alpha 102 gives
            // 51. The format is premultiplied, so each channel is multiplied by that result too.
            int const a = in[x] * c.alpha() / 255;
            out[x] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
        }
    }
    return cache.emplace(key, ShadowSprite { std::move(sprite), corner }).first->second;
}

// Draws a sprite whose middle row and column are one pixel wide into `target`, the
// corners `corner` logical pixels each (less when the target is smaller). Under a
// plain scale the slices go to whole device pixels as unfiltered blits, which is far
// cheaper than filtering nine fractional rectangles.
void paint_nine_slice(QPainter& painter, QImage const& sprite, int corner_pixels, Rectangle target, float corner)
{
    QTransform const t = painter.transform();
    int const c = corner_pixels;
    // Rotation, shear, mirroring or unequal scales would bend or stretch the corners, so those
    // cases go to the filtered drawing further down.
    if (t.type() <= QTransform::TxScale && t.m11() > 0 && std::abs(t.m11() - t.m22()) < 1e-6) {
        QRectF const device = t.mapRect(to_qrect(target));
        int const x0 = int(std::lround(device.left())), y0 = int(std::lround(device.top()));
        int const x1 = int(std::lround(device.right())), y1 = int(std::lround(device.bottom()));
        // The blits do not scale the corners, so both must fit and the wanted size must be the
        // sprite's own to within half a pixel. A 19-pixel corner of 9.5 logical pixels passes at
        // scale 2; at scale 1 it would need 9.5 pixels and is refused.
        if (x1 - x0 >= 2 * c && y1 - y0 >= 2 * c && std::abs(corner * t.m11() - c) < 0.5) {
            painter.save();
            painter.resetTransform();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            int const xs[4] = { x0, x0 + c, x1 - c, x1 };
            int const ys[4] = { y0, y0 + c, y1 - c, y1 };
            // The edges of the slices in the sprite: a corner of c pixels, the one pixel that
            // stretches, and the other corner.
            int const ss[4] = { 0, c, c + 1, 2 * c + 1 };
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) {
                    QRect const to(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
                    if (to.isEmpty())
                        continue;
                    // The centre is a single sprite pixel spread over what is often the largest
                    // part, so an opaque one becomes a plain fill and a fully transparent one is
                    // left out.
                    if (row == 1 && col == 1) {
                        QRgb const middle = sprite.pixel(c, c);
                        if (qAlpha(middle) == 255)
                            painter.fillRect(to, QColor::fromRgba(middle));
                        else if (qAlpha(middle) > 0)
                            painter.drawImage(to, sprite, QRect(c, c, 1, 1));
                        continue;
                    }
                    painter.drawImage(to, sprite, QRect(ss[col], ss[row], ss[col + 1] - ss[col], ss[row + 1] - ss[row]));
                }
            painter.restore();
            return;
        }
    }
    // Corners shrink to half the target when it is too small for two of them. Corner 10 in a width
    // of 12 becomes 6, the middle column is then 0 wide, and the loop passes over it.
    float const kx = std::min(corner, target.width / 2);
    float const ky = std::min(corner, target.height / 2);
    float const cf = float(c);
    float const side = float(sprite.width());
    float const sx[4] = { 0, cf, cf + 1, side };
    float const tx[4] = { target.x, target.x + kx, target.right() - kx, target.right() };
    float const ty[4] = { target.y, target.y + ky, target.bottom() - ky, target.bottom() };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            QRectF const to(tx[col], ty[row], tx[col + 1] - tx[col], ty[row + 1] - ty[row]);
            if (to.width() <= 0 || to.height() <= 0)
                continue;
            QRectF const from(sx[col], sx[row], sx[col + 1] - sx[col], sx[row + 1] - sx[row]);
            painter.drawImage(to, sprite, from);
        }
}

void paint_shadow(QPainter& painter, Quad const& q, float scale)
{
    Shadow const& s = q.shadow;
    // One radius serves all four corners of the shadow: the box's largest. Rounding it and the
    // blur up to whole pixels lets nearly equal shadows share a sprite.
    int const radius = int(std::ceil(q.border.radius.max() * scale));
    int const blur = int(std::ceil(s.blur * scale));
    ShadowSprite const& sprite = shadow_sprite(radius, blur, to_qcolor(s.color).rgba());
    // Goes back from the rounded blur, not from s.blur, so that the margin matches the one in the
    // sprite. Blur 5 at scale 1.5 is 7.5, rounded to 8 pixels, which is 5.33 logical.
    float const extent = blur / scale;
    Rectangle const r = q.bounds.translated(s.offset).expand(extent);
    paint_nine_slice(painter, sprite.image, sprite.corner, r, sprite.corner / scale);
}

// A rounded box with its border, drawn once per look into a small sprite so that
// thousands of list rows do not each flatten four arcs.
struct BoxKey {
    // Top left, top right, bottom right, bottom left; logical pixels, as is `border`.
    std::array<float, 4> radii;
    float border;
    QRgb background;
    QRgb border_color;
    float scale;
    auto operator<=>(BoxKey const&) const = default;
};

// Laid out like a shadow's sprite: `corner` pixels, one that stretches, and `corner` pixels again,
// along both axes.
struct BoxSprite {
    QImage image;
    int corner;
};

// Returns the cached sprite for a look, or draws it first. A later call may empty the cache, so
// paint_quad finishes with one sprite before it asks for the next.
BoxSprite const& box_sprite(BoxKey const& key)
{
    static std::map<BoxKey, BoxSprite> cache;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() > 512)
        cache.clear();
    float const largest = std::max({ key.radii[0], key.radii[1], key.radii[2], key.radii[3], key.border });
    // Radius 6 with border 1 at scale 1.5 needs 9 pixels and gets 10. The spare pixel keeps the
    // curve and its soft edge out of the row and column that stretch. The border counts as well,
    // since a square corner has to hold its full width.
    int const corner = int(std::ceil(largest * key.scale)) + 1;
    int const side = 2 * corner + 1;
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    {
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        // Lets the radii and the border stay in logical pixels; `logical` is the sprite's side in
        // the same unit.
        p.scale(key.scale, key.scale);
        float const logical = side / key.scale;
        Rectangle const bounds { 0, 0, logical, logical };
        Radius const radius(key.radii[0], key.radii[1], key.radii[2], key.radii[3]);
        QPainterPath const outer = rounded(bounds, radius);
        p.fillPath(outer, QColor::fromRgba(key.background));
        if (key.border > 0) {
            float const w = key.border;
            // Taking the border's width off each radius keeps inner and outer arcs around the same
            // centre: radius 8 with border 2 gives 6. A radius smaller than the border leaves a
            // square inner corner.
            Radius const inner(std::max(0.0f, radius.top_left - w), std::max(0.0f, radius.top_right - w),
                std::max(0.0f, radius.bottom_right - w), std::max(0.0f, radius.bottom_left - w));
            QPainterPath ring = outer;
            ring.addPath(rounded(bounds.shrink(Padding(w)), inner));
            // The hole lies inside both outlines, and the odd-even rule leaves it empty. The rule
            // copied from `outer` is winding, under which the border's colour would cover the
            // whole box.
            ring.setFillRule(Qt::OddEvenFill);
            p.fillPath(ring, QColor::fromRgba(key.border_color));
        }
    }
    return cache.emplace(key, BoxSprite { std::move(sprite), corner }).first->second;
}

// The slices of an opaque box in device pixels under no transform: four corner
// blits and six solid rectangles, none overlapping another.
void paint_box_slices(QPainter& painter, BoxSprite const& sprite, QRect device, int bw, QColor const& fill, QColor const& edge)
{
    int const x0 = device.left(), y0 = device.top();
    // The edge just past the last pixel. QRect::right() would be one less, which is why it is
    // added up here.
    int const x1 = x0 + device.width(), y1 = y0 + device.height();
    int const w = device.width(), h = device.height();
    int const c = sprite.corner;
    QImage const& img = sprite.image;
    // The source offsets of c + 1 step over the stretching pixel to the far corners.
    painter.drawImage(QPoint(x0, y0), img, QRect(0, 0, c, c));
    painter.drawImage(QPoint(x1 - c, y0), img, QRect(c + 1, 0, c, c));
    painter.drawImage(QPoint(x0, y1 - c), img, QRect(0, c + 1, c, c));
    painter.drawImage(QPoint(x1 - c, y1 - c), img, QRect(c + 1, c + 1, c, c));
    if (bw > 0) {
        painter.fillRect(QRect(x0 + c, y0, w - 2 * c, bw), edge);
        painter.fillRect(QRect(x0 + c, y1 - bw, w - 2 * c, bw), edge);
        painter.fillRect(QRect(x0, y0 + c, bw, h - 2 * c), edge);
        painter.fillRect(QRect(x1 - bw, y0 + c, bw, h - 2 * c), edge);
    }
    // The corners already hold their part of the fill, so it takes a strip between the top
    // corners, one between the bottom corners and a band across the middle. A 100 by 40 box with c
    // = 10 and bw = 1 gets 80 by 9 at y = 1 and at y = 30, then 98 by 20 at y = 10.
    painter.fillRect(QRect(x0 + c, y0 + bw, w - 2 * c, c - bw), fill);
    painter.fillRect(QRect(x0 + c, y1 - c, w - 2 * c, c - bw), fill);
    painter.fillRect(QRect(x0 + bw, y0 + c, w - 2 * bw, h - 2 * c), fill);
}

// Boxes up to this many device pixels are kept whole, per look and size: lists and
// grids repeat a few sizes, and one blit costs far less than ten painter calls.
constexpr int WHOLE_BOX_PIXELS = 128 * 128;
// In bytes, and checked before an image is added. One image has at most 128 × 128 × 4 = 65,536
// bytes, so the cache passes the budget by no more than that.
constexpr std::size_t WHOLE_BOX_BUDGET = 16 << 20;

// Width, height and `border` are whole device pixels. The border is kept beside the logical one in
// `look` because the scale there is rounded and does not settle the pixel width alone.
struct WholeBoxKey {
    BoxKey look;
    int width;
    int height;
    int border;
    auto operator<=>(WholeBoxKey const&) const = default;
};

// The sprite and both colours must be those that key.look describes: a hit returns the stored
// image without looking at them.
QImage const& whole_box(WholeBoxKey const& key, BoxSprite const& sprite, QColor const& fill, QColor const& edge)
{
    static std::map<WholeBoxKey, QImage> cache;
    static std::size_t bytes = 0;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (bytes > WHOLE_BOX_BUDGET) {
        cache.clear();
        bytes = 0;
    }
    // The slices cover disjoint pixels, so drawing them over transparency and then
    // the result over the target gives the target the same pixels as drawing them there.
    QImage image(key.width, key.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        paint_box_slices(p, sprite, QRect(0, 0, key.width, key.height), key.border, fill, edge);
    }
    // Counted before the move below takes the pixels out of `image`.
    bytes += std::size_t(image.sizeInBytes());
    return cache.emplace(key, std::move(image)).first->second;
}

// An opaque box under a plain scale whose border covers whole device pixels, drawn
// as slices or, when small, as one cached image of them.
bool paint_box_fast(QPainter& painter, BoxKey const& key, BoxSprite const& sprite, Rectangle bounds, Color background, Border const& border)
{
    // Each refusal comes before the painter is changed, so that paint_quad can go on with the
    // nine-slice drawing when this returns false.
    QTransform const t = painter.transform();
    if (background.a < 1 || t.type() > QTransform::TxScale || t.m11() <= 0 || std::abs(t.m11() - t.m22()) > 1e-6)
        return false;
    double const bw_device = border.width * t.m11();
    int const bw = int(std::lround(bw_device));
    // The border is filled as whole-pixel rectangles. Width 1 at scale 2 is 2 pixels and passes;
    // at scale 1.5 it would be 1.5 and is refused.
    if (std::abs(bw_device - bw) > 1e-3)
        return false;
    QRectF const device = t.mapRect(to_qrect(bounds));
    int const x0 = int(std::lround(device.left())), y0 = int(std::lround(device.top()));
    int const x1 = int(std::lround(device.right())), y1 = int(std::lround(device.bottom()));
    int const c = sprite.corner;
    // With less room than two corners on an axis their blits would overlap and the strips between
    // them would have negative sizes.
    if (x1 - x0 < 2 * c || y1 - y0 < 2 * c)
        return false;
    int const w = x1 - x0, h = y1 - y0;
    // Only the transform changes here; a full save of the painter would cost more
    // than the box.
    bool const moved = !t.isIdentity();
    if (moved)
        painter.resetTransform();
    QColor const fill = to_qcolor(background);
    QColor const edge = to_qcolor(border.color);
    if (w * h <= WHOLE_BOX_PIXELS)
        painter.drawImage(QPoint(x0, y0), whole_box({ key, w, h, bw }, sprite, fill, edge));
    else
        paint_box_slices(painter, sprite, QRect(x0, y0, w, h), bw, fill, edge);
    if (moved)
        painter.setTransform(t);
    return true;
}

// Paints the shadow first and then the box by the cheapest way that fits: a plain rectangle, two
// rectangles for a very thick square border, a cached sprite, or paths. `scale` is the number of
// device pixels to one unit of the quad.
void paint_quad(QPainter& painter, renderer_detail::QuadCmd const& cmd, float scale)
{
    Quad const& q = cmd.quad;
    Rectangle const bounds = q.snap ? snapped(q.bounds, scale) : q.bounds;
    // Without blur or offset the shadow would lie just under the box, so it is not drawn.
    if (q.shadow.color.a > 0 && (q.shadow.blur > 0 || q.shadow.offset != Vector {}))
        paint_shadow(painter, q, scale);
    bool const has_border = q.border.width > 0 && q.border.color.a > 0;
    if (q.border.radius.is_zero() && !has_border) {
        if (cmd.background.a > 0)
            painter.fillRect(to_qrect(bounds), to_qcolor(cmd.background));
        return;
    }
    // The sprite's corner has to contain the border, so a thick border would need a large sprite.
    // With square corners, a fill and a rectangular ring do the same work without one.
    if (q.border.radius.is_zero() && q.border.width * scale > 64) {
        if (cmd.background.a > 0)
            painter.fillRect(to_qrect(bounds), to_qcolor(cmd.background));
        if (has_border) {
            QPainterPath ring;
            ring.setFillRule(Qt::OddEvenFill);
            ring.addRect(to_qrect(bounds));
            ring.addRect(to_qrect(bounds.shrink(Padding(q.border.width))));
            painter.fillPath(ring, to_qcolor(q.border.color));
        }
        return;
    }
    // Hundredths let nearly equal scales share a sprite, as during a zoom: 1.498 and 1.502 both
    // use the one made for 1.5. Dividing the corner by this same value gives its true logical
    // size.
    float const scale_key = std::round(scale * 100) / 100;
    BoxKey const key { { q.border.radius.top_left, q.border.radius.top_right, q.border.radius.bottom_right, q.border.radius.bottom_left },
        has_border ? q.border.width : 0.0f, to_qcolor(cmd.background).rgba(), to_qcolor(q.border.color).rgba(), scale_key };
    // Radius 8 with border 1 gives 8, so the sprite serves boxes from 18 by 18 up. The added 1 on
    // each side stands for the sprite's spare pixel.
    float const largest = std::max(q.border.radius.max(), key.border);
    // Small boxes and huge radii are cheaper, or only right, as paths.
    if (largest < 64 && bounds.width >= 2 * (largest + 1) && bounds.height >= 2 * (largest + 1)) {
        BoxSprite const& sprite = box_sprite(key);
        if (!paint_box_fast(painter, key, sprite, bounds, cmd.background, has_border ? q.border : Border {}))
            paint_nine_slice(painter, sprite.image, sprite.corner, bounds, sprite.corner / scale_key);
        return;
    }
    // Huge radii come out right here because the path limits them to half the shorter side: 999 on
    // a box of 100 by 40 becomes 20, a pill.
    QPainterPath const outer = rounded(bounds, q.border.radius);
    if (cmd.background.a > 0)
        painter.fillPath(outer, to_qcolor(cmd.background));
    if (has_border) {
        float const w = q.border.width;
        Radius const r = q.border.radius;
        Radius const inner_radius(std::max(0.0f, r.top_left - w), std::max(0.0f, r.top_right - w),
            std::max(0.0f, r.bottom_right - w), std::max(0.0f, r.bottom_left - w));
        // The same odd-even ring as in box_sprite, here at the box's real size.
        QPainterPath ring = outer;
        ring.addPath(rounded(bounds.shrink(Padding(w)), inner_radius));
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, to_qcolor(q.border.color));
    }
}

// What a quad may touch: its bounds, and its shadow's.
Rectangle reach(Quad const& q)
{
    if (q.shadow.color.a <= 0)
        return q.bounds;
    // A box from 0 to 10 whose shadow is moved by 4 and blurred by 3 has its shadow from 1 to 17,
    // so it reaches from 0 to 17. flush leaves a quad out only when this whole area is out of
    // sight.
    Rectangle const shadow = q.bounds.translated(q.shadow.offset).expand(q.shadow.blur);
    float const x0 = std::min(q.bounds.x, shadow.x), y0 = std::min(q.bounds.y, shadow.y);
    return { x0, y0, std::max(q.bounds.right(), shadow.right()) - x0, std::max(q.bounds.bottom(), shadow.bottom()) - y0 };
}

// One row of a grid's squares in device pixels, their left edges `phase` + i × step
// and their tops at `top`, both within the first pixel, so that a row blitted at a
// whole pixel offset lands exactly where its squares would be filled.
struct GridRowKey {
    int columns;
    // In whole device pixels, which keeps the same `phase` for each square of the row.
    int step;
    double phase;
    double top;
    double size;
    QRgb color;
    auto operator<=>(GridRowKey const&) const = default;
};

// The reference holds until a later call empties the cache, so the rows are painted before another
// grid asks for its own.
QImage const& grid_row(GridRowKey const& key)
{
    // The rows of the grids shown; a window's few canvases keep a handful.
    static std::map<GridRowKey, QImage> cache;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    if (cache.size() >= 16)
        cache.clear();
    int const side = int(std::ceil(key.top + key.size)) + 1;
    // Wide enough for the last square even when squares are larger than the step. Ten columns at
    // step 20, phase 0.5 and size 2 give 200 + 3 + 1 = 204 pixels, and the last square ends at
    // 182.5.
    QImage row(key.columns * key.step + int(std::ceil(key.phase + key.size)) + 1, side, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    {
        QPainter p(&row);
        p.setRenderHint(QPainter::Antialiasing);
        QColor const color = QColor::fromRgba(key.color);
        for (int i = 0; i < key.columns; ++i)
            p.fillRect(QRectF(key.phase + double(i) * key.step, key.top, key.size, key.size), color);
    }
    return cache.emplace(key, std::move(row)).first->second;
}

// Draws one row of squares into an image and repeats it downwards when the step is a whole number
// of device pixels; otherwise it fills each visible square by itself.
void paint_grid(QPainter& painter, renderer_detail::GridCmd const& cmd, Rectangle const& visible)
{
    Grid const& g = cmd.grid;
    // Written as a negation so that a step that is not a number is turned away too, before it is
    // divided by.
    if (!(g.step > 0) || g.size <= 0 || cmd.color.a <= 0)
        return;
    // Counts the starts from `from` up to but not including `end`: 0 to 100 by 20 gives 5, and 0
    // to 101 gives 6.
    auto count = [](float from, float end, float step) { return from < end ? int(std::ceil((end - from) / step)) : 0; };
    int const columns = count(g.first.x, g.end.x, g.step);
    int const rows = count(g.first.y, g.end.y, g.step);
    QColor const color = to_qcolor(cmd.color);
    // The device's own pixel ratio counts: a row made at the painter's logical
    // resolution would be scaled up, blurred, on a high-density device.
    QTransform const t = painter.deviceTransform();
    double const device_step = g.step * t.m11();
    // Only with a whole step do all rows fall on the same fraction of a pixel and can share one
    // image. Step 20 is 25 pixels at scale 1.25, but 26.6 at 1.33.
    bool const whole = t.type() <= QTransform::TxScale && t.m11() > 0 && std::abs(t.m11() - t.m22()) < 1e-9
        && std::abs(device_step - std::round(device_step)) < 1e-6 && device_step >= 1;
    if (!whole) {
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                Rectangle const r { g.first.x + float(i) * g.step, g.first.y + float(j) * g.step, g.size, g.size };
                if (r.intersects(visible))
                    painter.fillRect(to_qrect(r), color);
            }
        return;
    }
    if (columns <= 0 || rows <= 0)
        return;
    QRectF const first = t.mapRect(QRectF(g.first.x, g.first.y, g.size, g.size));
    // Splits the first square's place into whole pixels, where the image goes, and a fraction that
    // is drawn into it: 12.25 becomes 12 and phase 0.25.
    double const left = std::floor(first.left()), top = std::floor(first.top());
    QImage const& row = grid_row({ columns, int(std::lround(device_step)), first.left() - left, first.top() - top, first.width(), color.rgba() });
    painter.save();
    qreal const ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Qt still applies the device's pixel ratio after the world transform, so 1 / ratio makes one
    // unit one device pixel. The layer's clip stays in force.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    for (int j = 0; j < rows; ++j)
        painter.drawImage(QPointF(left, top + double(j) * std::round(device_step)), row);
    painter.restore();
}

void paint_image(QPainter& painter, renderer_detail::ImageCmd const& cmd)
{
    if (cmd.image.width() == 0 || cmd.image.height() == 0 || cmd.opacity <= 0)
        return;
    painter.save();
    // Multiplied with the painter's own opacity, since setOpacity replaces the value.
    painter.setOpacity(painter.opacity() * std::clamp(cmd.opacity, 0.0f, 1.0f));
    // Intersecting keeps the layer's clip as well, and the restore below takes the rounded one
    // away again.
    if (cmd.radius > 0)
        painter.setClipPath(rounded(cmd.bounds, Radius(cmd.radius)), Qt::IntersectClip);
    painter.drawImage(to_qrect(cmd.bounds), cmd.image.painted());
    painter.restore();
}

void paint_scene(QPainter& painter, renderer_detail::SceneCmd const& cmd)
{
    painter.save();
    // Set before the camera, because the clip is in the layer's coordinates.
    painter.setClipRect(to_qrect(cmd.clip), Qt::IntersectClip);
    QTransform const camera(cmd.camera.scale_x, 0, 0, cmd.camera.scale_y, cmd.camera.translate_x, cmd.camera.translate_y);
    // The clip in the scene's own coordinates: shapes wholly outside it cost nothing.
    QRectF const visible = camera.inverted().mapRect(to_qrect(cmd.clip));
    // `true` combines the camera with the transform already set; without it the layer's place on
    // the window would be lost.
    painter.setTransform(camera, true);
    // Tiles are tried first. When there are none, or their paint returns false, the scene draws
    // itself, limited to the visible part.
    if (!cmd.tiles || !cmd.tiles->paint(painter, *cmd.scene))
        cmd.scene->paint(painter, visible);
    painter.restore();
}

}

Renderer::Renderer()
{
    // Recording needs a layer on the stack from the start.
    clear();
}

// Defined here because destroying the layers needs the full Layer type, which only this point of
// the code has.
Renderer::~Renderer() = default;

// Goes back to one base layer with no clip and no transform. The stack holds indexes into m_layers
// and must not be empty, as `current` reads its last entry.
void Renderer::clear()
{
    m_layers.clear();
    m_stack.clear();
    m_layers.push_back(std::make_unique<Layer>(Layer { EVERYWHERE, {}, {}, {}, {}, {}, {} }));
    m_stack.push_back(0);
}

// Each layer is owned by a pointer of its own, so the reference stays good while m_layers grows;
// `clear` ends it.
Layer& Renderer::current()
{
    return *m_layers[m_stack.back()];
}

Rectangle Renderer::current_clip() const
{
    auto const& layer = *m_layers[m_stack.back()];
    Transform const& t = layer.transform;
    // No clip stays recognisable as such, and a scale of 0 has no inverse to map back with.
    if (layer.clip == EVERYWHERE || t.scale_x == 0 || t.scale_y == 0)
        return layer.clip;
    // The layer keeps its clip on the window; what is drawn now lies under the transform.
    Transform const back { 1 / t.scale_x, 1 / t.scale_y, -t.translate_x / t.scale_x, -t.translate_y / t.scale_y };
    // With scale 2 and shift 10, a window clip from 30 to 50 becomes 10 to 20 in the coordinates
    // used for drawing.
    return back.apply(layer.clip);
}

void Renderer::fill_grid(Grid const& grid, Color color)
{
    current().grids.push_back({ grid, color });
}

void Renderer::fill_quad(Quad const& quad, Color background)
{
    current().quads.push_back({ quad, background });
}

void Renderer::draw_image(Image const& image, Rectangle bounds, float corner_radius, float opacity)
{
    current().images.push_back({ image, bounds, corner_radius, opacity });
}

void Renderer::fill_path(Path const& path, Color color)
{
    current().geometry.emplace_back(renderer_detail::FillCmd { path.qt(), to_qcolor(color) });
}

void Renderer::stroke_path(Path const& path, Stroke const& stroke)
{
    current().geometry.emplace_back(renderer_detail::StrokeCmd { path.qt(), to_qpen(stroke) });
}

void Renderer::draw_geometry(Geometry const& geometry, Point at)
{
    if (!geometry.is_empty())
        current().geometry.emplace_back(renderer_detail::GeometryCmd { geometry, at });
}

void Renderer::draw_scene(SceneCache const& scene, Transform camera, Rectangle clip, SceneTiles* tiles)
{
    // The scene's address and the tiles pointer are stored as they are, so the tiles too must live
    // until flush.
    current().geometry.emplace_back(renderer_detail::SceneCmd { &scene, camera, clip, tiles });
}

void Renderer::draw_glyphs(ParagraphDraw paragraph)
{
    current().text.push_back(std::move(paragraph));
}

// Takes the clip in the current coordinates, maps it to the window and cuts it by the parent's, so
// a layer can narrow what is visible but not widen it.
void Renderer::start_layer(Rectangle clip)
{
    Layer const& parent = current();
    Rectangle window_clip;
    // A clip wholly outside the parent's becomes an empty one. The layer is opened all the same,
    // so that the matching end_layer finds it.
    if (!parent.transform.apply(clip).intersection(parent.clip, window_clip))
        window_clip = { parent.clip.x, parent.clip.y, 0, 0 };
    m_layers.push_back(std::make_unique<Layer>(Layer { window_clip, parent.transform, {}, {}, {}, {}, {} }));
    m_stack.push_back(m_layers.size() - 1);
}

// Closes the current layer and puts a new one in the parent's place. From layer 0, a start adds
// layer 1 and the stack is 0, 1; the end adds layer 2 with the settings of 0, and the stack is 2.
// flush paints 0, 1, 2, which is the order of the calls.
void Renderer::end_layer()
{
    // The base layer stays, so an end without a start does nothing.
    if (m_stack.size() <= 1)
        return;
    m_stack.pop_back();
    // What the parent draws from now on lies above the layer just ended.
    Layer const& parent = current();
    m_layers.push_back(std::make_unique<Layer>(Layer { parent.clip, parent.transform, {}, {}, {}, {}, {} }));
    m_stack.back() = m_layers.size() - 1;
}

void Renderer::start_transform(Transform t)
{
    Layer const& parent = current();
    // The clip is kept on the window and needs no change; `t` applies first, inside the parent's
    // transform.
    m_layers.push_back(std::make_unique<Layer>(Layer { parent.clip, t.then(parent.transform), {}, {}, {}, {}, {} }));
    m_stack.push_back(m_layers.size() - 1);
}

void Renderer::end_transform()
{
    // Transforms and layers share one stack, so they must be ended in the reverse of the order
    // they were started in.
    end_layer();
}

void Renderer::with_layer(Rectangle clip, std::function<void()> const& draw)
{
    start_layer(clip);
    draw();
    end_layer();
}

void Renderer::with_transform(Transform t, std::function<void()> const& draw)
{
    start_transform(t);
    draw();
    end_transform();
}

void Renderer::with_translation(Vector v, std::function<void()> const& draw)
{
    with_transform(Transform::translate(v), draw);
}

// Paints the layers in the order they were made and then clears them. `scale` is the number of
// device pixels to one window unit.
void Renderer::flush(QPainter& painter, float scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // A painter on a device with its own pixel ratio scales already.
    qreal const ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A scale of 1.5 on a device of ratio 1.5 needs no scaling here, while on one of ratio 1 it
    // needs the full 1.5.
    QTransform const device = QTransform::fromScale(scale / ratio, scale / ratio);
    QPaintDevice const* target = painter.device();
    // The device's area, used to leave out what falls outside it; without a device that limit is
    // practically endless.
    QRectF const surface = target ? QRectF(QPointF(), QSizeF(target->width(), target->height()) / ratio) : to_qrect(EVERYWHERE);
    for (auto const& layer : m_layers) {
        if (layer->is_empty())
            continue;
        painter.save();
        // The clip is on the window, so it is set under the device's scale alone, before the
        // layer's transform is added.
        painter.setTransform(device);
        if (layer->clip != EVERYWHERE)
            painter.setClipRect(to_qrect(layer->clip));
        Transform const& t = layer->transform;
        QTransform const placed(t.scale_x, 0, 0, t.scale_y, t.translate_x, t.translate_y);
        // Qt applies the left factor first: from the layer to the window, then to the device.
        painter.setTransform(placed * device);
        // The part of the layer that lands on the device and inside its clip, in the
        // layer's own coordinates: quads and images outside it cost no painter call.
        QRectF area = (placed * device).inverted().mapRect(surface);
        if (layer->clip != EVERYWHERE)
            area &= placed.inverted().mapRect(to_qrect(layer->clip));
        Rectangle const visible { float(area.x()), float(area.y()), float(area.width()), float(area.height()) };
        // Device pixels to one unit of the layer, by which quads snap and choose their sprites:
        // scale 1.5 in a layer scaled by 2 gives 3.
        float const effective = scale * t.scale_x;
        for (auto const& g : layer->grids)
            paint_grid(painter, g, visible);
        for (auto const& q : layer->quads)
            if (reach(q.quad).intersects(visible))
                paint_quad(painter, q, effective);
        // One list holds fills, strokes, geometry and scenes, so these keep the order of their
        // calls among themselves. They are not tested against the visible area here.
        for (auto const& g : layer->geometry) {
            if (auto const* fill = std::get_if<renderer_detail::FillCmd>(&g)) {
                painter.fillPath(fill->path, fill->color);
            } else if (auto const* stroke = std::get_if<renderer_detail::StrokeCmd>(&g)) {
                painter.strokePath(stroke->path, stroke->pen);
            } else if (auto const* geometry = std::get_if<renderer_detail::GeometryCmd>(&g)) {
                painter.save();
                painter.translate(geometry->at.x, geometry->at.y);
                geometry->geometry.paint(painter);
                painter.restore();
            } else if (auto const* scene = std::get_if<renderer_detail::SceneCmd>(&g)) {
                paint_scene(painter, *scene);
            }
        }
        for (auto const& image : layer->images)
            if (image.bounds.intersects(visible))
                paint_image(painter, image);
        paint_paragraphs(painter, layer->text);
        painter.restore();
    }
    // The next frame starts again from a single base layer, and the borrowed scene pointers are
    // gone.
    clear();
}

}
