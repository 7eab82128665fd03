#pragma once

// The screen geometry of the graph's drawing that does not need the toolkit: where a
// graph point is drawn, the path of an edge in a line style, and the corner radii of
// boxes and halos in a node shape.

#include "app/graph/web/graph.hpp"
#include "mindmap/mindmap.hpp"

#include <vector>

namespace app::graph::web {

// Graph point to canvas point under a camera: (p - centre) × scale + canvas / 2.
inline Vec2 to_screen(Vec2 p, Camera const& camera, Vec2 canvas) { return (p - camera.center) * camera.scale + canvas / 2; }

struct Segment {
    enum class Kind : std::uint8_t { Move, Line, Quadratic, Cubic };
    Kind kind { Kind::Line };
    Vec2 c1 {}; // the control point of a quadratic, the first of a cubic
    Vec2 c2 {};
    Vec2 to {};

    bool operator==(Segment const&) const = default;
};

// The edge between nodes a and b (a < b) on screen: vertical from the bottom of the
// upper box to the top of the lower one when their vertical gap exceeds the
// horizontal one, else from the right side of the left box to the left side of the
// right one; then shaped by the line style in the edge's own axes.
std::vector<Segment> edge_path(GraphNode const& a, GraphNode const& b, Camera const& camera, Vec2 canvas, map_style::NodeShape shape,
    map_style::LineStyle style);

// The corner radius of a box `height` high on screen; the underline shape draws maps
// as pills (notes there are drawn as an underlined box, radius 4).
float box_radius(map_style::NodeShape shape, library::DocumentKind kind, float height);
// The radius of the current document's halo, `height` being the grown height and
// `t` the line scale.
float halo_radius(map_style::NodeShape shape, library::DocumentKind kind, float height, float t);

}
