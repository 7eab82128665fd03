/*
 * Pins the curve drawn between two node boxes: where it starts and ends, which way it bends, and
 * when there is none. The relative position of the boxes picks a horizontal, a vertical or a side
 * case, and the centre point decides the direction of the bend. The later tests cover the bounds
 * of a curve, its flattening into points, and the lookup of both boxes by node id.
 */
#include "mindmap/layout/connection.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using map_style::Heads;
using mindmap::layout::ConnectionPath;
using mindmap::layout::Point;
using mindmap::layout::Rect;
using mindmap::layout::connection_path;

// The cubic Bézier at t = 0.5, where the four control points weigh 1, 3, 3 and 1 eighths.
Point midpoint(ConnectionPath const& path)
{
    auto const& p = path.curve;
    return { (p[0].x + 3 * p[1].x + 3 * p[2].x + p[3].x) / 8, (p[0].y + 3 * p[1].y + 3 * p[2].y + p[3].y) / 8 };
}

TEST(MapLayoutConnection, HorizontalCaseBowsAwayFromTheCentre)
{
    Rect a { 0, 0, 100, 40 };
    Rect b { 300, 0, 100, 40 };
    auto path = connection_path(a, b, { 200, 100 }, Heads::None);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->curve[0], (Point { 105, 20 }));
    EXPECT_EQ(path->curve[3], (Point { 295, 20 }));
    // The ends stand 5 units off the facing edges, at 105 and 295, so 190 apart; a fifth of that
    // is 38, within the limits, and the middle lands at y = -18.
    float bend = std::clamp(0.2f * 190, 16.0f, 140.0f);
    auto mid = midpoint(*path);
    EXPECT_FLOAT_EQ(mid.x, 200);
    EXPECT_NEAR(mid.y, 20 - bend, 1e-4); // the centre lies below, so it bows upwards
}

TEST(MapLayoutConnection, VerticalCaseFromBottomToTop)
{
    Rect a { 0, 0, 100, 40 };
    // 36 apart vertically, one more than in the side case below, which still leaves room for a
    // curve from bottom edge to top edge.
    Rect b { 20, 76, 100, 40 };
    auto path = connection_path(a, b, { 0, 0 }, Heads::None);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->curve[0], (Point { 50, 45 }));
    EXPECT_EQ(path->curve[3], (Point { 70, 71 }));
}

TEST(MapLayoutConnection, SideCaseLoopsAwayFromTheMainTopic)
{
    Rect a { 0, 0, 100, 40 };
    Rect b { 20, 75, 100, 40 }; // 35 apart
    struct Case {
        char const* name;
        Point centre;
        float side;
    };
    // The box centres are at x = 50 and 70, so the midpoint is 60; a centre exactly on it counts
    // as left and sends the loop to the right.
    for (auto c : { Case { "centre left of the midpoint", { 0, 0 }, 1 }, Case { "centre on it", { 60, 0 }, 1 },
             Case { "centre right of it", { 500, 0 }, -1 } }) {
        SCOPED_TRACE(c.name);
        auto path = connection_path(a, b, c.centre, Heads::None);
        ASSERT_TRUE(path);
        auto const& p = path->curve;
        EXPECT_EQ(p[0].x, c.side > 0 ? 105 : -5);
        EXPECT_EQ(p[3].x, c.side > 0 ? 125 : 15);
        // How far the middle of the curve stands out from the middle of its ends, made positive
        // for either side. The box centres are 75 apart, and a fifth of that is 15, so the minimum
        // of 22 applies.
        float bulge = (midpoint(*path).x - (p[0].x + p[3].x) / 2) * c.side;
        EXPECT_NEAR(bulge, std::max(0.2f * 75, 22.0f), 1e-4);
    }
}

TEST(MapLayoutConnection, NoPath)
{
    Rect a { 0, 0, 100, 40 };
    EXPECT_FALSE(connection_path(a, a, {}, Heads::One)); // a node to itself
    // The boxes overlap, from 50 to 100 in x and from 10 to 40 in y.
    EXPECT_FALSE(connection_path(a, { 50, 10, 100, 40 }, {}, Heads::One));
    // Facing ends closer than 1: boxes 10.5 apart horizontally.
    EXPECT_FALSE(connection_path(a, { 110.5f, 0, 100, 40 }, {}, Heads::One));
    // Boxes that only touch do not overlap.
    EXPECT_TRUE(connection_path(a, { 100, 0, 100, 40 }, {}, Heads::One));
}

