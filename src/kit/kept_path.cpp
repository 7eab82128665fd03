/*
 * Fills and strokes a path through a temporary deep copy.
 */
#include "kit/kept_path.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kit {

namespace {

QPainterPath copy_of(QPainterPath const& path)
{
    // Plain copies of a Qt path share its data, so the elements go into a new one.
    QPainterPath copy;
    copy.setFillRule(path.fillRule());
    copy.addPath(path);
    return copy;
}

}

void fill_kept_path(QPainter& painter, QPainterPath const& path, QBrush const& brush)
{
    painter.fillPath(copy_of(path), brush);
}

void stroke_kept_path(QPainter& painter, QPainterPath const& path, QPen const& pen)
{
    painter.strokePath(copy_of(path), pen);
}

}
