/*
 * Works out edge lines and corner radii as plain numbers. `edge_path` chooses the sides to join in
 * graph units, converts the two end points to the canvas, and hands them to `styled`, which builds
 * the segments. `styled` computes along and across the edge, so one set of formulas serves
 * vertical and horizontal edges. Its corner sizes are canvas units and do not grow with the zoom.
 */
#include "app/graph/web/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace app::graph::web {

namespace {

constexpr float CORNER = 8;
constexpr float BEND = 16;

float sign(float v) { return std::copysign(1.0f, v); }

// Points given as (along, across) the edge, turned into canvas points.
struct Axes {
    bool vertical;
    Vec2 operator()(float along, float across) const { return vertical ? Vec2 { across, along } : Vec2 { along, across }; }
};

std::vector<Segment> styled(Vec2 s, Vec2 e, bool vertical, map_style::LineStyle style)
{
    using K = Segment::Kind;
    Axes const at { vertical };
    float const s_along = vertical ? s.y : s.x;
    float const s_across = vertical ? s.x : s.y;
    float const e_along = vertical ? e.y : e.x;
    float const e_across = vertical ? e.x : e.y;
    float const d_along = e_along - s_along;
    float const d_across = e_across - s_across;
    float const m = s_along + d_along / 2;
    std::vector<Segment> path { { K::Move, {}, {}, s } };
    auto line = [&](Vec2 to) { path.push_back({ K::Line, {}, {}, to }); };
    switch (style) {
    case map_style::LineStyle::Straight:
        line(e);
        return path;
    case map_style::LineStyle::Curved:
        // Both control points lie halfway along, so the curve leaves and arrives in the edge's
        // direction. From (0, 0) to (100, 40) they are (50, 0) and (50, 40).
        path.push_back({ K::Cubic, at(m, s_across), at(m, e_across), e });
        return path;
    case map_style::LineStyle::Angled:
        break;
    }
    // Half the distance is the limit, so that the two bends do not run into each other: a distance
    // of 10 gives 5.
    float const r = std::min(std::abs(d_along) / 2, CORNER);
    // Horizontal edges run backwards when the boxes overlap far enough in x, hence the sign.
    float const r_along = r * sign(d_along);
    // Two corners of 8 need 16 across. Below that a single cubic joins the two levels, or a
    // straight line where they differ by less than 0.5 or there is no length to bend in.
    if (std::abs(d_across) < BEND) {
        if (std::abs(d_across) < 0.5f || std::abs(d_along) < 1) {
            line(e);
            return path;
        }
        line(at(m - r_along, s_across));
        path.push_back({ K::Cubic, at(m, s_across), at(m, e_across), at(m + r_along, e_across) });
        line(e);
        return path;
    }
    float const r_across = r * sign(d_across);
    // From (0, 0) to (100, 40) the line runs to (42, 0), rounds (50, 0) to (50, 8), goes on to
    // (50, 32), rounds (50, 40) to (58, 40) and ends at (100, 40).
    line(at(m - r_along, s_across));
    path.push_back({ K::Quadratic, at(m, s_across), {}, at(m, s_across + r_across) });
    line(at(m, e_across - r_across));
    path.push_back({ K::Quadratic, at(m, e_across), {}, at(m + r_along, e_across) });
    line(e);
    return path;
}

}

std::vector<Segment> edge_path(GraphNode const& a, GraphNode const& b, Camera const& camera, Vec2 canvas, map_style::NodeShape shape,
    map_style::LineStyle style)
{
    // Only the x gap is held at zero, so boxes that overlap on both axes have a negative `gy` and
    // are joined sideways. Boxes of 100 × 30 at (0, 0) and (40, 80) have gaps 0 and 50 and are
    // joined vertically.
    float const gx = std::max(std::abs(b.position.x - a.position.x) - (a.size.x + b.size.x) / 2, 0.0f);
    float const gy = std::abs(b.position.y - a.position.y) - (a.size.y + b.size.y) / 2;
    bool const vertical = gy > gx;
    Vec2 s;
    Vec2 e;
    if (vertical) {
        GraphNode const& upper = b.position.y < a.position.y ? b : a;
        GraphNode const& lower = &upper == &a ? b : a;
        s = upper.position + Vec2 { 0, upper.size.y / 2 };
        e = lower.position - Vec2 { 0, lower.size.y / 2 };
    } else {
        GraphNode const& left = b.position.x < a.position.x ? b : a;
        GraphNode const& right = &left == &a ? b : a;
        // With the underline shape a note is its bottom line.
        auto end_y = [&](GraphNode const& node) {
            bool const underlined = shape == map_style::NodeShape::Underline && node.kind == library::DocumentKind::Note;
            return underlined ? node.position.y + node.size.y / 2 : node.position.y;
        };
        s = { left.position.x + left.size.x / 2, end_y(left) };
        e = { right.position.x - right.size.x / 2, end_y(right) };
    }
    return styled(to_screen(s, camera, canvas), to_screen(e, camera, canvas), vertical, style);
}

float box_radius(map_style::NodeShape shape, library::DocumentKind kind, float height)
{
    switch (shape) {
    case map_style::NodeShape::Pill:
        return height / 2;
    case map_style::NodeShape::Rounded:
        // A height of 20 gives 6; from about 33 on the radius stays 10.
        return std::min(0.3f * height, 10.0f);
    case map_style::NodeShape::Square:
        return 0;
    case map_style::NodeShape::Underline:
        return kind == library::DocumentKind::Map ? height / 2 : 4;
    }
    return 0;
}

float halo_radius(map_style::NodeShape shape, library::DocumentKind kind, float height, float t)
{
    if (shape == map_style::NodeShape::Underline && kind == library::DocumentKind::Note)
        return 8 * t;
    return box_radius(shape, kind, height);
}

}