TEST(MapLayoutConnection, HeadsAndDots)
{
    Rect a { 0, 0, 100, 40 };
    Rect b { 300, 0, 100, 40 };
    auto bare = connection_path(a, b, { 200, 100 }, Heads::None);
    auto one = connection_path(a, b, { 200, 100 }, Heads::One);
    auto both = connection_path(a, b, { 200, 100 }, Heads::Both);
    ASSERT_TRUE(bare && one && both);

    EXPECT_TRUE(bare->arrowheads.empty());
    // Without heads both ends get a dot, and the end at curve[3] comes first in the list.
    EXPECT_EQ(bare->dots, (std::vector<Point> { bare->curve[3], bare->curve[0] }));

    ASSERT_EQ(one->arrowheads.size(), 1u);
    EXPECT_EQ(one->arrowheads[0][0], bare->curve[3]); // the tip at the old end
    // The tip stays where the bare curve ended, while the curve itself stops 7 units short of it.
    float pulled = std::hypot(one->curve[3].x - bare->curve[3].x, one->curve[3].y - bare->curve[3].y);
    EXPECT_NEAR(pulled, 7, 1e-4);
    EXPECT_EQ(one->dots, (std::vector<Point> { bare->curve[0] }));
    auto const& head = one->arrowheads[0];
    // Points 1 and 2 are the corners of the head's base, so this is its width.
    EXPECT_NEAR(std::hypot(head[1].x - head[2].x, head[1].y - head[2].y), 9, 1e-4);

    ASSERT_EQ(both->arrowheads.size(), 2u);
    EXPECT_EQ(both->arrowheads[0][0], bare->curve[3]);
    EXPECT_EQ(both->arrowheads[1][0], bare->curve[0]);
    EXPECT_TRUE(both->dots.empty());
}

TEST(MapLayoutConnection, CubicBounds)
{
    // Control points on the chord: the rectangle of the ends.
    EXPECT_EQ(mindmap::layout::cubic_bounds({ Point { 0, 0 }, { 10, 5 }, { 20, 10 }, { 30, 15 } }), (Rect { 0, 0, 30, 15 }));
    // y' has a double root at t = 0.5: the curve reaches y = 0.75 × 40 there.
    auto r = mindmap::layout::cubic_bounds({ Point { 0, 0 }, { 10, 40 }, { 20, 40 }, { 30, 0 } });
    // Tells the extent of the curve from that of its control points, which reach y = 40: (0 + 3 ×
    // 40 + 3 × 40 + 0) / 8 = 30.
    EXPECT_FLOAT_EQ(r.height, 30);
    EXPECT_EQ(r.width, 30);
}

TEST(MapLayoutConnection, PathBoundsAreAtLeastADotWide)
{
    ConnectionPath point { .curve = { Point { 5, 5 }, { 5, 5 }, { 5, 5 }, { 5, 5 } }, .arrowheads = {}, .dots = {} };
    auto r = mindmap::layout::path_bounds(point);
    // The bounds reach 2.6 beyond the curve on every side, even though the list of dots is empty:
    // 5 - 2.6 = 2.4.
    EXPECT_FLOAT_EQ(r.width, 5.2f);
    EXPECT_FLOAT_EQ(r.height, 5.2f);
    EXPECT_FLOAT_EQ(r.x, 2.4f);
}

TEST(MapLayoutConnection, FlattenSteps)
{
    struct Case {
        float length;
        std::size_t points;
    };
    // The counts fit one step per 6 units, held between 8 and 96 steps, plus the starting point:
    // 60 gives 10 steps and 11 points, 600 would give 100 and is cut to 96.
    for (auto c : { Case { 30, 9 }, Case { 60, 11 }, Case { 600, 97 }, Case { 0, 9 } }) {
        SCOPED_TRACE(c.length);
        // Control points at the thirds make a straight line, so the length of the curve is known
        // exactly.
        float third = c.length / 3;
        auto points = mindmap::layout::flatten_curve({ Point { 0, 0 }, { third, 0 }, { 2 * third, 0 }, { c.length, 0 } });
        ASSERT_EQ(points.size(), c.points);
        EXPECT_EQ(points.front(), (Point { 0, 0 }));
        EXPECT_EQ(points.back(), (Point { c.length, 0 }));
    }
    // A length that is not a number must still end in a usable count, here the smallest one.
    float nan = std::nanf("");
    EXPECT_EQ(mindmap::layout::flatten_curve({ Point { 0, 0 }, { nan, 0 }, { 0, 0 }, { 0, 0 } }).size(), 9u);
}

TEST(MapLayoutConnection, BetweenNodesOfAMap)
{
    auto map = mindmap::Map::from_main_topic("Root");
    auto a = map.add_node("a", map_style::Side::Right);
    map.attach(a, map.main_topic(), std::nullopt, map_style::Side::Right);
    mindmap::layout::NodeBoxes boxes;
    // Boxes are indexed by node id; the new slots stay empty, so a has a slot but no box yet.
    boxes.boxes.resize(2);
    mindmap::layout::NodeBox root;
    root.width = 80;
    root.height = 40;
    boxes.boxes[0] = root;
    mindmap::Connection connection { a, map.main_topic(), Heads::One };
    EXPECT_FALSE(mindmap::layout::connection_between(map, boxes, connection)); // a has no box
    mindmap::layout::NodeBox other = root;
    other.x = 200;
    boxes.boxes[1] = other;
    auto path = mindmap::layout::connection_between(map, boxes, connection);
    ASSERT_TRUE(path);
    // The connection runs from a to the main topic, so the tip is 5 units off the main topic's
    // right edge: 80 + 5.
    EXPECT_EQ(path->arrowheads[0][0], (Point { 85, 20 }));
}

}
