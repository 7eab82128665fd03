#include "kit/qt_convert.hpp"

#include <algorithm>

namespace kit {

QColor to_qcolor(Color c)
{
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f));
}

QRectF to_qrect(Rectangle r)
{
    return { r.x, r.y, r.width, r.height };
}

QPen to_qpen(Stroke const& s)
{
    QPen pen(to_qcolor(s.color));
    pen.setWidthF(s.width);
    switch (s.cap) {
    case LineCap::Butt:
        pen.setCapStyle(Qt::FlatCap);
        break;
    case LineCap::Round:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case LineCap::Square:
        pen.setCapStyle(Qt::SquareCap);
        break;
    }
    switch (s.join) {
    case LineJoin::Miter:
        pen.setJoinStyle(Qt::MiterJoin);
        // A mitre of 4 stroke widths tip to tip is 2 widths from the join point, which
        // is how Qt measures it.
        pen.setMiterLimit(2.0);
        break;
    case LineJoin::Round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case LineJoin::Bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    }
    if (!s.dash.empty() && s.width > 0) {
        // Qt counts dashes in pen widths; an odd list repeats to make it even.
        QList<qreal> pattern;
        auto const count = s.dash.size() % 2 ? s.dash.size() * 2 : s.dash.size();
        for (std::size_t i = 0; i < count; ++i)
            pattern.push_back(std::max(s.dash[i % s.dash.size()], 0.001f) / s.width);
        pen.setDashPattern(pattern);
        pen.setDashOffset(s.dash_offset / s.width);
    }
    return pen;
}

}
