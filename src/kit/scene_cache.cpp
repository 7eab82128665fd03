#include "kit/scene_cache.hpp"

#include "kit/kept_path.hpp"
#include "kit/qt_convert.hpp"

#include <QPainter>

#include <atomic>

namespace kit {

SceneCache::SceneCache()
{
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
    m_shapes.push_back({ std::move(p), color, group, bounds });
    ++m_version;
}

void SceneCache::stroke(Path const& path, Stroke const& stroke, std::optional<std::uint32_t> group)
{
    QPen const pen = to_qpen(stroke);
    float const reach = stroke.width / 2 * (stroke.join == LineJoin::Miter ? 2 : 1);
    QRectF const bounds = path.qt().controlPointRect().adjusted(-reach, -reach, reach, reach);
    m_shapes.push_back({ path.qt(), stroke.color, group, bounds, pen });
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
