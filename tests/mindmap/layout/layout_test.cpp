/*
 * Pins where the layout puts the boxes of a map. Each test builds a tree with add, lays it out,
 * and compares the boxes, which are indexed by node id, with fixed gaps or with each other. The
 * fake measurer makes node sizes predictable, so positions can be worked out by hand. lay_out
 * starts with an empty cache on every call; one test keeps a cache across edits to compare it with
 * a fresh one.
 */
#include "fake_measurer.hpp"
#include "mindmap/layout/layout.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using map_style::NodeShape;
using map_style::Side;
using mindmap::layout::MeasureCache;
using mindmap::layout::NodeBox;
using mindmap::layout::NodeBoxes;

struct MapLayoutTest : testing::Test {
    Map map = Map::from_main_topic("");

    // Adding a node only gives it a slot; attaching it puts it under a parent, and without that it
    // would get no box. With no index given, the tests find the children in the order they were
    // added.
    NodeId add(NodeId parent, std::string text, Side side = Side::Right)
    {
        auto id = map.add_node(std::move(text), side);
        map.attach(id, parent, std::nullopt, side);
        return id;
    }

    NodeBoxes lay_out(NodeShape shape = NodeShape::Underline)
    {
        MeasureCache cache;
        test::FakeMeasurer measurer;
        return mindmap::layout::lay_out_for_export(map, cache, shape, measurer);
    }

    // The layout lines nodes up by their vertical centres, so most checks compare these rather
    // than the top edges, which differ with the node's height.
    static float centre_y(NodeBox const& box) { return box.y + box.height / 2; }
};

TEST_F(MapLayoutTest, MainTopicAloneIsCentredOnTheOrigin)
{
    auto boxes = lay_out();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    NodeBox expected;
    // An empty main topic measures 74 by 54, and half of that lies on either side of the origin.
    expected.x = -37;
    expected.y = -27;
    expected.width = 74;
    expected.height = 54;
    EXPECT_EQ(boxes.boxes[0], expected);
}

TEST_F(MapLayoutTest, OneChildSitsOnTheParentsCentreLine)
{
    auto child = add(map.main_topic(), "child");
    auto grandchild = add(child, "grandchild");
    auto boxes = lay_out();
    auto const& root = *boxes.boxes[map.main_topic()];
    auto const& c = *boxes.boxes[child];
    auto const& g = *boxes.boxes[grandchild];
    EXPECT_EQ(centre_y(c), centre_y(root));
    // The distance runs from edge to edge: 72 from the main topic to its children, and 40 on the
    // deeper level below.
    EXPECT_EQ(c.x, root.x + root.width + 72);
    EXPECT_EQ(centre_y(g), centre_y(c));
    EXPECT_EQ(g.x, c.x + c.width + 40);
    EXPECT_EQ(c.depth, 1u);
    EXPECT_EQ(g.depth, 2u);
    EXPECT_EQ(c.side, Side::Right);
    EXPECT_EQ(g.side, Side::Right);
    EXPECT_EQ(g.parent, child);
}

TEST_F(MapLayoutTest, SiblingGapsByDepth)
{
    struct Case {
        char const* name;
        bool deeper;
        float gap;
    };
    for (auto const& c : { Case { "first level", false, 18 }, Case { "deeper", true, 10 } }) {
        SCOPED_TRACE(c.name);
        // The fixture's map is replaced so that nodes of the previous case do not count as
        // siblings.
        map = Map::from_main_topic("");
        NodeId parent = c.deeper ? add(map.main_topic(), "p") : map.main_topic();
        auto a = add(parent, "a");
        auto b = add(parent, "b");
        auto boxes = lay_out(NodeShape::Pill);
        auto const& pa = *boxes.boxes[parent];
        auto const& ba = *boxes.boxes[a];
        auto const& bb = *boxes.boxes[b];
        // Half of each box plus the gap: two deeper nodes 29 high have their centres 14.5 + 10 +
        // 14.5 = 39 apart.
        EXPECT_EQ(centre_y(bb) - centre_y(ba), ba.height / 2 + c.gap + bb.height / 2);
        // The two children are centred as a pair on the parent, one as far above it as the other
        // is below.
        EXPECT_EQ(centre_y(ba) + centre_y(bb), 2 * centre_y(pa));
        EXPECT_EQ(ba.x, bb.x); // one left edge for all children
    }
}

