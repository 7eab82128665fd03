/*
 * Plain value types for layout and hit testing: places, offsets, sizes, insets and boxes. Points
 * and vectors are kept apart by their operators, so two points subtract to a vector but cannot be
 * added. A `Rectangle` is built from a `Point` and a `Size`, and a `Padding` shrinks it into the
 * box left for content. Operations return new values and leave their operands alone, except that
 * `intersection` writes to its `out` argument.
 */
#pragma once

#include <algorithm>

namespace kit::core {

// Logical pixels in f32 throughout; nothing is rounded here.
struct Vector {
    float x { 0 };
    float y { 0 };

    Vector operator+(Vector o) const { return { x + o.x, y + o.y }; }
    Vector operator-(Vector o) const { return { x - o.x, y - o.y }; }
    Vector operator-() const { return { -x, -y }; }
    bool operator==(Vector const&) const = default;
};

struct Point {
    float x { 0 };
    float y { 0 };

    Point operator+(Vector v) const { return { x + v.x, y + v.y }; }
    Point operator-(Vector v) const { return { x - v.x, y - v.y }; }
    Vector operator-(Point o) const { return { x - o.x, y - o.y }; }
    float distance(Point o) const;
    bool operator==(Point const&) const = default;
};

struct Size {
    float width { 0 };
    float height { 0 };

    bool operator==(Size const&) const = default;
};

// Space inside an edge, per side.
struct Padding {
    float top { 0 };
    float right { 0 };
    float bottom { 0 };
    float left { 0 };

    constexpr Padding() = default;
    // Not explicit, so a bare number works where a `Padding` is expected, as in `shrink(4)`.
    constexpr Padding(float all)
        : top(all)
        , right(all)
        , bottom(all)
        , left(all)
    {
    }
    // Vertical comes first: (4, 8) gives 4 above and below, 8 at the sides.
    constexpr Padding(float vertical, float horizontal)
        : top(vertical)
        , right(horizontal)
        , bottom(vertical)
        , left(horizontal)
    {
    }
    // Clockwise from the top.
    constexpr Padding(float t, float r, float b, float l)
        : top(t)
        , right(r)
        , bottom(b)
        , left(l)
    {
    }

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(Padding const&) const = default;
};

struct Rectangle {
    float x { 0 };
    float y { 0 };
    float width { 0 };
    float height { 0 };

    static Rectangle from(Point p, Size s) { return { p.x, p.y, s.width, s.height }; }

    Point position() const { return { x, y }; }
    Size size() const { return { width, height }; }
    Point center() const { return { x + width / 2, y + height / 2 }; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }

    // Half-open on the far edges, so neighbouring boxes never both contain a point.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool intersects(Rectangle const& o) const;
    // The common part, or nothing when the boxes do not overlap.
    bool intersection(Rectangle const& o, Rectangle& out) const;
    // Sizes stop at 0 when the padding is larger than the box: a width of 10 with 6 on each side
    // gives 0, while x still moves by 6.
    Rectangle shrink(Padding p) const { return { x + p.left, y + p.top, std::max(0.0f, width - p.horizontal()), std::max(0.0f, height - p.vertical()) }; }
    // Grows on all four sides, so `d` counts twice in each size: 2 turns a width of 10 into 14.
    Rectangle expand(float d) const { return { x - d, y - d, width + 2 * d, height + 2 * d }; }
    Rectangle translated(Vector v) const { return { x + v.x, y + v.y, width, height }; }
    bool operator==(Rectangle const&) const = default;
};

}
