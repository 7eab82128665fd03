/*
 * Appends path segments to a string as PDF path operators, for both the map's items and the glyph
 * outlines. It only builds the path; the caller adds the operator that fills or strokes it. The
 * current point is tracked because PDF has no quadratic curve, and converting one needs its start.
 */
#include "export/pdf/writer.hpp"

#include "mindmap/scene/scene.hpp"

namespace export_::pdf {

void write_path(std::string& out, std::span<mindmap::scene::PathSegment const> path)
{
    using Kind = mindmap::scene::PathSegment::Kind;
    mindmap::scene::Point current;
    auto point = [&](mindmap::scene::Point p) {
        append_number(out, p.x);
        out.push_back(' ');
        append_number(out, p.y);
        out.push_back(' ');
    };
    auto curve = [&](mindmap::scene::Point c1, mindmap::scene::Point c2, mindmap::scene::Point to) {
        point(c1);
        point(c2);
        point(to);
        out += "c ";
        current = to;
    };
    for (auto const& segment : path) {
        switch (segment.kind) {
        case Kind::MoveTo:
            point(segment.to);
            out += "m ";
            current = segment.to;
            break;
        case Kind::LineTo:
            point(segment.to);
            out += "l ";
            current = segment.to;
            break;
        case Kind::QuadTo: {
            // The cubic with the same curve: control points two thirds of the way
            // from each end towards the quadratic's one.
            auto toward = [](mindmap::scene::Point from, mindmap::scene::Point to) {
                // From (0, 0) by (30, 60) to (60, 0), the control points become (20, 40) and (40,
                // 40). Both are worked out before the curve moves the current point.
                return mindmap::scene::Point { from.x + 2 * (to.x - from.x) / 3, from.y + 2 * (to.y - from.y) / 3 };
            };
            curve(toward(current, segment.c1), toward(segment.to, segment.c1), segment.to);
            break;
        }
        case Kind::CurveTo:
            curve(segment.c1, segment.c2, segment.to);
            break;
        case Kind::Close:
            out += "h ";
            break;
        }
    }
}

}
