/*
 * Keeps a list of filled and stroked paths with their colors, bounds and fingerprints, and paints
 * those that meet the visible area. Shapes are painted in the order they were added, so later ones
 * cover earlier ones. Calls that change the list or a color raise the version; calls that change
 * nothing leave it alone.
 */
#include "kit/scene_cache.hpp"

#include "kit/kept_path.hpp"
#include "kit/qt_convert.hpp"

#include <QPainter>

#include <atomic>
#include <cstring>

namespace kit {

namespace {

std::uint64_t mixed(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Hashes the fill rule, the elements in order and the pen's geometry. Color stays out, so
// recoloring a shape leaves its print valid.
std::uint64_t print_of(QPainterPath const& path, QPen const* pen)
{
    std::uint64_t h = mixed(0, std::uint64_t(path.fillRule()));
    for (int i = 0, n = path.elementCount(); i < n; ++i) {
        QPainterPath::Element const e = path.elementAt(i);
        h = mixed(mixed(mixed(h, std::uint64_t(e.type)), bits(e.x)), bits(e.y));
    }
    if (pen) {
        h = mixed(mixed(mixed(h, bits(pen->widthF())), std::uint64_t(pen->capStyle())), std::uint64_t(pen->joinStyle()));
        h = mixed(mixed(mixed(h, bits(pen->miterLimit())), bits(pen->dashOffset())), std::uint64_t(pen->style()));
        for (qreal dash : pen->dashPattern())
            h = mixed(h, bits(dash));
    }
    return h;
}

}

SceneCache::SceneCache()
{
    // Atomic, so caches constructed on different threads still get distinct ids.
    static std::atomic<std::uint64_t> next { 1 };
    m_id = next.fetch_add(1, std::memory_order_relaxed);
}

void SceneCache::clear()
{
    if (m_shapes.empty())
        return;
    m_shapes.clear();
    ++m_version;
}

void SceneCache::fill(Path const& path, Color color, std::optional<std::uint32_t> group)
{
    QPainterPath p = path.qt();
    p.setFillRule(Qt::WindingFill);
    QRectF const bounds = p.controlPointRect();
    // Taken before the path is moved into the list, and after the fill rule is set, since the rule
    // is part of the print.
    std::uint64_t const print = print_of(p, nullptr);
    m_shapes.push_back({ std::move(p), color, group, bounds, std::nullopt, print });
    ++m_version;
}

void SceneCache::stroke(Path const& path, Stroke const& stroke, std::optional<std::uint32_t> group)
{
    QPen const pen = to_qpen(stroke);
    // A width of 4 gives a reach of 2, or 4 with miter joins, whose corners stick out further. It
    // also gives a level line's bounds some height: QRectF::intersects rejects a flat rectangle,
    // so paint would skip the line.
    float const reach = stroke.width / 2 * (stroke.join == LineJoin::Miter ? 2 : 1);
    QRectF const bounds = path.qt().controlPointRect().adjusted(-reach, -reach, reach, reach);
    m_shapes.push_back({ path.qt(), stroke.color, group, bounds, pen, print_of(path.qt(), &pen), reach });
    ++m_version;
}

void SceneCache::recolor(std::uint32_t group, Color color)
{
    bool changed = false;
    for (auto& shape : m_shapes)
        if (shape.group == group && !(shape.color == color)) {
            shape.color = color;
            changed = true;
        }
    if (changed)
        ++m_version;
}

void SceneCache::set_color(std::size_t shape, Color color)
{
    // The index counts shapes in the order they were added; one past the end is ignored.
    if (shape >= m_shapes.size() || m_shapes[shape].color == color)
        return;
    m_shapes[shape].color = color;
    ++m_version;
}

void SceneCache::paint(QPainter& painter, QRectF const& visible) const
{
    for (auto const& shape : m_shapes)
        if (shape.bounds.intersects(visible))
            paint_shape(painter, shape);
}

void SceneCache::paint_shape(QPainter& painter, Shape const& shape)
{
    if (shape.pen) {
        QPen pen = *shape.pen;
        pen.setColor(to_qcolor(shape.color));
        stroke_kept_path(painter, shape.path, pen);
    } else {
        fill_kept_path(painter, shape.path, to_qcolor(shape.color));
    }
}

}
