/*
 * Exercises the geometry behind pointer input on the mind map: which node, handle, note marker or
 * connection lies under a point, which nodes a rectangle selects, and where a drag would land. A
 * shared fixture builds a five-node map and hand-placed boxes, so expected results follow from
 * simple coordinates instead of a real layout. The map supplies structure and shape while the
 * boxes supply positions, and several tests change one without the other to see that both are
 * consulted. The ghost test at the end needs neither and works on bare rectangles.
 */
#include "mindmap/canvas/hit.hpp"

#include "../node_box.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using mindmap::Map;
using map_style::NodeShape;
using mindmap::layout::NodeBox;
using mindmap::canvas::DropTarget;
using mindmap::canvas::NodeHit;
using mindmap::canvas::NodePart;
using namespace mindmap::canvas;

// main topic 0 in the middle, 1 and 4 on its right, 2 on its left, 3 below 1.
struct MapHitTest : testing::Test {
    Map map = Map::from_main_topic("main");
    NodeBoxes boxes;
    NodeId right = 0, left = 0, grandchild = 0, lower = 0;

    // Children are attached to the main topic in the order right, left, lower, which gives them
    // the sibling indices 0, 1 and 2 that the drop tests expect. Reordering these calls changes
    // ids, tree order and those indices.
    MapHitTest()
    {
        right = add(map.main_topic(), Side::Right, { 100, -15, 60, 30 }, 1);
        left = add(map.main_topic(), Side::Left, { -200, -15, 60, 30 }, 1);
        grandchild = add(right, Side::Right, { 260, -15, 50, 30 }, 2);
        lower = add(map.main_topic(), Side::Right, { 100, 30, 60, 30 }, 1);
        // Box slots are indexed by node id, so the vector must hold ids 0 to 4 before the boxes
        // queued by add are copied in. The main topic's box has no side, as it stands in the
        // middle.
        boxes.boxes.resize(5);
        boxes.boxes[0] = box({ -40, -20, 80, 40 }, 0, std::nullopt);
        for (auto const& [id, placed] : placed_boxes)
            boxes.boxes[id] = placed;
        map.shape = NodeShape::Pill;
    }

    // Creates and attaches the node but only queues its box in placed_boxes; the constructor moves
    // the queue into the slots once all ids exist.
    NodeId add(NodeId parent, Side side, Rect r, std::uint32_t depth)
    {
        auto id = map.add_node("n", side);
        map.attach(id, parent, std::nullopt, side);
        placed_boxes.push_back({ id, box(r, depth, side) });
        return id;
    }

    static NodeBox box(Rect r, std::uint32_t depth, std::optional<Side> side) { return test::node_box(r, depth, side); }

    std::vector<std::pair<NodeId, NodeBox>> placed_boxes;
};

