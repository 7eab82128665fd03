/*
 * Checks the geometry of edges and boxes as pure functions, without a canvas. edge_path takes two
 * nodes and a camera and gives a list of segments in screen coordinates: a move to the start, then
 * lines or curves to the end. The tests first fix where an edge meets its boxes, then the shape
 * between those ends for each line style, and then the mapping through a camera. Expected values
 * are compared exactly, so the numbers are chosen to come out whole.
 */
#include "app/graph/web/shapes.hpp"

#include <gtest/gtest.h>

namespace {

using app::graph::web::Camera;
using app::graph::web::GraphNode;
using app::graph::web::Segment;
using graph_event::Vec2;
using app::graph::web::box_radius;
using app::graph::web::edge_path;
using app::graph::web::halo_radius;
using K = Segment::Kind;
using map_style::LineStyle;
using map_style::NodeShape;

// The position is the centre of the box: at (0, 0) a size of 100 × 30 reaches from -50 to 50
// across and from -15 to 15 down.
GraphNode node(Vec2 position, Vec2 size, library::DocumentKind kind = library::DocumentKind::Note)
{
    GraphNode n;
    n.position = position;
    n.size = size;
    n.kind = kind;
    return n;
}

// A camera that maps graph points to themselves on a canvas of 0 × 0.
Camera const IDENTITY { {}, 1 };

TEST(GraphEdgePath, EndsByOrientation)
{
    struct Case {
        char const* name;
        GraphNode a;
        GraphNode b;
        NodeShape shape;
        // The path starts at the left or upper box whichever argument that is. In the second case
        // b lies on the left, so the path runs from b's right side at 0 + 30 to a's left side at
        // 300 - 50.
        Vec2 from;
        Vec2 to;
    };
    Case const cases[] = {
        { "side by side: right side to left side at mid-height", node({ 0, 0 }, { 100, 30 }), node({ 300, 40 }, { 60, 30 }), NodeShape::Pill, { 50, 0 }, { 270, 40 } },
        { "b on the left", node({ 300, 0 }, { 100, 30 }), node({ 0, 10 }, { 60, 30 }), NodeShape::Pill, { 30, 10 }, { 250, 0 } },
        { "above each other: bottom centre to top centre", node({ 0, 200 }, { 100, 30 }), node({ 20, 0 }, { 60, 30 }), NodeShape::Pill, { 20, 15 }, { 0, 185 } },
        { "underline notes side by side: between their bottoms", node({ 0, 0 }, { 100, 30 }), node({ 300, 0 }, { 60, 20 }), NodeShape::Underline, { 50, 15 }, { 270, 10 } },
        { "underline map stays at mid-height", node({ 0, 0 }, { 100, 30 }, library::DocumentKind::Map), node({ 300, 0 }, { 60, 20 }), NodeShape::Underline, { 50, 0 }, { 270, 10 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = edge_path(c.a, c.b, IDENTITY, {}, c.shape, LineStyle::Straight);
        // Has to stop the test when it fails, as the lines below index both segments.
        ASSERT_EQ(path.size(), 2u);
        EXPECT_EQ(path[0], (Segment { K::Move, {}, {}, c.from }));
        EXPECT_EQ(path[1], (Segment { K::Line, {}, {}, c.to }));
    }
}

TEST(GraphEdgePath, LineStyles)
{
    // From (50, 0) to (270, 40) on screen, horizontal: the middle of the main axis is 160.
    auto const a = node({ 0, 0 }, { 100, 30 });
    auto const b = node({ 300, 40 }, { 60, 30 });
    EXPECT_EQ(edge_path(a, b, IDENTITY, {}, NodeShape::Pill, LineStyle::Curved),
        (std::vector<Segment> { { K::Move, {}, {}, { 50, 0 } }, { K::Cubic, { 160, 0 }, { 160, 40 }, { 270, 40 } } }));
    // Corners are rounded by 8: the line stops at 160 - 8 = 152, the curve turns through (160, 0)
    // and ends at (160, 8), and the second corner mirrors it from (160, 32) to (168, 40).
    EXPECT_EQ(edge_path(a, b, IDENTITY, {}, NodeShape::Pill, LineStyle::Angled),
        (std::vector<Segment> { { K::Move, {}, {}, { 50, 0 } }, { K::Line, {}, {}, { 152, 0 } }, { K::Quadratic, { 160, 0 }, {}, { 160, 8 } },
            { K::Line, {}, {}, { 160, 32 } }, { K::Quadratic, { 160, 40 }, {}, { 168, 40 } }, { K::Line, {}, {}, { 270, 40 } } }));
    // A small step across: one S-bend in the middle.
    auto const near = node({ 300, 10 }, { 60, 30 });
    // The step of 10 is less than the 16 that two corners of 8 would need, so a single cubic from
    // 152 to 168 takes the place of both.
    EXPECT_EQ(edge_path(a, near, IDENTITY, {}, NodeShape::Pill, LineStyle::Angled),
        (std::vector<Segment> { { K::Move, {}, {}, { 50, 0 } }, { K::Line, {}, {}, { 152, 0 } }, { K::Cubic, { 160, 0 }, { 160, 10 }, { 168, 10 } },
            { K::Line, {}, {}, { 270, 10 } } }));
    // Level: straight.
    auto const level = node({ 300, 0.2f }, { 60, 30 });
    // A difference of 0.2 is too small for a bend; only the move and one line are left.
    EXPECT_EQ(edge_path(a, level, IDENTITY, {}, NodeShape::Pill, LineStyle::Angled).size(), 2u);
    // Vertical edges swap the axes: the bend runs across at the middle height.
    auto const low = node({ 40, 200 }, { 60, 30 });
    EXPECT_EQ(edge_path(a, low, IDENTITY, {}, NodeShape::Pill, LineStyle::Curved),
        (std::vector<Segment> { { K::Move, {}, {}, { 0, 15 } }, { K::Cubic, { 0, 100 }, { 40, 100 }, { 40, 185 } } }));
}

TEST(GraphEdgePath, MappedThroughTheCamera)
{
    // A point goes to (point - centre) × scale + half the canvas. The left end at x 50 becomes (50
    // - 100) × 0.5 + 200 = 175, the right one at 250 becomes 275.
    auto path = edge_path(node({ 0, 0 }, { 100, 30 }), node({ 300, 0 }, { 100, 30 }), Camera { { 100, 0 }, 0.5f }, { 400, 200 }, NodeShape::Pill,
        LineStyle::Straight);
    EXPECT_EQ(path[0].to, (Vec2 { 175, 100 }));
    EXPECT_EQ(path[1].to, (Vec2 { 275, 100 }));
}

TEST(GraphShapes, Radii)
{
    using library::DocumentKind;
    EXPECT_EQ(box_radius(NodeShape::Pill, DocumentKind::Note, 30), 15);
    EXPECT_EQ(box_radius(NodeShape::Rounded, DocumentKind::Note, 20), 6);
    EXPECT_EQ(box_radius(NodeShape::Rounded, DocumentKind::Map, 60), 10);
    EXPECT_EQ(box_radius(NodeShape::Square, DocumentKind::Map, 60), 0);
    // With underlines only notes lose the pill shape: a map of height 36 keeps half its height,
    // 18, while a note gets a fixed-looking 4.
    EXPECT_EQ(box_radius(NodeShape::Underline, DocumentKind::Map, 36), 18);
    EXPECT_EQ(box_radius(NodeShape::Underline, DocumentKind::Note, 36), 4);
    // The note's halo is still 4 at scale 0.5, so it does not shrink with the zoom here; the map's
    // follows its height, 44 / 2.
    EXPECT_EQ(halo_radius(NodeShape::Underline, DocumentKind::Note, 44, 0.5f), 4);
    EXPECT_EQ(halo_radius(NodeShape::Underline, DocumentKind::Map, 44, 1), 22);
    EXPECT_EQ(halo_radius(NodeShape::Rounded, DocumentKind::Note, 20, 1), 6);
}

}
