/*
 * Checks how boxes move from one layout to the next, at chosen instants instead of real time.
 * targets compares the previous and the next layout and gives a motion only if something differs;
 * animate then fills shown and alpha for one instant and tells whether the motion still runs. A
 * running motion can be handed back to targets, which then starts from what is on screen. Boxes
 * are found by node id, so the hand-made layouts must list them in the order in which the nodes
 * were created.
 */
#include "mindmap/motion/motion.hpp"

#include "../node_box.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::Map;
using map_style::NodeShape;
using map_style::Side;
using namespace mindmap::motion;
using namespace std::chrono_literals;

// A box with a parent is always put on the right side and one without gets no side, so the growing
// and shrinking in these tests runs from right edges.
NodeBox box(Rect r, std::uint32_t depth, std::optional<NodeId> parent)
{
    return test::node_box(r, depth, parent ? std::optional(Side::Right) : std::nullopt, parent);
}

// Starts well past the clock's zero, which leaves room for the earlier instant T0 - 1s.
Instant const T0 = Instant {} + 10s;
// Half and all of the 0.22 s a motion takes. The cast can drop a fraction of a clock tick, so
// values at the halfway point are compared with a tolerance.
auto const HALF = std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(0.11));
auto const WHOLE = std::chrono::duration_cast<Instant::duration>(std::chrono::duration<double>(0.22));

// The main topic 0 with a child 1; a new grandchild 2 appears in `next`.
struct MapMotionTest : testing::Test {
    Map map = Map::from_main_topic("main");
    NodeId child = 0;
    NodeBoxes previous;
    NodeBoxes next;

    MapMotionTest()
    {
        child = map.add_node("child", Side::Right);
        map.attach(child, map.main_topic(), std::nullopt, Side::Right);
        // The main topic spans x -40 to 40, and the child begins at 100 and is 60 wide, so its
        // right edge is at 160. Both layouts start out equal, and each test changes what it needs.
        previous.boxes = { box({ -40, -20, 80, 40 }, 0, std::nullopt), box({ 100, -15, 60, 30 }, 1, 0) };
        next = previous;
    }

    // Only the next layout gets the box, which is what makes the node new. The box lands at index
    // 2, matching the node's id, as long as no other node was added before.
    NodeId add_grandchild()
    {
        auto id = map.add_node("g", Side::Right);
        map.attach(id, child, std::nullopt, Side::Right);
        next.boxes.push_back(box({ 200, -10, 50, 20 }, 2, child));
        return id;
    }
};