TEST_F(MapHitTest, NodesHandlesAndHoverZones)
{
    NodeHit none;
    // The previous hit is an input: at (200, 0), 40 beyond the right node's edge, its handle
    // counts as Body only if that node was already hovered, otherwise the point merely falls in
    // its Near zone.
    NodeHit hovered_right { right, std::nullopt, NodePart::Near };
    struct Case {
        char const* name;
        NodeShape shape;
        Point p;
        NodeHit previous;
        NodeHit expected;
    };
    // Boxes right and lower span y -15 to 15 and 30 to 60, so at x 130 the height 22 is 7 from one
    // and 8 from the other, 22.5 is 7.5 from both, and 23 turns the choice round. The point (221,
    // 0) is just 39 from the grandchild's left edge yet finds nothing, so a zone does not reach
    // that far towards the parent.
    Case cases[] = {
        { "handle of the hovered node", NodeShape::Pill, { 200, 0 }, hovered_right,
            { right, Side::Right, NodePart::Body } },
        { "same point unhovered: found through the zone", NodeShape::Pill, { 200, 0 }, none,
            { right, Side::Right, NodePart::Near } },
        { "61 beyond the box: nothing", NodeShape::Pill, { 221, 0 }, none, {} },
        { "on a box", NodeShape::Pill, { 130, 0 }, none, { right, std::nullopt, NodePart::Body } },
        { "box edges are half-open", NodeShape::Pill, { 160, 0 }, none, { right, Side::Right, NodePart::Near } },
        { "underline: branch handles at the bottom edge", NodeShape::Underline, { 165, 14 }, hovered_right,
            { right, Side::Right, NodePart::Body } },
        { "underline: not at the centre line", NodeShape::Underline, { 165, 2 }, hovered_right,
            { right, std::nullopt, NodePart::Near } },
        { "pill: handles on the centre line", NodeShape::Pill, { 165, 2 }, hovered_right,
            { right, Side::Right, NodePart::Body } },
        { "underline: main topic handles on its centre", NodeShape::Underline, { 50, 0 },
            { 0, std::nullopt, NodePart::Body }, { 0, Side::Right, NodePart::Body } },
        { "main topic's left handle", NodeShape::Underline, { -50, 0 }, { 0, std::nullopt, NodePart::Body },
            { 0, Side::Left, NodePart::Body } },
        { "hovered handles win over boxes", NodeShape::Pill, { 60, 1 }, hovered_right,
            { 0, Side::Right, NodePart::Near } },
        { "two zones: the nearer box", NodeShape::Pill, { 130, 22 }, none, { right, std::nullopt, NodePart::Near } },
        { "two zones: equal distance, lower id", NodeShape::Pill, { 130, 22.5f }, none,
            { right, std::nullopt, NodePart::Near } },
        { "two zones: the other nearer", NodeShape::Pill, { 130, 23 }, none, { lower, std::nullopt, NodePart::Near } },
        { "a hovered node that is gone", NodeShape::Pill, { 200, 0 }, { 9, std::nullopt, NodePart::Body },
            { right, Side::Right, NodePart::Near } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        map.shape = c.shape;
        auto hit = hit_node(map, boxes, c.p, c.previous);
        EXPECT_EQ(hit.part, c.expected.part);
        // On a miss only the part is compared; node and handle carry no meaning then.
        if (c.expected.part != NodePart::None) {
            EXPECT_EQ(hit.node, c.expected.node);
            EXPECT_EQ(hit.handle, c.expected.handle);
        }
    }
}

TEST_F(MapHitTest, NodeAtSkipsRemovedSlots)
{
    EXPECT_EQ(node_at(map, boxes, { 130, 0 }), right);
    EXPECT_EQ(node_at(map, boxes, { 0, 0 }), NodeId(0));
    EXPECT_EQ(node_at(map, boxes, { 200, 0 }), std::nullopt);
    // Only the map loses the node; its box stays in the slot. The lookup must therefore ask the
    // map whether the node still exists, not just test the rectangles.
    map.remove_node(right);
    EXPECT_EQ(node_at(map, boxes, { 130, 0 }), std::nullopt);
}

TEST_F(MapHitTest, NoteMarkerSquare)
{
    // Class 1 under the underline shape: 4 + 13 + 3 = 20 left of the right edge, 19 wide.
    auto const& b = *boxes.find(right);
    // Works out to -15 + 6 + 3.9 - 3 = -8.1, where 3.9 centres the 13-high marker in a line of 1.3
    // × 16 = 20.8.
    float top = -15 + 6 + (1.3f * 16 - 13) / 2 - 3;
    struct Case {
        NodeShape shape;
        Point p;
        bool hit;
    };
    // The underline square covers x 140 to 159 and is half-open: 140 hits, 139.9 and 159 miss, and
    // so does top + 19. For the pill the left edge moves to 160 - 12 - 13 - 3 = 132. Its points
    // sit one below the top so that only x decides.
    for (auto c : { Case { NodeShape::Underline, { 140, top }, true }, Case { NodeShape::Underline, { 139.9f, top }, false },
             Case { NodeShape::Underline, { 158.9f, top + 18.9f }, true }, Case { NodeShape::Underline, { 159, top }, false },
             Case { NodeShape::Underline, { 140, top + 19 }, false },
             Case { NodeShape::Pill, { 160 - 12 - 13 - 3, top + 1 }, true },
             Case { NodeShape::Pill, { 160 - 12 - 13 - 3.1f, top + 1 }, false } }) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(note_marker_hit(b, c.shape, c.p), c.hit);
    }
    // The main topic: text size 20, marker 16.
    EXPECT_TRUE(note_marker_hit(*boxes.find(0), NodeShape::Square, { 40 - 22 - 16 - 3, -20 + 14 + 5 - 3 }));
}

