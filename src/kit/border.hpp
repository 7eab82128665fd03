/*
 * Plain values that describe a box's outline, corner rounding and shadow; by default widths,
 * radii, offset and blur are all zero.
 */
#pragma once

#include "kit/core/geometry.hpp"
#include "kit/theme.hpp"

namespace kit {

// Per-corner radii.
struct Radius {
    float top_left { 0 };
    float top_right { 0 };
    float bottom_right { 0 };
    float bottom_left { 0 };

    constexpr Radius() = default;
    // Not explicit, so one number can stand for four equal corners: `Radius r = 4` sets each to 4.
    constexpr Radius(float all)
        : top_left(all)
        , top_right(all)
        , bottom_right(all)
        , bottom_left(all)
    {
    }
    // Clockwise from the top left, like the fields.
    constexpr Radius(float tl, float tr, float br, float bl)
        : top_left(tl)
        , top_right(tr)
        , bottom_right(br)
        , bottom_left(bl)
    {
    }
    bool is_zero() const { return top_left == 0 && top_right == 0 && bottom_right == 0 && bottom_left == 0; }
    float max() const;
    bool operator==(Radius const&) const = default;
};

struct Border {
    Color color { 0, 0, 0, 0 };
    float width { 0 };
    Radius radius {};
};

struct Shadow {
    Color color { 0, 0, 0, 0 };
    Vector offset {};
    float blur { 0 };
};

}