TEST_F(MapLayoutTest, DistanceGrowsWithTheSpanUpToACap)
{
    struct Case {
        char const* name;
        bool deeper;
        int children;
        float base;
        float cap;
    };
    Case const cases[] = {
        { "first level, small span", false, 3, 72, 240 },
        { "first level, growing", false, 14, 72, 240 },
        { "first level, capped", false, 80, 72, 240 },
        { "deeper, growing", true, 12, 40, 64 },
        { "deeper, capped", true, 40, 40, 64 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        map = Map::from_main_topic("");
        NodeId parent = c.deeper ? add(map.main_topic(), "p") : map.main_topic();
        std::vector<NodeId> kids;
        for (int i = 0; i < c.children; ++i)
            kids.push_back(add(parent, "k"));
        auto boxes = lay_out();
        auto const& p = *boxes.boxes[parent];
        float span = centre_y(*boxes.boxes[kids.back()]) - centre_y(*boxes.boxes[kids.front()]);
        // The span runs from the first child's centre to the last's, and the cap limits the extra
        // distance, not the total. First-level centres are 33 + 18 = 51 apart: 3 children span
        // 102, below 160, and add nothing; 14 span 663 and add 40.24; 80 span 4029, which would
        // add about 309.5 and is cut to 240.
        float expected = c.base + std::min(c.cap, std::max(0.0f, (span - 160) * 0.08f));
        // The children share one left edge, so the first one stands for all of them.
        EXPECT_FLOAT_EQ(boxes.boxes[kids[0]]->x - (p.x + p.width), expected);
    }
}

TEST_F(MapLayoutTest, DeeperLevelsOfASubtreePushTheNextSiblingDown)
{
    // a has a tall column of children; b's own child overlaps them in x, so b
    // must clear them by 10 rather than a's box by 18.
    auto a = add(map.main_topic(), "a");
    for (int i = 0; i < 6; ++i)
        add(a, "aa");
    auto b = add(map.main_topic(), "b");
    auto bb = add(b, "bb");
    auto boxes = lay_out();
    // Starts below any real coordinate, so the first child replaces it.
    float lowest = -1e9f;
    for (auto kid : map.node(a).children)
        lowest = std::max(lowest, boxes.boxes[kid]->y + boxes.boxes[kid]->height);
    auto const& child = *boxes.boxes[bb];
    // The six children are 39 apart and reach 97.5 + 14.5 = 112 below a's centre, so bb starts at
    // 122. Its centre, and with it b's, is then at 136.5.
    EXPECT_FLOAT_EQ(child.y, lowest + 10);
    // b is centred on its child and moves down with it: its top is 120 below a's centre and a's
    // bottom 16.5, which leaves 103.5.
    EXPECT_GT(boxes.boxes[b]->y - (boxes.boxes[a]->y + boxes.boxes[a]->height), 18);
}

TEST_F(MapLayoutTest, LevelsApartInXDoNotPush)
{
    // a's children reach below a's box, but to the right of b's box: b stays at
    // the sibling gap.
    auto a = add(map.main_topic(), "aaaa");
    add(a, "x");
    add(a, "x");
    add(a, "x");
    // The same text as a gives the same width, so b ends 40 short of the column of a's children.
    // They reach 53.5 below a's centre and b starts at 34.5, so the two overlap in y alone.
    auto b = add(map.main_topic(), "aaaa");
    auto boxes = lay_out();
    auto const& ba = *boxes.boxes[a];
    auto const& bbox = *boxes.boxes[b];
    EXPECT_EQ(bbox.y - (ba.y + ba.height), 18);
}

TEST_F(MapLayoutTest, LeftMirrorsRight)
{
    auto r1 = add(map.main_topic(), "one", Side::Right);
    add(r1, "one child", Side::Right);
    auto r2 = add(map.main_topic(), "two", Side::Right);
    auto right = lay_out();
    // Changing the first-level nodes is enough: the child of r1 keeps Side::Right in the map, yet
    // its box must come out on the left.
    map.node(r1).side = Side::Left;
    map.node(r2).side = Side::Left;
    auto left = lay_out();
    // Starts at 1 to leave out the main topic, which has slot 0 and does not move.
    for (NodeId id = 1; id < map.slot_count(); ++id) {
        SCOPED_TRACE(id);
        auto const& r = *right.boxes[id];
        auto const& l = *left.boxes[id];
        EXPECT_EQ(l.y, r.y);
        // Mirroring turns the left edge of a right-hand box into the right edge of the left-hand
        // one, with the sign changed.
        EXPECT_EQ(l.x + l.width, -r.x); // the root is centred on x = 0
        EXPECT_EQ(l.side, Side::Left);
    }
}

TEST_F(MapLayoutTest, SidesAreLaidOutIndependently)
{
    auto r = add(map.main_topic(), "right", Side::Right);
    auto l = add(map.main_topic(), "left", Side::Left);
    auto boxes = lay_out();
    auto const& root = *boxes.boxes[map.main_topic()];
    // On one side the two would be siblings and stand above and below the centre line; on opposite
    // sides each is centred on it.
    EXPECT_EQ(centre_y(*boxes.boxes[r]), centre_y(root));
    EXPECT_EQ(centre_y(*boxes.boxes[l]), centre_y(root));
    EXPECT_EQ(boxes.boxes[l]->x + boxes.boxes[l]->width, root.x - 72);
}

TEST_F(MapLayoutTest, FloatingTopicIsLaidOutAroundItsPosition)
{
    auto floating = map.add_node("", Side::Right);
    // The position is the centre of the topic's box, not its corner: 300 - 37 and -100 - 27.
    map.roots.push_back({ 300, -100, floating });
    auto child = add(floating, "under");
    auto boxes = lay_out();
    auto const& f = *boxes.boxes[floating];
    EXPECT_EQ(f.x, 300 - 37);
    EXPECT_EQ(f.y, -100 - 27);
    EXPECT_EQ(f.depth, 0u);
    // A root has no side of its own in the layout, although the node was added with one.
    EXPECT_FALSE(f.side);
    EXPECT_EQ(boxes.boxes[child]->depth, 1u);
    EXPECT_EQ(boxes.boxes[child]->height, 33); // measured as a first-level node
    EXPECT_EQ(centre_y(*boxes.boxes[child]), -100);
}

TEST_F(MapLayoutTest, BranchColourComesFromTheFirstLevelNode)
{
    auto a = add(map.main_topic(), "a");
    auto deep = add(add(a, "b"), "c");
    auto boxes = lay_out();
    auto colour = map.node(a).color;
    ASSERT_TRUE(colour);
    EXPECT_EQ(boxes.boxes[a]->color, colour);
    // Compared with the colour of a, two levels up, since a branch takes one colour from its
    // first-level node.
    EXPECT_EQ(boxes.boxes[deep]->color, colour);
    EXPECT_FALSE(boxes.boxes[map.main_topic()]->color);
}

TEST_F(MapLayoutTest, NodesOutsideTheTreeHaveNoBox)
{
    add(map.main_topic(), "a");
    auto loose = map.add_node("loose", Side::Right);
    auto boxes = lay_out();
    // There is an entry for every slot, so any node id can be used as an index; an empty entry
    // means that the node is not laid out.
    EXPECT_EQ(boxes.boxes.size(), map.slot_count());
    EXPECT_FALSE(boxes.boxes[loose]);
}

TEST_F(MapLayoutTest, SameMapGivesSameBoxesUnderANewGeneration)
{
    add(add(map.main_topic(), "a"), "b");
    add(map.main_topic(), "c", Side::Left);
    auto first = lay_out();
    auto second = lay_out();
    // The boxes are compared on their own because the generation differs on purpose: it grows with
    // each layout, even of an unchanged map.
    EXPECT_EQ(first.boxes, second.boxes);
    EXPECT_GT(second.generation, first.generation);
}

// A cache kept from layout to layout trusts a slot's stamp: every road that
// changes a slot must give the boxes a fresh cache gives.
TEST_F(MapLayoutTest, AKeptCacheFollowsEveryChangeOfASlot)
{
    NodeId a = add(map.main_topic(), "a");
    NodeId b = add(a, "bb");
    add(map.main_topic(), "c", Side::Left);
    MeasureCache kept;
    test::FakeMeasurer measurer;
    auto kept_layout = [&](Map const& of) { return mindmap::layout::lay_out_for_export(of, kept, NodeShape::Underline, measurer).boxes; };
    // Uses a new cache, so each node is measured anew. Sharing the measurer is harmless, as its
    // sizes do not depend on earlier calls.
    auto fresh_layout = [&](Map const& of) {
        MeasureCache cache;
        return mindmap::layout::lay_out_for_export(of, cache, NodeShape::Underline, measurer).boxes;
    };
    (void)kept_layout(map);

    struct Case {
        char const* name;
        std::function<void()> edit;
    };
    mindmap::MapChanges recorded;
    // Copied before the edits, so taking its contents later brings back the first texts and the
    // first tree.
    Map other = map;
    // The order matters: the cases edit the same map one after another, and undoing needs the
    // changes recorded by the case before it. swap_changes leaves the opposite change in recorded,
    // so the second call redoes what the first undid.
    Case const cases[] = {
        { "renamed", [&] { map.node(b).text = "a longer name"; } },
        { "made bold", [&] { map.node(a).bold = true; } },
        { "given a note", [&] { map.node(b).note = "Note"; } },
        { "moved a level up", [&] { map.move_node(b, mindmap::Placement::Under { map.main_topic(), std::nullopt, Side::Right }); } },
        { "renamed while recording", [&] {
             map.start_recording();
             map.node(a).text = "recorded";
             recorded = map.stop_recording();
         } },
        { "undone", [&] { map.swap_changes(recorded); } },
        { "redone", [&] { map.swap_changes(recorded); } },
        { "contents taken", [&] { map.take_contents(other); } },
        { "a copy renamed", [&] {
             Map copy = map;
             copy.node(a).text = "the copy's";
             // The copy uses the same ids as map with another text. The loop lays out map with the
             // same cache right after, so an entry made for one must not be taken for the other.
             EXPECT_EQ(kept_layout(copy), fresh_layout(copy));
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        EXPECT_EQ(kept_layout(map), fresh_layout(map));
    }
}

TEST_F(MapLayoutTest, DeepChainDoesNotExhaustTheStack)
{
    NodeId parent = map.main_topic();
    // Deep enough that a layout with one nested call per level would be at risk of running out of
    // stack.
    for (int i = 0; i < 5000; ++i)
        parent = add(parent, "n");
    auto boxes = lay_out();
    EXPECT_TRUE(boxes.boxes[parent]);
    EXPECT_EQ(boxes.boxes[parent]->depth, 5000u);
}

TEST_F(MapLayoutTest, BoundsUniteEveryBox)
{
    NodeBoxes none;
    EXPECT_EQ(mindmap::layout::bounds(none), mindmap::layout::Rect {});
    auto l = add(map.main_topic(), "left", Side::Left);
    auto r = add(map.main_topic(), "right", Side::Right);
    auto boxes = lay_out();
    auto b = mindmap::layout::bounds(boxes);
    EXPECT_EQ(b.x, boxes.boxes[l]->x);
    EXPECT_EQ(b.right(), boxes.boxes[r]->x + boxes.boxes[r]->width);
    // The main topic is 54 high and the children 33 on the same centre line, so the top comes from
    // the main topic and the sides from the children.
    EXPECT_EQ(b.y, boxes.boxes[map.main_topic()]->y);
}

}