TEST(MapMotionTiming, EaseOutCubic)
{
    EXPECT_FLOAT_EQ(ease(0), 0);
    // The curve is 1 - (1 - t)^3: at 0.5 that is 1 - 0.125 = 0.875. Input above 1 stays at 1, so a
    // late frame does not overshoot.
    EXPECT_FLOAT_EQ(ease(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(ease(1), 1);
    EXPECT_FLOAT_EQ(ease(2), 1);
    EXPECT_FLOAT_EQ(progress(T0, T0 - 1s, DURATION), 0); // a start after the frame
    EXPECT_NEAR(progress(T0, T0 + HALF, DURATION), 0.5f, 1e-6);
}

TEST_F(MapMotionTest, NothingChangedGivesNoMotion)
{
    // The null pointer says that no motion is running. Equal layouts then give nothing to animate,
    // while a shift by a single unit is enough for a motion.
    EXPECT_FALSE(targets(nullptr, previous, next, map, T0));
    next.boxes[child]->x += 1;
    EXPECT_TRUE(targets(nullptr, previous, next, map, T0));
}

TEST_F(MapMotionTest, NewChildGrowsOutOfItsParentsEdge)
{
    struct Case {
        char const* name;
        NodeShape shape;
        float start_y; // the new box's top at the first frame
    };
    auto g = add_grandchild();
    for (auto c : { Case { "underline: bottom on the parent's underline", NodeShape::Underline, -15 + 30 - 20 },
             Case { "boxed: bottom on the parent's centre line", NodeShape::Pill, -15 + 15 - 20 } }) {
        SCOPED_TRACE(c.name);
        map.shape = c.shape;
        auto motion = targets(nullptr, previous, next, map, T0);
        ASSERT_TRUE(motion);
        EXPECT_TRUE(animate(*motion, map, next, std::nullopt, T0));
        auto const& first = *motion->shown.find(g);
        // The box starts with its full height of 20 but no width, at x = 100 + 60 = 160. With
        // Underline its bottom is on the parent's bottom at 15, so its top is -5; with Pill its
        // bottom is on the centre line at 0, so its top is -20.
        EXPECT_EQ(first.rect(), (Rect { 160, c.start_y, 0, 20 }));
        EXPECT_EQ(motion->alpha[g], 0);
        EXPECT_TRUE(animate(*motion, map, next, std::nullopt, T0 + HALF));
        EXPECT_NEAR(motion->shown.find(g)->width, 50 * 0.875f, 1e-3);
        EXPECT_NEAR(motion->alpha[g], 0.875f, 1e-6);
        EXPECT_FALSE(animate(*motion, map, next, std::nullopt, T0 + WHOLE));
        EXPECT_EQ(motion->shown.find(g)->rect(), next.find(g)->rect());
        EXPECT_EQ(motion->alpha[g], 1);
    }
}

TEST_F(MapMotionTest, NewFloatingTopicGrowsFromSixtyPercent)
{
    auto floating = map.add_node("free", Side::Right);
    map.roots.push_back({ 300, 300, floating });
    next.boxes.push_back(box({ 300, 300, 100, 50 }, 0, std::nullopt));
    auto motion = targets(nullptr, previous, next, map, T0);
    ASSERT_TRUE(motion);
    animate(*motion, map, next, std::nullopt, T0);
    auto r = motion->shown.find(floating)->rect();
    // With no parent to grow from, the box grows around its own centre. 60 percent of 100 by 50 is
    // 60 by 30, which leaves 20 free on the left and 10 above, hence 320 and 310.
    EXPECT_FLOAT_EQ(r.x, 320);
    EXPECT_FLOAT_EQ(r.y, 310);
    EXPECT_FLOAT_EQ(r.width, 60);
    EXPECT_FLOAT_EQ(r.height, 30);
}

TEST_F(MapMotionTest, RemovedNodesShrinkIntoTheirParentAndFade)
{
    auto g = add_grandchild();
    // Both layouts hold all three boxes before the next one is cut down to the main topic, so the
    // child and the grandchild count as departing.
    previous = next;
    map.remove_node(child); // the child and its subtree
    next.boxes = { previous.boxes[0] };
    auto motion = targets(nullptr, previous, next, map, T0);
    ASSERT_TRUE(motion);
    ASSERT_EQ(motion->departing.size(), 2u);
    EXPECT_EQ(motion->departing[0].id, child); // shallowest first
    animate(*motion, map, next, std::nullopt, T0 + HALF);
    // The opacity is what the curve leaves over: 1 - 0.875 = 0.125.
    EXPECT_NEAR(motion->alpha[child], 0.125f, 1e-6);
    // Halfway, a new layout starts from what is shown, with the faded opacities.
    auto again = targets(&*motion, previous, next, map, T0 + HALF);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->departing[0].opacity, 0.125f, 1e-6);
    // The start is the box as shown halfway, not its place in the previous layout; otherwise the
    // box would jump back when the motion is replaced.
    EXPECT_EQ(again->departing[1].start, motion->shown.find(g)->rect());
    // The second motion started at T0 + HALF, so it ends a whole duration after that. The child's
    // final x is -40 + 80 = 40, and its top is the centre line at 0 less its height of 30.
    EXPECT_FALSE(animate(*again, map, next, std::nullopt, T0 + HALF + WHOLE));
    // Collapsed into the main topic's right edge on its centre line, at opacity 0.
    EXPECT_EQ(again->shown.find(child)->rect(), (Rect { 40, -30, 0, 30 }));
    EXPECT_EQ(again->alpha[child], 0);
    EXPECT_EQ(again->shown.find(g)->width, 0);
    // Faded to nothing: they leave the next motion.
    EXPECT_FALSE(targets(&*again, previous, next, map, T0 + 1s));
}

TEST_F(MapMotionTest, RenamedNodeTakesItsBoxAtOnce)
{
    next.boxes[child]->width = 90;
    next.boxes[0]->x = -50;
    auto motion = targets(nullptr, previous, next, map, T0);
    ASSERT_TRUE(motion);
    // The id passed here is the node being renamed. It has its new width in the very first frame,
    // while the main topic still stands at its old x of -40 and only then moves towards -50.
    animate(*motion, map, next, child, T0);
    EXPECT_EQ(motion->shown.find(child)->rect(), next.find(child)->rect());
    EXPECT_EQ(motion->shown.find(0)->x, -40);
}

}
