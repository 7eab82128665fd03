/*
 * Builds small maps by hand and checks how nodes are added, keyed, attached, moved, removed,
 * walked and recorded. Node ids are slot numbers given in order of creation, with the main topic
 * at 0, and many expectations rely on that. The helpers child and floating make nodes that hang in
 * the tree, while a bare add_node leaves a live node outside it. expect_consistent checks the
 * links after a change, and contents turns a map into a string so that states before and after can
 * be compared. Default styles and the key generator's state outlive a single map, so the tests
 * that change them set them again before they end.
 */
#include "mindmap/mindmap.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

namespace {

using mindmap::Connection;
using map_style::Heads;
using map_style::LineStyle;
using mindmap::Map;
using mindmap::NodeId;
using map_style::NodeShape;
using mindmap::Placement;
using mindmap::RootTopic;
using map_style::Side;

// Adding and attaching are separate steps: add_node makes a live node with no parent, and attach
// links it, here at the end of the parent's children. The side counts only directly below a root,
// since attach gives deeper nodes their parent's side.
NodeId child(Map& map, NodeId parent, Side side = Side::Right)
{
    NodeId id = map.add_node("n", side);
    map.attach(id, parent, std::nullopt, side);
    return id;
}

// A floating topic is a node without a parent that is listed in roots. Nothing is attached, so its
// parent stays empty, and it comes after the main topic in walks.
NodeId floating(Map& map, float x = 5, float y = 6)
{
    NodeId id = map.add_node("f", Side::Right);
    map.roots.push_back(RootTopic { x, y, id });
    return id;
}

// Lists the ids in the order walk visits them. Returning Into for every node makes the walk go
// down into its children, so no subtree is skipped.
std::vector<NodeId> in_order(Map const& map)
{
    std::vector<NodeId> ids;
    map.walk([&](NodeId id, std::size_t) {
        ids.push_back(id);
        return mindmap::Walk::Into;
    });
    return ids;
}

// Parents, children and roots agree, and connections join live nodes.
void expect_consistent(Map const& map)
{
    // Goes over slots rather than walking the tree, so live nodes that no walk reaches are checked
    // too. Removed nodes keep their slot, hence the is_live test before the node is read.
    for (NodeId id = 0; id < map.slot_count(); ++id) {
        if (!map.is_live(id))
            continue;
        auto const& node = map.node(id);
        for (NodeId c : node.children) {
            // The ASSERT leaves this helper before a child that is gone can be read on the next
            // line.
            ASSERT_TRUE(map.is_live(c));
            EXPECT_EQ(map.node(c).parent, id);
        }
        // The link is checked from both ends: a child names this node as its parent, and the node
        // stands exactly once among its parent's children, which also catches a child listed
        // twice.
        if (node.parent) {
            auto const& siblings = map.node(*node.parent).children;
            EXPECT_EQ(std::count(siblings.begin(), siblings.end(), id), 1);
        }
    }
    for (auto const& c : map.connections) {
        EXPECT_TRUE(map.is_live(c.from));
        EXPECT_TRUE(map.is_live(c.to));
        EXPECT_NE(c.from, c.to);
    }
}

TEST(MindmapMap, NewMapHoldsOnlyTheMainTopicWithTheDefaults)
{
    // The defaults are shared by all maps made later, so they are set again right after this map
    // is made. The map keeps Pill and Angled because it took them when it was created, while the
    // map made on the last line gets Underline.
    mindmap::set_default_node_shape(NodeShape::Pill);
    mindmap::set_default_line_style(LineStyle::Angled);
    Map map = Map::from_main_topic("Start");
    mindmap::set_default_node_shape(NodeShape::Underline);
    mindmap::set_default_line_style(LineStyle::Curved);

    EXPECT_EQ(map.slot_count(), 1u);
    EXPECT_EQ(map.main_topic(), 0u);
    EXPECT_EQ(map.roots, (std::vector<RootTopic> { { 0, 0, 0 } }));
    auto const& main = map.node(0);
    EXPECT_EQ(main.text, "Start");
    EXPECT_EQ(main.side, Side::Right);
    EXPECT_FALSE(main.color);
    EXPECT_FALSE(main.bold);
    EXPECT_FALSE(main.note);
    EXPECT_FALSE(main.parent);
    EXPECT_EQ(map.shape, NodeShape::Pill);
    EXPECT_EQ(map.lines, LineStyle::Angled);
    EXPECT_EQ(Map::from_main_topic("x").shape, NodeShape::Underline);
}

TEST(MindmapMap, StylesAreWrittenAsTheirWords)
{
    EXPECT_EQ(map_style::word(NodeShape::Square), "square");
    EXPECT_EQ(map_style::word(LineStyle::Straight), "straight");
}

TEST(MindmapMap, AddNodeDrawsAgainWhenTheKeyIsTaken)
{
    auto& state = mindmap::key::thread_random_state();
    // The generator's state belongs to the thread and outlives this test, so it is put back at the
    // end.
    auto const saved = state;
    state = { 41, 42, true };
    Map map = Map::from_main_topic("m");
    // Replay the same draw: the first candidate equals the main topic's key.
    state = { 41, 42, true };
    // Making the main topic used the draw that starts at 41. With the state set back to 41, the
    // first candidate is that same key and is refused, and the second is taken, which leaves k0 at
    // 41 + 2 = 43.
    NodeId id = map.add_node("n", Side::Right);
    EXPECT_NE(map.node(id).key, map.node(0).key);
    EXPECT_EQ(state.k0, 43u); // two draws
    // The node has not been attached yet, so holder_of knows the keys of nodes outside the tree as
    // well.
    EXPECT_EQ(map.holder_of(map.node(id).key), id);
    state = saved;
}

TEST(MindmapMap, SetKeyRefusesAKeyAnotherNodeHolds)
{
    Map map = Map::from_main_topic("m");
    NodeId a = child(map, 0);
    auto main_key = map.node(0).key;
    // A refused key changes nothing: the call gives false and the node keeps the key it was
    // created with.
    EXPECT_FALSE(map.set_key(a, main_key));
    EXPECT_NE(map.node(a).key, main_key);
    EXPECT_TRUE(map.set_key(a, mindmap::NodeKey { 99 }));
    EXPECT_EQ(map.holder_of(mindmap::NodeKey { 99 }), a);
    EXPECT_EQ(map.find_by_key(mindmap::NodeKey { 99 }), a);
    // Removing the node must free its key in both lookups, or the key would still lead to a dead
    // slot.
    map.remove_node(a);
    EXPECT_EQ(map.holder_of(mindmap::NodeKey { 99 }), std::nullopt);
    EXPECT_EQ(map.find_by_key(mindmap::NodeKey { 99 }), std::nullopt);
}

// Directly below a root, a node keeps the colour it brings if no sibling has it, and otherwise
// gets the lowest number that no sibling uses. With siblings 0, 1, 2 a brought 5 stays 5, but a
// brought 1 is taken and becomes 3; with siblings 0 and 2 the gap at 1 is filled.
TEST(MindmapMap, AttachChoosesSideAndColour)
{
    struct Case {
        char const* name;
        std::vector<std::optional<std::uint16_t>> siblings;
        std::optional<std::uint16_t> brought;
        std::optional<std::uint16_t> expected;
    };
    Case cases[] {
        { "first child", {}, std::nullopt, 0 },
        { "after 0 1 2", { 0, 1, 2 }, std::nullopt, 3 },
        { "brings a free colour", { 0, 1, 2 }, 5, 5 },
        { "brings a used colour", { 0, 1, 2 }, 1, 3 },
        { "fills a gap", { 0, 2 }, std::nullopt, 1 },
        { "uncoloured siblings", { std::nullopt, std::nullopt }, std::nullopt, 0 },
        { "high colours do not count", { 9, 10 }, std::nullopt, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Map map = Map::from_main_topic("m");
        // attach has already given each sibling a colour, so the table's value is written over it
        // afterwards.
        for (auto color : c.siblings)
            map.node(child(map, 0)).color = color;
        NodeId node = map.add_node("n", Side::Right);
        // The brought colour has to be set before attach, which reads it to decide whether to keep
        // it.
        map.node(node).color = c.brought;
        map.attach(node, 0, std::nullopt, Side::Left);
        EXPECT_EQ(map.node(node).color, c.expected);
        EXPECT_EQ(map.node(node).side, Side::Left);
        EXPECT_EQ(map.node(0).children.back(), node);
    }

    // Below a node that is not a root: the parent's side, no colour.
    Map map = Map::from_main_topic("m");
    // The branch is on the left. The node attached to it asks for the right side and brings colour
    // 4, and gets neither: it ends on the left without a colour.
    NodeId branch = child(map, 0, Side::Left);
    NodeId deep = map.add_node("d", Side::Right);
    map.node(deep).color = 4;
    map.attach(deep, branch, std::nullopt, Side::Right);
    EXPECT_EQ(map.node(deep).side, Side::Left);
    EXPECT_FALSE(map.node(deep).color);

    // An index past the end appends.
    NodeId first = map.add_node("i", Side::Right);
    // Index 0 puts the node before deep, and index 7 with only two children present puts the next
    // one last, giving first, deep, last.
    map.attach(first, branch, 0, Side::Right);
    NodeId last = map.add_node("j", Side::Right);
    map.attach(last, branch, 7, Side::Right);
    EXPECT_EQ(map.node(branch).children, (std::vector<NodeId> { first, deep, last }));
}

// Many nodes attached at once get the sides and colours that one attach after
// another on the side for a new child gives them.
TEST(MindmapMap, AttachAtEndAsOneAfterAnother)
{
    struct Case {
        char const* name;
        std::vector<std::pair<Side, std::optional<std::uint16_t>>> siblings;
        std::vector<std::optional<std::uint16_t>> brought;
        bool under_branch;
    };
    // In the third row the siblings hold 0 and 1. The brought 1 is taken and becomes 2, the first
    // 7 is free and stays, the node without a colour gets 3, and the second 7 now clashes and
    // becomes 4. Each result depends on the nodes before it, which is what attaching at once must
    // reproduce.
    Case const cases[] {
        { "into an empty root", {}, { std::nullopt, std::nullopt, std::nullopt }, false },
        { "filling gaps and going on", { { Side::Left, 0 }, { Side::Left, 2 }, { Side::Right, 9 } }, { std::nullopt, std::nullopt, std::nullopt, std::nullopt }, false },
        { "colours brought along", { { Side::Right, 0 }, { Side::Right, 1 } }, { 1, 7, std::nullopt, 7 }, false },
        { "below a branch", { { Side::Left, std::nullopt } }, { 3, std::nullopt }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds the same map from nothing on each call and varies only the last step. It gives
        // side and colour of all the parent's children in order, the old ones included, so a
        // change to the existing siblings would show as well.
        auto attached = [&](bool at_once) {
            Map map = Map::from_main_topic("m");
            NodeId parent = 0;
            if (c.under_branch)
                parent = child(map, 0, Side::Left);
            for (auto const& [side, color] : c.siblings)
                map.node(child(map, parent, side)).color = color;
            std::vector<NodeId> nodes;
            for (auto color : c.brought) {
                nodes.push_back(map.add_node("n", Side::Right));
                map.node(nodes.back()).color = color;
            }
            // One at a time, side_for_new_child is asked again before each attach, so every node
            // counts those placed before it. Asking once for the whole group would put all the
            // nodes on one side.
            if (at_once)
                map.attach_at_end(parent, nodes);
            else
                for (NodeId node : nodes)
                    map.attach(node, parent, std::nullopt, map.side_for_new_child(parent));
            std::vector<std::pair<Side, std::optional<std::uint16_t>>> shape;
            for (NodeId id : map.node(parent).children)
                shape.emplace_back(map.node(id).side, map.node(id).color);
            return shape;
        };
        EXPECT_EQ(attached(true), attached(false));
    }
}

// The side with fewer children wins, and equal counts give Right: 0 and 0 gives Right, one on the
// right gives Left, and one on each gives Right again.
TEST(MindmapMap, SideForNewChildBalancesTiesToTheRight)
{
    Map map = Map::from_main_topic("m");
    EXPECT_EQ(map.side_for_new_child(0), Side::Right);
    child(map, 0, Side::Right);
    EXPECT_EQ(map.side_for_new_child(0), Side::Left);
    child(map, 0, Side::Left);
    EXPECT_EQ(map.side_for_new_child(0), Side::Right);
}

TEST(MindmapMap, BranchAndPositionQueries)
{
    Map map = Map::from_main_topic("m");
    NodeId a = child(map, 0);
    NodeId b = child(map, 0);
    NodeId b1 = child(map, b);
    NodeId b11 = child(map, b1);
    NodeId f = floating(map);
    NodeId f1 = child(map, f);
    // branch_of climbs until it reaches the node directly below a root: from b11 through b1 to b.
    // A root is in no branch, which holds for the main topic and for a floating topic, so both
    // give nullopt.
    EXPECT_EQ(map.branch_of(0), std::nullopt);
    EXPECT_EQ(map.branch_of(a), a);
    EXPECT_EQ(map.branch_of(b11), b);
    EXPECT_EQ(map.branch_of(f), std::nullopt);
    EXPECT_EQ(map.branch_of(f1), f1);
    EXPECT_EQ(map.child_position(b), 1u);
    // A root is in no child list and therefore has no position.
    EXPECT_EQ(map.child_position(0), std::nullopt);
    EXPECT_EQ(map.parent_of(b11), b1);
    EXPECT_EQ(map.text_of(f), "f");
}

TEST(MindmapMap, RemoveNodeFocusesTheNeighbour)
{
    struct Case {
        char const* name;
        int removed; // index into the ids below
        int focus;
    };
    // ids: 0 main, 1 a, 2 b, 3 c (children of main), 4 a1 (only child of a), 5 floating
    Case cases[] {
        { "middle child: next sibling", 2, 3 },
        { "last child: previous sibling", 3, 2 },
        { "only child: parent", 4, 1 },
        { "floating topic: main topic", 5, 0 },
    };
    // A new map is built for each row, because a removal would shift the siblings that the next
    // row relies on. remove_node returns the node that should get the focus: the next sibling,
    // else the previous one, else the parent, and for a floating topic the main topic.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Map map = Map::from_main_topic("m");
        std::vector<NodeId> ids { 0 };
        ids.push_back(child(map, 0));
        ids.push_back(child(map, 0));
        ids.push_back(child(map, 0));
        ids.push_back(child(map, ids[1]));
        ids.push_back(floating(map));
        EXPECT_EQ(map.remove_node(ids[c.removed]), ids[c.focus]);
        EXPECT_FALSE(map.is_live(ids[c.removed]));
        expect_consistent(map);
        // expect_consistent does not look at roots, so the removed floating topic's entry there is
        // checked separately.
        for (auto const& root : map.roots)
            EXPECT_NE(root.node, ids[c.removed]);
    }
}

TEST(MindmapMap, RemoveNodeRefusesWhatItCannotRemove)
{
    Map map = Map::from_main_topic("m");
    NodeId a = child(map, 0);
    child(map, a);
    // The copy is taken while a is still live. That removing a from it later succeeds shows that
    // the removal from the first map did not reach the copy.
    Map before = map;
    EXPECT_EQ(map.remove_node(0), std::nullopt);
    // An id past the last slot is refused in the same way as the main topic, without a failure.
    EXPECT_EQ(map.remove_node(99), std::nullopt);
    // This tests that the optional holds a value, not what the value is. The value is the main
    // topic's id 0, as the call on the copy shows.
    EXPECT_TRUE(map.remove_node(a));
    EXPECT_EQ(map.remove_node(a), std::nullopt);
    EXPECT_EQ(before.remove_node(a), 0u);
    EXPECT_EQ(in_order(map), in_order(before));
}

TEST(MindmapMap, RemoveNodeTakesTheSubtreeAndItsConnections)
{
    Map map = Map::from_main_topic("m");
    NodeId a = child(map, 0);
    NodeId a1 = child(map, a);
    NodeId a11 = child(map, a1);
    NodeId b = child(map, 0);
    NodeId c = child(map, 0);
    // The last three of these kinds of link differ in where they meet the subtree: one starts in
    // it, at a11, and two end in it, at a1 and at a. Those go, while the links between b and c
    // stay in their order, in both directions.
    map.connections = {
        { b, c, Heads::One },
        { a11, b, Heads::One },
        { c, a1, Heads::Both },
        { c, b, Heads::None },
        { 0, a, Heads::One },
    };
    // The key is read before the removal, because a11 is no longer live afterwards.
    auto a11_key = map.node(a11).key;
    map.remove_node(a);
    EXPECT_EQ(map.connections, (std::vector<Connection> { { b, c, Heads::One }, { c, b, Heads::None } }));
    for (NodeId gone : { a, a1, a11 })
        EXPECT_FALSE(map.is_live(gone));
    EXPECT_EQ(map.find_by_key(a11_key), std::nullopt);
    EXPECT_EQ(in_order(map), (std::vector<NodeId> { 0, b, c }));
    // Slots are not reused.
    EXPECT_EQ(map.add_node("new", Side::Right), 6u);
}

TEST(MindmapMap, MoveNodeRefusesAndChangesNothing)
{
    Map map = Map::from_main_topic("m");
    NodeId a = child(map, 0);
    NodeId a1 = child(map, a);
    NodeId a11 = child(map, a1);
    NodeId b = child(map, 0);
    map.remove_node(b);
    // Each row names one reason to refuse. Moving a node under itself or into its own subtree
    // would cut that part off from the roots and close it into a loop.
    struct Case {
        char const* name;
        NodeId node;
        NodeId parent;
    };
    Case cases[] {
        { "main topic", 0, a },
        { "parent is the node", a, a },
        { "parent in the subtree", a, a11 },
        { "removed parent", a1, b },
        { "parent past the arena", a1, 77 },
        { "removed node", b, 0 },
        { "node past the arena", 77, 0 },
    };
    // Taken after b was removed, so it is the order each refused move has to leave untouched.
    auto before = in_order(map);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(map.move_node(c.node, Placement::Under { c.parent, std::nullopt, std::nullopt }));
        EXPECT_EQ(in_order(map), before);
    }
    // The main topic cannot become a floating topic either, and the refused call adds no entry to
    // roots.
    EXPECT_FALSE(map.move_node(0, Placement::Free { 1, 2 }));
    EXPECT_EQ(map.roots.size(), 1u);
}

TEST(MindmapMap, MoveNodeWithinItsParentCountsPositionsBeforeTheMove)
{
    struct Case {
        std::size_t index;
        std::vector<int> expected; // positions of the original children
    };
    // The index counts in the child list as it stands before the node is taken out. Moving child 1
    // to index 3 of 0 1 2 3 means before child 3: once child 1 is out, that place is index 2,
    // which gives 0 2 1 3. Indexes 1 and 2 are the places just before and just after the node
    // itself, so both leave the order alone, and 4 is the end.
    Case cases[] {
        { 3, { 0, 2, 1, 3 } },
        { 0, { 1, 0, 2, 3 } },
        { 1, { 0, 1, 2, 3 } },
        { 2, { 0, 1, 2, 3 } },
        { 4, { 0, 2, 3, 1 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.index);
        Map map = Map::from_main_topic("m");
        std::vector<NodeId> kids;
        for (int i = 0; i < 4; ++i)
            kids.push_back(child(map, 0));
        EXPECT_TRUE(map.move_node(kids[1], Placement::Under { 0, c.index, std::nullopt }));
        std::vector<NodeId> expected;
        for (int k : c.expected)
            expected.push_back(kids[std::size_t(k)]);
        EXPECT_EQ(map.node(0).children, expected);
    }
}

// Had the node been detached first, the count would be one on the right and none on the left, and
// it would stay on the left. Counting it where it was gives a tie, which goes to the right.
TEST(MindmapMap, MoveNodeChoosesTheSideBeforeDetaching)
{
    Map map = Map::from_main_topic("m");
    NodeId right = child(map, 0, Side::Right);
    NodeId left = child(map, 0, Side::Left);
    NodeId deep = child(map, left);
    // Within the same parent the node still counts on its old side: one each, so Right.
    EXPECT_TRUE(map.move_node(left, Placement::Under { 0, std::nullopt, std::nullopt }));
    EXPECT_EQ(map.node(left).side, Side::Right);
    // A given side wins; the moved node keeps its subtree.
    EXPECT_TRUE(map.move_node(right, Placement::Under { 0, 0, Side::Left }));
    EXPECT_EQ(map.node(right).side, Side::Left);
    EXPECT_EQ(map.node(left).children, (std::vector<NodeId> { deep }));
    // Deeper down the side is the parent's, and the colour goes.
    EXPECT_TRUE(map.move_node(right, Placement::Under { deep, std::nullopt, Side::Left }));
    EXPECT_EQ(map.node(right).side, Side::Left);
    // The node got a colour when it was attached below the main topic and loses it here, since
    // only nodes directly below a root have one.
    EXPECT_FALSE(map.node(right).color);
    expect_consistent(map);
}

TEST(MindmapMap, MoveNodeFreeMakesAFloatingTopicAtTheEnd)
{
    Map map = Map::from_main_topic("m");
    NodeId f = floating(map, 1, 1);
    NodeId g = floating(map, 2, 2);
    NodeId a = child(map, 0);
    NodeId a1 = child(map, a);
    // Moving a topic that already floats takes its old entry out of roots and adds a new one with
    // the new position, so f changes places with g.
    EXPECT_TRUE(map.move_node(f, Placement::Free { 30, 40 }));
    EXPECT_EQ(map.roots, (std::vector<RootTopic> { { 0, 0, 0 }, { 2, 2, g }, { 30, 40, f } }));
    EXPECT_TRUE(map.move_node(a, Placement::Free { -1, -2 }));
    EXPECT_EQ(map.roots.back(), (RootTopic { -1, -2, a }));
    // The former child has no parent now and the main topic has no child. Since a is a root, a1
    // directly below it becomes a branch of its own.
    EXPECT_FALSE(map.node(a).parent);
    EXPECT_TRUE(map.node(0).children.empty());
    EXPECT_EQ(map.branch_of(a1), a1);
    // A floating topic can be moved under a node again.
    EXPECT_TRUE(map.move_node(g, Placement::Under { a1, std::nullopt, std::nullopt }));
    // The roots were the main topic, g, f and a. g left the list when it was moved under a1, so
    // three remain.
    EXPECT_EQ(map.roots.size(), 3u);
    expect_consistent(map);
}

TEST(MindmapMap, WalksAndSelectionsGoDepthFirst)
{
    Map map = Map::from_main_topic("m");
    NodeId a = child(map, 0);
    NodeId a1 = child(map, a);
    NodeId a11 = child(map, a1);
    NodeId b = child(map, 0);
    NodeId f = floating(map);
    NodeId f1 = child(map, f);
    EXPECT_EQ(in_order(map), (std::vector<NodeId> { 0, a, a1, a11, b, f, f1 }));
    EXPECT_EQ(map.find_by_key(map.node(f1).key), f1);
    EXPECT_EQ(map.find_by_key(mindmap::NodeKey { 1ull << 41 }), std::nullopt);

    // The result follows the order of the walk, not of the argument, and leaves out a node that
    // has a selected ancestor. Here a11 lies below a and is dropped, so an action on the selection
    // does not meet the same subtree twice.
    EXPECT_EQ(map.nodes_in_order({ f1, a11, a, b }), (std::vector<NodeId> { a, b, f1 }));
    EXPECT_EQ(map.nodes_in_order({ a1, a11, f }), (std::vector<NodeId> { a1, f }));
    EXPECT_EQ(map.nodes_in_order({}), std::vector<NodeId> {});

    // A live node outside the tree is in no walk.
    NodeId loose = map.add_node("loose", Side::Right);
    // find_by_key finds only nodes that a walk reaches, unlike holder_of, which also knows the key
    // of a node that is not attached.
    EXPECT_EQ(map.find_by_key(map.node(loose).key), std::nullopt);
    EXPECT_EQ(map.nodes_in_order({ loose }), std::vector<NodeId> {});
}

// A chain of 200,000 nodes, each the only child of the one before. Code that called itself once
// per level could run out of stack here, so the lookup from the top, the climb from the bottom and
// the removal of the whole chain have to work in loops.
TEST(MindmapMap, DeepMapsNeedNoDeepStack)
{
    Map map = Map::from_main_topic("m");
    NodeId at = 0;
    for (int i = 0; i < 200'000; ++i)
        at = child(map, at);
    EXPECT_EQ(map.find_by_key(map.node(at).key), at);
    EXPECT_EQ(map.branch_of(at), 1u);
    EXPECT_EQ(map.remove_node(1), 0u);
    EXPECT_EQ(map.node(0).children.size(), 0u);
}

// Everything a node holds, roots, connections and styles, keys included, so
// that two maps compare whole.
std::string contents(Map const& map)
{
    std::string out = std::to_string(int(map.lines)) + std::to_string(int(map.shape)) + "|";
    for (NodeId id = 0; id < map.slot_count(); ++id) {
        if (!map.is_live(id))
            continue;
        auto const& n = map.node(id);
        // A node without a parent is written with 999, far above the few slots of the maps
        // compared here, so it cannot be mistaken for a real parent.
        out += std::to_string(id) + ":" + n.text + "/" + n.key.to_text() + "/" + std::to_string(n.parent.value_or(999));
        for (NodeId c : n.children)
            out += "," + std::to_string(c);
        out += n.bold ? "b" : "";
        out += n.note.value_or("") + ";";
        // Looks each key up again. If a swap brought back the nodes but not the key lookup, the
        // marker would appear in one string and the comparison would fail.
        if (map.holder_of(n.key) != id)
            out += "KEY!";
    }
    for (auto const& r : map.roots)
        out += "r" + std::to_string(r.node) + "@" + std::to_string(r.x);
    for (auto const& c : map.connections)
        out += "c" + std::to_string(c.from) + ">" + std::to_string(c.to);
    return out;
}

TEST(MindmapMap, RecordedChangesSwapBackAndForth)
{
    Map map = Map::from_main_topic("Main");
    NodeId a = child(map, map.main_topic());
    NodeId a1 = child(map, a);
    NodeId b = child(map, map.main_topic(), Side::Left);
    // The link to b is there so that removing b changes the connections too, and the swap has to
    // bring them back.
    map.connections.push_back({ a1, b });
    std::string before = contents(map);

    map.start_recording();
    map.start_recording(); // a second start changes nothing
    map.node(a).text = "renamed";
    map.remove_node(b);
    NodeId added = child(map, a1);
    map.set_key(a1, mindmap::NodeKey { 12345 });
    floating(map, 40, 50);
    map.lines = LineStyle::Angled;
    std::string after = contents(map);
    auto changes = map.stop_recording();
    EXPECT_FALSE(map.recording());
    // Only the touched slots: A, A1, B, the main topic that B left, and the two new ones.
    EXPECT_EQ(changes.nodes.size(), 6u);

    // The swap exchanges the map's state with the recorded one, so the same object serves both
    // ways: the first call undoes and leaves the later state in changes, and the second call
    // restores that state.
    map.swap_changes(changes);
    EXPECT_EQ(contents(map), before);
    EXPECT_EQ(map.slot_count(), 4u); // the added slots went
    // The key given during the recording must have no holder after undoing, or it would still be
    // refused to other nodes.
    EXPECT_FALSE(map.holder_of(mindmap::NodeKey { 12345 }));
    map.swap_changes(changes);
    EXPECT_EQ(contents(map), after);
    EXPECT_TRUE(map.is_live(added));

    // Nothing changed: nothing to keep.
    map.start_recording();
    (void)map.node(a); // written to, in principle, but left as it was
    auto none = map.stop_recording();
    EXPECT_TRUE(none.nodes.empty());
    // Roots and connections are present in the result only if they changed, so both are missing
    // here.
    EXPECT_FALSE(none.roots || none.connections);

    // A copy does not record; a moved map goes on recording.
    map.start_recording();
    Map copy = map;
    EXPECT_FALSE(copy.recording());
    Map moved = std::move(map);
    EXPECT_TRUE(moved.recording());
}

TEST(MindmapMapDeathTest, BrokenPreconditionsAreFatal)
{
    Map map = Map::from_main_topic("m");
    NodeId a = child(map, 0);
    map.remove_node(a);
    // EXPECT_DEATH runs its statement in a separate process, so the map here is unharmed and can
    // be used for the next check. The text must match what the dying process prints.
    EXPECT_DEATH(map.text_of(a), "node must exist");
    NodeId b = map.add_node("b", Side::Right);
    EXPECT_DEATH(map.attach(b, a, std::nullopt, Side::Right), "parent must exist");
}

}