TEST_F(MapHitTest, RectangleSelectionNeedsPositiveOverlap)
{
    struct Case {
        char const* name;
        Rect r;
        std::vector<NodeId> expected;
    };
    // Tree order is depth first, so the grandchild (id 3) comes before left (id 2). The zero-width
    // rectangle crosses the right and lower boxes but has no area, so it selects nothing.
    Case cases[] = {
        { "everything, in tree order", { -1000, -1000, 2000, 2000 }, { 0, right, grandchild, left, lower } },
        { "touching the right edge", { 160, -15, 10, 10 }, {} },
        { "overlapping by one", { 159, -15, 10, 10 }, { right } },
        { "zero width", { 130, -100, 0, 300 }, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nodes_in_rect(map, boxes, c.r), c.expected);
    }
}

TEST_F(MapHitTest, DraggedNodes)
{
    // With the last argument false, only the grabbed node moves, even though it belongs to the
    // selection.
    EXPECT_EQ(dragged_nodes(map, { right, left }, left, false), std::vector<NodeId> { left });
    // The result follows tree order, not the order of the selection: lower is listed first but
    // comes out after left.
    EXPECT_EQ(dragged_nodes(map, { 0, lower, left }, lower, true), (std::vector<NodeId> { left, lower }));
    // Grabbing a node outside the selection drags that node alone and leaves the selected ones
    // behind.
    EXPECT_EQ(dragged_nodes(map, { right, left }, lower, true), std::vector<NodeId> { lower });
    // The main topic is never dragged; a selected node's child moves inside its subtree.
    EXPECT_EQ(dragged_nodes(map, { 0, right, grandchild, lower }, lower, true), (std::vector<NodeId> { right, lower }));
}

TEST_F(MapHitTest, DropTargets)
{
    using Kind = DropTarget::Kind;
    struct Case {
        char const* name;
        std::vector<NodeId> dragged;
        Point p;
        std::optional<DropTarget> expected;
    };
    // Sibling indices count the main topic's children on both sides, with the dragged node still
    // in place: lower has index 2, so before it is 2 and after it is 3 even while left is being
    // dragged. The middle of lower is y 45, hence the points at 44 and 46. Its bottom edge is 60,
    // so y 70 is still within the slack of 10 and 71 is not. A side is given for drops directly
    // under the main topic; deeper drops leave it empty.
    Case cases[] = {
        { "onto a box", { left }, { 130, 0 }, DropTarget { Kind::Child, right, 0, std::nullopt } },
        { "root, right of its centre", { left }, { 10, 0 }, DropTarget { Kind::Child, 0, 0, Side::Right } },
        { "root, left of its centre", { right }, { -10, 0 }, DropTarget { Kind::Child, 0, 0, Side::Left } },
        { "above the root: still a child", { right }, { -1, -30 }, DropTarget { Kind::Child, 0, 0, Side::Left } },
        { "72 away, outward", { right }, { -272, 0 }, DropTarget { Kind::Child, left, 0, std::nullopt } },
        { "73 away: floating", { right }, { -273, 0 }, std::nullopt },
        { "left node, inward: sibling before", { right }, { -135, -1 },
            DropTarget { Kind::Sibling, 0, 1, Side::Left } },
        { "left node, inward below the middle: after", { right }, { -135, 1 },
            DropTarget { Kind::Sibling, 0, 2, Side::Left } },
        { "just below the middle: after", { left }, { 95, 46 }, DropTarget { Kind::Sibling, 0, 3, Side::Right } },
        { "just above the middle: before", { left }, { 95, 44 }, DropTarget { Kind::Sibling, 0, 2, Side::Right } },
        { "below the box, outside the slack", { left }, { 170, 71 }, DropTarget { Kind::Sibling, 0, 3, Side::Right } },
        { "outward within the slack", { left }, { 170, 70 }, DropTarget { Kind::Child, lower, 0, std::nullopt } },
        { "over its own child: not a candidate", { right }, { 285, 0 }, std::nullopt },
        { "over a child of another", { lower }, { 285, 0 }, DropTarget { Kind::Child, grandchild, 0, std::nullopt } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drop_target(map, boxes, c.dragged, c.p), c.expected);
    }
}

