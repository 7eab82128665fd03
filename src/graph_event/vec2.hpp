#pragma once

#include <cmath>

namespace graph_event {

// A point, offset or size in graph units or screen pixels, in f32.
struct Vec2 {
    float x { 0 };
    float y { 0 };

    Vec2 operator+(Vec2 o) const { return { x + o.x, y + o.y }; }
    Vec2 operator-(Vec2 o) const { return { x - o.x, y - o.y }; }
    Vec2 operator*(float s) const { return { x * s, y * s }; }
    Vec2 operator/(float s) const { return { x / s, y / s }; }
    Vec2& operator+=(Vec2 o) { return x += o.x, y += o.y, *this; }
    Vec2& operator-=(Vec2 o) { return x -= o.x, y -= o.y, *this; }
    float length() const { return std::sqrt(x * x + y * y); }
    bool operator==(Vec2 const&) const = default;
};

}
