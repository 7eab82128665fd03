/*
 * Builds a QPainterPath step by step, each call adding to it and returning the same Path for
 * chaining. Rounded rectangles are put together from lines and quarter circles, so that each
 * corner can have its own radius.
 */
#include "kit/path.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

float Radius::max() const
{
    return std::max({ top_left, top_right, bottom_right, bottom_left });
}

Path::Path()
{
    m_path.setFillRule(Qt::WindingFill);
}

Path& Path::move_to(Point p)
{
    m_path.moveTo(p.x, p.y);
    return *this;
}

Path& Path::line_to(Point p)
{
    m_path.lineTo(p.x, p.y);
    return *this;
}

Path& Path::quadratic_to(Point c, Point to)
{
    m_path.quadTo(c.x, c.y, to.x, to.y);
    return *this;
}

Path& Path::cubic_to(Point c1, Point c2, Point to)
{
    m_path.cubicTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
    return *this;
}

Path& Path::close()
{
    m_path.closeSubpath();
    return *this;
}

Path& Path::circle(Point c, float r)
{
    m_path.addEllipse(QPointF(c.x, c.y), r, r);
    return *this;
}

Path& Path::rectangle(Rectangle r)
{
    m_path.addRect(r.x, r.y, r.width, r.height);
    return *this;
}

Path& Path::rounded_rectangle(Rectangle r, Radius radius)
{
    // Radii larger than half a side would make the corners overlap.
    float const limit = std::min(r.width, r.height) / 2;
    // A 100 by 40 box has the limit 20, so a radius of 30 becomes 20.
    float const tl = std::clamp(radius.top_left, 0.0f, limit);
    float const tr = std::clamp(radius.top_right, 0.0f, limit);
    float const br = std::clamp(radius.bottom_right, 0.0f, limit);
    float const bl = std::clamp(radius.bottom_left, 0.0f, limit);
    float const x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    // Runs clockwise from the end of the top left corner. arcTo takes the square around the
    // corner's circle, a start angle counted counter-clockwise from three o'clock, and a sweep,
    // where -90 is a clockwise quarter. A corner of radius 0 needs no arc, as the lines already
    // meet there.
    m_path.moveTo(x0 + tl, y0);
    m_path.lineTo(x1 - tr, y0);
    if (tr > 0)
        m_path.arcTo(x1 - 2 * tr, y0, 2 * tr, 2 * tr, 90, -90);
    m_path.lineTo(x1, y1 - br);
    if (br > 0)
        m_path.arcTo(x1 - 2 * br, y1 - 2 * br, 2 * br, 2 * br, 0, -90);
    m_path.lineTo(x0 + bl, y1);
    if (bl > 0)
        m_path.arcTo(x0, y1 - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    m_path.lineTo(x0, y0 + tl);
    if (tl > 0)
        m_path.arcTo(x0, y0, 2 * tl, 2 * tl, 180, -90);
    m_path.closeSubpath();
    return *this;
}

}
