#pragma once

// The geometry of a connection between two node boxes: one bent cubic curve
// between their facing sides, arrowheads and end dots. Shared by the canvas,
// hit testing and every export, so a connection looks the same everywhere.

#include "mindmap/layout/layout.hpp"
#include "mindmap/mindmap.hpp"

#include <array>
#include <optional>
#include <vector>

namespace mindmap::layout {

struct Point {
    float x { 0 };
    float y { 0 };
    bool operator==(Point const&) const = default;
};

// The radius of an end dot.
inline constexpr float DOT_RADIUS = 2.6f;

struct ConnectionPath {
    std::array<Point, 4> curve; // P0 at the from-node, P3 at the to-node
    std::vector<std::array<Point, 3>> arrowheads; // tip, then the base corners; to-end first
    std::vector<Point> dots; // to-end first
};

// None when either node has no box or the boxes give no curve. The curve bends
// away from the centre of the main topic's box.
std::optional<ConnectionPath> connection_between(Map const&, NodeBoxes const&, Connection const&);
// None when the boxes overlap, or their facing ends lie less than 1 apart.
std::optional<ConnectionPath> connection_path(Rect from, Rect to, Point centre, Heads);
// The exact bounds of a cubic segment.
Rect cubic_bounds(std::array<Point, 4> const&);
// Bounds of curve, heads and dots, grown by the dot radius on every side.
Rect path_bounds(ConnectionPath const&);
// The polyline that stands for the curve wherever it is walked: 8 to 96 steps,
// one per 6 units of the control polygon.
std::vector<Point> flatten_curve(std::array<Point, 4> const&);

}