TEST_F(MapHitTest, ConnectionToleranceFollowsTheZoom)
{
    map.connections.push_back({ left, lower, map_style::Heads::One });
    auto path = mindmap::layout::connection_between(map, boxes, map.connections[0]);
    ASSERT_TRUE(path);
    auto points = mindmap::layout::flatten_curve(path->curve);
    // A vertex of the flattened curve, so it lies on the line itself; the offsets below are
    // measured from here.
    Point on = points[points.size() / 2];
    struct Case {
        float zoom;
        float offset;
        bool hit;
    };
    // The expected limits fit 6 / zoom held between 6 and 24 map units: zoom 2 would give 3 but
    // keeps 6, zoom 0.5 gives 12, and zoom 0.1 would give 60 but stops at 24.
    for (auto c : { Case { 2, 5.5f, true }, Case { 2, 6.5f, false }, Case { 1, 5.5f, true }, Case { 0.5f, 11.5f, true },
             Case { 0.5f, 12.5f, false }, Case { 0.1f, 23.5f, true }, Case { 0.1f, 24.5f, false } }) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " offset " << c.offset);
        // Along the normal of the curve's middle segment, so the offset is the distance.
        Point a = points[points.size() / 2 - 1], b = points[points.size() / 2 + 1];
        // Dividing by the length turns (-dy, dx) into a unit normal, so multiplying by the offset
        // moves the point exactly that far off the curve.
        float length = std::hypot(b.x - a.x, b.y - a.y);
        Point p { on.x - (b.y - a.y) / length * c.offset, on.y + (b.x - a.x) / length * c.offset };
        auto hit = hit_connection(map, boxes, c.zoom, p);
        EXPECT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_EQ(*hit, (ConnectionEnds { left, lower }));
        }
    }
    // A connection whose end has no box is never hit.
    boxes.boxes[lower].reset();
    // The point is on the old curve, at distance zero, so only the lost box can cause the miss;
    // the map still holds the connection and both nodes.
    EXPECT_EQ(hit_connection(map, boxes, 1, on), std::nullopt);
}

}

// A ghost over the node it would drop on stands beside it instead, on the side the
// dragged node joins, so the target's name stays readable; elsewhere it stays where the
// pointer carries it.
TEST(MapDragGhost, TheGhostNeverCoversItsDropTarget)
{
    mindmap::layout::Rect const one { 100, 100, 60, 24 };
    struct Case {
        char const* name;
        mindmap::layout::Rect ghost;
        map_style::Side side;
        mindmap::layout::Rect placed;
    } const cases[] = {
        { "over the target, joining on its right", { 110, 104, 50, 24 }, map_style::Side::Right, { 184, 104, 50, 24 } },
        { "over the target, joining on its left", { 110, 104, 50, 24 }, map_style::Side::Left, { 26, 104, 50, 24 } },
        { "beside the target", { 200, 104, 50, 24 }, map_style::Side::Right, { 200, 104, 50, 24 } },
        { "touching its edge", { 160, 104, 50, 24 }, map_style::Side::Right, { 160, 104, 50, 24 } },
    };
    // The target spans x 100 to 160. A covering ghost is set 24 away from it: 160 + 24 = 184 on
    // the right, and 100 - 24 - 50 = 26 on the left, where the ghost's own width of 50 counts too.
    // Its y stays 104. A ghost starting at exactly 160 shares only an edge, which is no overlap,
    // so it is not moved.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ghost_place(c.ghost, &one, c.side), c.placed);
    }
    EXPECT_EQ(ghost_place({ 110, 104, 50, 24 }, nullptr, map_style::Side::Right), (mindmap::layout::Rect { 110, 104, 50, 24 })) << "no target";
}
