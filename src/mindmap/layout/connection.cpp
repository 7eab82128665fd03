/*
 * Turns two node boxes into a drawable connection and derives its bounds and polyline. Boxes that
 * are stacked closely get a curve looping out to one side; others get one between their facing
 * sides, bent away from a given centre. The curve is built at full length first, then arrowheads
 * are cut from its ends, which shortens it, and dots take the ends without a head. Bounds and
 * flattening work on that shortened curve.
 */
#include "mindmap/layout/connection.hpp"

#include <algorithm>
#include <cmath>

namespace mindmap::layout {

namespace {

// Ends start this far outside their boxes.
constexpr float END_GAP = 5;
// Boxes sharing horizontal extent and closer than this loop out to one side.
constexpr float SIDE_CASE_GAP = 36;
constexpr float ARROW_LENGTH = 10;
constexpr float ARROW_HALF_WIDTH = 4.5f;
// The line stops inside the arrowhead, 3 short of its base.
constexpr float ARROW_PULL_BACK = 7;
constexpr float EPSILON = 1.1920929e-7f;

Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
Point operator*(Point a, float k) { return { a.x * k, a.y * k }; }
float length(Point a) { return std::sqrt(a.x * a.x + a.y * a.y); }
Point centre_of(Rect r) { return { r.x + r.width * 0.5f, r.y + r.height * 0.5f }; }

Point at(std::array<Point, 4> const& p, float t)
{
    float u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return { a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y };
}

// The arrowhead at `tip` pointing along `tangent` (or along `fallback` when the
// tangent is too short); moves the tip back so the stroke ends inside the head.
std::array<Point, 3> arrowhead(Point& tip, Point tangent, Point fallback)
{
    Point t = length(tangent) < 0.5f ? fallback : tangent;
    // The lower limit keeps the division finite when the fallback has no length either; the head
    // then collapses onto the tip.
    Point u = t * (1.0f / std::max(length(t), EPSILON));
    Point normal { -u.y, u.x };
    Point base = tip - u * ARROW_LENGTH;
    std::array<Point, 3> head { tip, base + normal * ARROW_HALF_WIDTH, base - normal * ARROW_HALF_WIDTH };
    // `head` already holds a copy of the old tip, so only the stroke's end moves.
    tip = tip - u * ARROW_PULL_BACK;
    return head;
}

}

std::optional<ConnectionPath> connection_between(Map const& map, NodeBoxes const& boxes, Connection const& connection)
{
    auto const* from = boxes.find(connection.from);
    auto const* to = boxes.find(connection.to);
    if (!from || !to)
        return std::nullopt;
    auto const* main = boxes.find(map.main_topic());
    // Without a box for the main topic, the curve bends away from the origin.
    Point centre = main ? centre_of(main->rect()) : Point {};
    return connection_path(from->rect(), to->rect(), centre, connection.heads);
}

std::optional<ConnectionPath> connection_path(Rect a_box, Rect b_box, Point g, Heads heads)
{
    // The comparisons are strict, so boxes that merely share an edge do not count as overlapping.
    if (std::min(a_box.right(), b_box.right()) > std::max(a_box.x, b_box.x)
        && std::min(a_box.bottom(), b_box.bottom()) > std::max(a_box.y, b_box.y))
        return std::nullopt;
    Point a = centre_of(a_box);
    Point b = centre_of(b_box);
    // Positive when the boxes are apart on the axis, zero or negative when their extents touch or
    // overlap. Extents 0 to 100 and 130 to 200 give max(30, -200) = 30.
    float gx = std::max(b_box.x - a_box.right(), a_box.x - b_box.right());
    float gy = std::max(b_box.y - a_box.bottom(), a_box.y - b_box.bottom());

    std::array<Point, 4> p;
    if (gx <= 0 && gy < SIDE_CASE_GAP) {
        float s = (a.x + b.x) * 0.5f < g.x ? -1.0f : 1.0f;
        p[0] = { s > 0 ? a_box.right() + END_GAP : a_box.x - END_GAP, a.y };
        p[3] = { s > 0 ? b_box.right() + END_GAP : b_box.x - END_GAP, b.y };
        // At its middle a cubic has covered 3/4 of its control points' shared offset, so 4/3 makes
        // the bulge the intended size. Centres 50 apart in y give max(10, 22) = 22 and k of about
        // 29.3, which bulges 22 when both ends have the same x.
        float k = std::max(0.2f * std::abs(b.y - a.y), 22.0f) * 4.0f / 3.0f;
        p[1] = { p[0].x + s * k, p[0].y };
        p[2] = { p[3].x + s * k, p[3].y };
    } else {
        Point d;
        if (gx > 0) {
            float s = b.x > a.x ? 1.0f : -1.0f;
            d = { s, 0 };
            p[0] = { s > 0 ? a_box.right() + END_GAP : a_box.x - END_GAP, a.y };
            p[3] = { s > 0 ? b_box.x - END_GAP : b_box.right() + END_GAP, b.y };
        } else {
            float s = b.y > a.y ? 1.0f : -1.0f;
            d = { 0, s };
            p[0] = { a.x, s > 0 ? a_box.bottom() + END_GAP : a_box.y - END_GAP };
            p[3] = { b.x, s > 0 ? b_box.y - END_GAP : b_box.bottom() + END_GAP };
        }
        Point v = p[3] - p[0];
        float l = length(v);
        // Each end stands 5 outside its box, so directly facing boxes 10 apart have ends that
        // coincide. Leaving here also keeps the divisions by `l` below from using zero.
        if (l < 1)
            return std::nullopt;
        // A distance of 300 bends by 60; the limits apply below 80 and above 700.
        float bend = std::min(std::max(16.0f, 0.2f * l), 140.0f);
        Point n { -v.y / l, v.x / l };
        Point m = (p[0] + p[3]) * 0.5f;
        Point away = m - g;
        // `n` is one of two perpendiculars to the chord. A negative dot product means it points
        // towards `g`, so the other is used.
        if (away.x * n.x + away.y * n.y < 0)
            n = n * -1.0f;
        Point push = n * (bend * 4.0f / 3.0f);
        p[1] = p[0] + d * (l / 3) + push;
        p[2] = p[3] - d * (l / 3) + push;
    }

    ConnectionPath path { .curve = p, .arrowheads = {}, .dots = {} };
    auto& c = path.curve;
    // The first arrowhead moves c[3], so the second one's fallback direction needs the end as it
    // was.
    Point original_end = c[3];
    if (heads == Heads::One || heads == Heads::Both)
        path.arrowheads.push_back(arrowhead(c[3], c[3] - c[2], c[3] - c[0]));
    if (heads == Heads::Both)
        path.arrowheads.push_back(arrowhead(c[0], c[0] - c[1], c[0] - original_end));
    if (heads == Heads::None)
        path.dots = { c[3], c[0] };
    else if (heads == Heads::One)
        path.dots = { c[0] };
    return path;
}

Rect cubic_bounds(std::array<Point, 4> const& p)
{
    Point lo { std::min(p[0].x, p[3].x), std::min(p[0].y, p[3].y) };
    Point hi { std::max(p[0].x, p[3].x), std::max(p[0].y, p[3].y) };
    auto take = [&](float t) {
        // Only turning points strictly inside the curve matter, as the ends are already in `lo`
        // and `hi`. Written as a negation, the test also rejects NaN.
        if (!(t > 0 && t < 1))
            return;
        Point q = at(p, t);
        lo = { std::min(lo.x, q.x), std::min(lo.y, q.y) };
        hi = { std::max(hi.x, q.x), std::max(hi.y, q.y) };
    };
    for (int axis = 0; axis < 2; ++axis) {
        auto v = [&](int i) { return axis == 0 ? p[i].x : p[i].y; };
        // The derivative on this axis is a * t² + b * t + c; the curve can reach beyond its ends
        // only where that is zero.
        float a = 3 * (-v(0) + 3 * v(1) - 3 * v(2) + v(3));
        float b = 6 * (v(0) - 2 * v(1) + v(2));
        float c = 3 * (v(1) - v(0));
        // With `a` near zero the derivative is linear and has the single root -c / b. With `b`
        // near zero as well it is constant, and the ends suffice.
        if (std::abs(a) < 1e-6f) {
            if (std::abs(b) > 1e-6f)
                take(-c / b);
            continue;
        }
        float discriminant = b * b - 4 * a * c;
        if (discriminant < 0)
            continue;
        float r = std::sqrt(discriminant);
        take((r - b) / (2 * a));
        take((-b - r) / (2 * a));
    }
    return { lo.x, lo.y, hi.x - lo.x, hi.y - lo.y };
}

Rect path_bounds(ConnectionPath const& path)
{
    Rect r = cubic_bounds(path.curve);
    float x0 = r.x, y0 = r.y, x1 = r.right(), y1 = r.bottom();
    auto take = [&](Point q) {
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    };
    for (auto const& head : path.arrowheads) {
        for (auto q : head)
            take(q);
    }
    for (auto q : path.dots)
        take(q);
    return { x0 - DOT_RADIUS, y0 - DOT_RADIUS, x1 - x0 + 2 * DOT_RADIUS, y1 - y0 + 2 * DOT_RADIUS };
}

std::vector<Point> flatten_curve(std::array<Point, 4> const& p)
{
    // The control polygon is never shorter than the curve, so a step covers at most about 6 units
    // on average until the cap of 96. A length of 300 gives 50 steps and 51 points.
    float l = length(p[1] - p[0]) + length(p[2] - p[1]) + length(p[3] - p[2]);
    float steps = l / 6;
    // NaN and negative lengths count as 0, so 8 steps.
    int n = steps >= 0 ? int(std::min(steps, 96.0f)) : 0;
    n = std::clamp(n, 8, 96);
    std::vector<Point> points;
    points.reserve(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        points.push_back(at(p, float(i) / float(n)));
    return points;
}

}
