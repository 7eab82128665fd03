/*
 * Drives a map editor through its messages, and here and there its methods, and checks what the
 * user would notice: focus, selection, notices, picker rows, the place of new nodes and the number
 * of undo steps. The tests build their own fixtures, mostly from the text of a small map, look
 * nodes up by their text with id_of, and set focus or selection first, since the commands act on
 * those. What update returns is at most checked for being none and otherwise dropped, so the
 * answers to a save are sent in by the test itself.
 */
#include "editor_fixture.hpp"
#include "mindmap/editor/message.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using command::Command;
using command::Direction;
using command::Kind;
using map_style::Heads;
using mindmap::editor::MapMessage;
using mindmap::NodeId;
using mindmap::editor::PickerEvent;
using mindmap::editor::PickerKey;
using test::EditorFixture;

// Serves commands that need nothing but their kind. Those that carry a value, such as map_lines,
// are built where they are used.
MapMessage run(Kind kind) { return { MapMessage::Command { Command::of(kind) } }; }

TEST(MapCommands, AddChildWithNothingFocusedAddsToTheMainTopic)
{
    // Focus and selection are both emptied, so the command has no node to hang the child on and
    // must fall back to the main topic.
    EditorFixture f(test::SMALL_MAP);
    f.editor.focused.reset();
    f.editor.selected.clear();
    EXPECT_FALSE(f.editor.update(run(Kind::AddChild)).is_none());
    // The new node is open for renaming, and rename->node is how the test finds it, having given
    // it no text to look up. An assert, because the lines below read through rename.
    ASSERT_TRUE(f.editor.rename);
    EXPECT_EQ(f.editor.map.parent_of(f.editor.rename->node), f.editor.map.main_topic());
    EXPECT_EQ(f.editor.map.node(f.editor.rename->node).side, map_style::Side::Left); // two right, one left

    // With no edit to take back, Undo has nothing to do and gives none.
    EXPECT_TRUE(EditorFixture().editor.update(run(Kind::Undo)).is_none());
    EditorFixture g;
    // Unlike AddChild, Rename does not fall back to the main topic when nothing is focused.
    g.editor.focused.reset();
    EXPECT_TRUE(g.editor.update(run(Kind::Rename)).is_none());
    EXPECT_FALSE(g.editor.rename);
}

TEST(MapCommands, SameStyleRecordsNothing)
{
    // Both styles are set to the value the map already holds, so nothing changes and there must be
    // no empty step for Undo to stop at.
    EditorFixture f(test::SMALL_MAP);
    (void)f.editor.update({ MapMessage::Command { Command::map_lines(f.editor.map.lines) } });
    (void)f.editor.update({ MapMessage::Command { Command::map_node_shape(f.editor.map.shape) } });
    EXPECT_TRUE(f.editor.history.undo_steps().empty());
}

// Left and Right are directions on the canvas, not parent and child: Right goes from A to its
// child, but from B, which is on the left, to its parent. Up and Down move among siblings on the
// same side. A move with nowhere to go stays put.
TEST(MapCommands, Navigation)
{
    struct Case {
        char const* from; // nullptr: nothing focused
        Direction direction;
        char const* to;
    };
    // Main: A (right: A1, A2), B (left), C (right).
    Case const cases[] = {
        { "A", Direction::Right, "A1" },
        { "A", Direction::Left, "Main" },
        { "Main", Direction::Right, "A" },
        { "Main", Direction::Left, "B" },
        { "B", Direction::Right, "Main" },
        { "B", Direction::Left, "B" }, // no children
        { "A", Direction::Down, "C" }, // skips B on the other side
        { "C", Direction::Down, "C" }, // no wrapping
        { "C", Direction::Up, "A" },
        { "A2", Direction::Up, "A1" },
        { "Main", Direction::Up, "Main" },
        { nullptr, Direction::Down, "Main" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.from ? c.from : "none") + " " + std::to_string(int(c.direction)));
        // A new fixture for each row, so that one row's focus does not carry into the next.
        EditorFixture f(test::SMALL_MAP);
        if (c.from)
            f.editor.select_only(f.id_of(c.from));
        else
            f.editor.focused.reset();
        (void)f.editor.update({ MapMessage::Navigate { c.direction } });
        // Focus and selection must move together; a node left selected behind the focus could be
        // caught by the next command.
        EXPECT_EQ(f.editor.focused, f.id_of(c.to));
        EXPECT_EQ(f.editor.selected, std::set<NodeId> { f.id_of(c.to) });
    }
}

TEST(MapCommands, SaveAnswers)
{
    // The save is asked for, but the test sends each FileResult itself, which lets it choose the
    // order and contents of the answers.
    EditorFixture f(test::SMALL_MAP);
    f.editor.path = "/n/Plans.tovra";
    (void)f.editor.save_request(mindmap::editor::SaveMode::Save, false);
    (void)f.editor.update({ MapMessage::FileResult { f.editor.document_id + 1000, mindmap::editor::SaveAnswer(std::monostate {}) } });
    EXPECT_TRUE(f.editor.saving); // another editor's answer

    // The first path is where the map landed, Plans 2, and the second the file it was meant for,
    // Plans. The notice below names both.
    mindmap::editor::SavedMap saved { "/n/Plans 2.tovra", mindmap::editor::Path("/n/Plans.tovra"), { 9, 0 }, 0 };
    (void)f.editor.update({ MapMessage::FileResult { f.editor.document_id, saved } });
    EXPECT_FALSE(f.editor.saving);
    EXPECT_EQ(f.editor.notice, "“Plans” was changed elsewhere, so your changes were saved to “Plans 2” beside it");
    // The editor moves over to the new file and takes its stamp. If it kept the old path, the next
    // save would go to the file that was changed elsewhere.
    EXPECT_EQ(f.editor.path, mindmap::editor::Path("/n/Plans 2.tovra"));
    EXPECT_EQ(f.editor.known, (mindmap::editor::FileStamp { 9, 0 }));
    EXPECT_FALSE(f.editor.has_unsaved_changes());

    (void)f.editor.update({ MapMessage::FileResult { f.editor.document_id, mindmap::MapFileError::newer(3) } });
    // Told under the save's headline, as every failure is.
    EXPECT_EQ(f.editor.notice, "Could not save the mind map\n" + mindmap::MapFileError::newer(3).message());
    (void)f.editor.update({ MapMessage::DismissNotice {} });
    // The notice is gone now, so the failure is sent again below to give the next successful save
    // something to clear.
    EXPECT_FALSE(f.editor.notice);

    // A failed save's notice goes with the next save that succeeds.
    (void)f.editor.update({ MapMessage::FileResult { f.editor.document_id, mindmap::MapFileError::newer(3) } });
    (void)f.editor.update({ MapMessage::FileResult { f.editor.document_id, mindmap::editor::SavedMap { "/n/Plans 2.tovra", std::nullopt, { 10, 0 }, 0 } } });
    EXPECT_FALSE(f.editor.notice);
}

TEST(MapCommands, ConnectPicker)
{
    EditorFixture f(test::SMALL_MAP);
    f.editor.camera.viewport_width = 800;
    f.editor.camera.viewport_height = 600;
    NodeId b = f.id_of("B");
    f.editor.select_only(b);
    // With one node selected, Connect opens the picker to ask for the other end. With several it
    // connects them at once, as ConnectSeveralToTheFocusedNode shows.
    EXPECT_FALSE(f.editor.update(run(Kind::Connect)).is_none());
    ASSERT_TRUE(f.editor.picker);
    EXPECT_EQ(f.editor.picker->list.rows.size(), 5u); // every named node but B
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::Query { "a1" } } } });
    // An exact name offers no new row.
    ASSERT_EQ(f.editor.picker->list.rows.size(), 1u);
    (void)f.editor.update({ MapMessage::PickerKey { PickerKey::Enter } });
    // Enter takes the one row left, connects B to it and closes the picker. The query a1 found A1,
    // so case does not matter to the match.
    EXPECT_FALSE(f.editor.picker);
    EXPECT_EQ(f.editor.map.connections, (std::vector<mindmap::Connection> { { b, f.id_of("A1"), Heads::One } }));

    // A new name: Enter on the "New Node" row makes a floating topic beside B, on
    // its outward side (B is on the left), where nothing stands.
    (void)f.editor.update(run(Kind::Connect));
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::Query { "  Later " } } } });
    auto rows = f.editor.picker->list.rows;
    // The row for a new name comes last, so its index is rows.size() - 1.
    ASSERT_EQ(rows.back().kind, fuzzy::FilterRow::Kind::Query);
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::ChooseRow { rows.size() - 1 } } } });
    // The lookup is for the name without the spaces typed around it, so they must be trimmed
    // before the topic is made.
    NodeId later = f.id_of("Later");
    EXPECT_EQ(f.editor.focused, later);
    // The first root is the main topic, the second the new floating one.
    ASSERT_EQ(f.editor.map.roots.size(), 2u);
    auto const& source = *f.editor.boxes.find(b);
    // A root's x and y are its middle: 120 left of B's left edge and 72 above B's middle, as y
    // grows downwards. With B at x 300, y 200 and 40 high, that gives 180 and 148.
    EXPECT_EQ(f.editor.map.roots[1].x, source.x - 120);
    EXPECT_EQ(f.editor.map.roots[1].y, source.y + source.height * 0.5f - 72);
    EXPECT_EQ(f.editor.map.connections.back(), (mindmap::Connection { b, later, Heads::One }));
    // One step for each trip through the picker, so the new topic and its connection are undone
    // together.
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);

    // Escape closes; up and down stay inside the rows.
    f.editor.select_only(b);
    (void)f.editor.update(run(Kind::Connect));
    (void)f.editor.update({ MapMessage::PickerKey { PickerKey::Up } });
    // The first row is already selected, so Up has nowhere to go.
    EXPECT_EQ(f.editor.picker->list.selected, 0u);
    for (int i = 0; i < 10; ++i)
        (void)f.editor.update({ MapMessage::PickerKey { PickerKey::Down } });
    // Ten presses are more than there are rows: the map now has seven named nodes, and B itself is
    // not offered.
    EXPECT_EQ(f.editor.picker->list.selected, f.editor.picker->list.rows.size() - 1);
    (void)f.editor.update({ MapMessage::PickerKey { PickerKey::Other } });
    EXPECT_FALSE(f.editor.picker);
}

// Plan: Budget (right: Rent, Food), Website (right), Blog post (left: Outline, Images,
// Draft, Edit, Publish, Share), and the floating Ideas beyond Website.
constexpr std::string_view PLAN_MAP = R"({"version":1,"nodes":[
{"id":"00000001","text":"Plan"},
{"id":"00000002","parent":"00000001","text":"Budget","side":"right"},
{"id":"00000003","parent":"00000002","text":"Rent"},
{"id":"00000004","parent":"00000002","text":"Food and drink for the team"},
{"id":"00000005","parent":"00000001","text":"Website","side":"right"},
{"id":"00000006","parent":"00000001","text":"Blog post","side":"left"},
{"id":"00000007","parent":"00000006","text":"Outline"},
{"id":"00000008","parent":"00000006","text":"Images"},
{"id":"0000000a","parent":"00000006","text":"Draft"},
{"id":"0000000b","parent":"00000006","text":"Edit"},
{"id":"0000000c","parent":"00000006","text":"Publish"},
{"id":"0000000d","parent":"00000006","text":"Share"},
{"id":"00000009","text":"Ideas","x":420,"y":40}
]})";

// A topic made from the connect picker stands on its source's outward side, clear of
// every node: moved on past the source's own children and whatever else is there.
TEST(MapCommands, ANewTopicFromThePickerCoversNoNode)
{
    struct Case {
        char const* source;
        // Which side is outward. Outline has it from its parent, Blog post; the main topic Plan
        // and the floating Ideas both use the right.
        bool left;
        bool moved_on; // past Blog post's own children; past Food, from Website
    } const cases[] = {
        { "Blog post", true, true },
        { "Outline", true, false },
        { "Budget", false, false },
        { "Rent", false, false },
        { "Website", false, true },
        { "Plan", false, false },
        { "Ideas", false, false },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.source);
        EditorFixture f(PLAN_MAP);
        NodeId const source = f.id_of(c.source);
        f.editor.select_only(source);
        (void)f.editor.update(run(Kind::Connect));
        (void)f.editor.update({ MapMessage::Picker { { PickerEvent::Query { "Risks" } } } });
        (void)f.editor.update({ MapMessage::PickerKey { PickerKey::Enter } });
        // No node was called Risks, so Enter took the row for a new topic, and finding it by name
        // shows that it was made.
        NodeId const topic = f.id_of("Risks");
        auto const& boxes = f.editor.boxes;
        auto const* made = boxes.find(topic);
        auto const* from = boxes.find(source);
        // Everything below reads through these pointers, so a missing box ends the test here.
        ASSERT_TRUE(made && from);
        if (c.left)
            EXPECT_LE(made->right(), from->x) << "not on the left of its source";
        else
            EXPECT_GE(made->x, from->right()) << "not on the right of its source";
        // The height is the same for the rows that moved on, so room is sought outwards only, not
        // up or down.
        EXPECT_EQ(made->y + made->height * 0.5f, from->y + from->height * 0.5f - 72);
        // Its middle 120 out from the source's outward edge, or further when that is taken.
        float const out = c.left ? from->x - (made->x + made->width * 0.5f) : made->x + made->width * 0.5f - from->right();
        // The distance is taken to the topic's middle, so it does not depend on how wide the text
        // makes the box. On the left, a source edge at 500 and a box from 340 to 420 give 500 -
        // 380 = 120.
        if (c.moved_on)
            EXPECT_GT(out, 120);
        else
            EXPECT_EQ(out, 120);
        // Node ids serve as indexes into the boxes, and a slot may be empty. The source is not
        // skipped, so the topic may not cover it either.
        for (NodeId id = 0; id < boxes.boxes.size(); ++id) {
            auto const& other = boxes.boxes[id];
            if (!other || id == topic)
                continue;
            // Boxes overlap when they do so both across and down. The comparisons are strict, so
            // boxes that only touch pass.
            bool const overlaps = other->x < made->right() && made->x < other->right() && other->y < made->bottom() && made->y < other->bottom();
            EXPECT_FALSE(overlaps) << "over " << f.editor.map.node(id).text;
        }
    }
}

TEST(MapCommands, LinkPicker)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    // Each entry holds a name and the same name in lower case.
    auto entries = std::make_shared<std::vector<fuzzy::FilterEntry>>(
        std::vector<fuzzy::FilterEntry> { { "Ideas", "ideas" }, { "Plans", "plans" } });
    // Goes in step with entries: the link at an index belongs to the entry at that index, so both
    // lists must keep the same length and order.
    auto links = std::make_shared<std::vector<std::string>>(std::vector<std::string> { "Ideas", "work/Plans" });
    EXPECT_FALSE(f.editor.open_link_picker(a, entries, links).is_none());
    // A click past the last row changes nothing.
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::ChooseRow { 2 } } } });
    // Rows 0 and 1 exist, so row 2 is ignored and the picker stays open for the query below.
    ASSERT_TRUE(f.editor.picker);
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::Query { "plans" } } } });
    (void)f.editor.update({ MapMessage::PickerKey { PickerKey::Enter } });
    // The node gets the link at the chosen entry's index, not the label Plans or the typed query.
    EXPECT_EQ(f.editor.map.node(a).note, "work/Plans");

    (void)f.editor.open_link_picker(a, entries, links);
    (void)f.editor.update({ MapMessage::Picker { { PickerEvent::Query { "Journal" } } } });
    (void)f.editor.update({ MapMessage::PickerKey { PickerKey::Enter } });
    EXPECT_EQ(f.editor.map.node(a).note, "Journal"); // a note that need not exist yet
    // One step for each note set; the ignored click added none.
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);
}

TEST(MapCommands, ConnectionCommandsApply)
{
    EditorFixture f(test::SMALL_MAP);
    // The small map has no connections to begin with.
    EXPECT_FALSE(f.editor.connection_commands_apply());
    NodeId a1 = f.id_of("A1"), c = f.id_of("C");
    f.editor.connect_to({ a1 }, c);
    EXPECT_FALSE(f.editor.connection_commands_apply()); // the main topic is selected
    // C is the target of the connection, not its start: an incoming one counts too.
    f.editor.select_only(c);
    EXPECT_TRUE(f.editor.connection_commands_apply());
    (void)f.editor.update({ MapMessage::Canvas { { mindmap::editor::MapCanvasEvent::SelectConnection { c, a1 } } } });
    // The ends were named the other way round from how the connection was made, A1 to C, and the
    // commands still apply.
    EXPECT_TRUE(f.editor.connection_commands_apply());
}

TEST(MapEditOperations, DeleteEdgeCases)
{
    struct Case {
        char const* name;
        std::vector<char const*> selected;
        char const* next; // nullptr: nothing removed, selection kept
    };
    // The next node is the neighbour in map order, whatever its side: removing A on the right
    // selects B on the left, where Down in the Navigation test skips to C.
    Case const cases[] = {
        { "next sibling", { "A1" }, "A2" },
        { "last child goes to its previous sibling", { "A2" }, "A1" },
        { "a node with its child: the subtree once", { "A", "A1" }, "B" },
        { "the main topic with a child removes nothing", { "Main", "A" }, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(test::SMALL_MAP);
        std::set<NodeId> ids;
        for (auto* text : c.selected)
            ids.insert(f.id_of(text));
        f.editor.selected = ids;
        // The lowest id of the set, so the focused node is one of the selected ones.
        f.editor.focused = *ids.begin();
        std::string before = f.text();
        (void)f.editor.update(run(Kind::Delete));
        if (!c.next) {
            // A is covered by the main topic's subtree, which cannot go, so it stays as well. A
            // refused delete must leave no trace in the map, the selection or the history.
            EXPECT_EQ(f.text(), before);
            EXPECT_EQ(f.editor.selected, ids);
            EXPECT_TRUE(f.editor.history.undo_steps().empty());
            continue;
        }
        EXPECT_EQ(f.editor.selected, std::set<NodeId> { f.id_of(c.next) });
        EXPECT_EQ(f.editor.focused, f.id_of(c.next));
    }

    // A map for what the small one lacks: an only child, A1, and a floating topic, F.
    EditorFixture only(R"({"version":1,"nodes":[{"id":"00000001","text":"Main"},
{"id":"00000002","parent":"00000001","text":"A","side":"right"},{"id":"00000003","parent":"00000002","text":"A1"},
{"id":"00000004","text":"F","x":10,"y":10}]})");
    only.editor.select_only(only.id_of("A1"));
    (void)only.editor.update(run(Kind::Delete));
    EXPECT_EQ(only.editor.focused, only.id_of("A")); // an only child selects its parent
    only.editor.select_only(only.id_of("F"));
    (void)only.editor.update(run(Kind::Delete));
    EXPECT_EQ(only.editor.focused, only.editor.map.main_topic()); // a floating topic selects the main topic
    (void)only.editor.update(run(Kind::SelectAll));
    (void)only.editor.update(run(Kind::Delete));
    // The main topic is among the selected nodes and stands for its whole subtree, so A stays.
    EXPECT_TRUE(only.editor.map.is_live(only.id_of("A")));
}

TEST(MapEditOperations, AddSiblingOfTheMainTopicGoesToTheFewerSide)
{
    // Nothing is selected by hand: the fixture opens on the main topic. It can have no sibling, so
    // the command gives it a child instead, on the left, where there is one node against two.
    EditorFixture f(test::SMALL_MAP);
    (void)f.editor.update(run(Kind::AddSibling));
    EXPECT_EQ(f.editor.map.parent_of(f.editor.rename->node), f.editor.map.main_topic());
    EXPECT_EQ(f.editor.map.node(f.editor.rename->node).side, map_style::Side::Left);
    EditorFixture g;
    (void)g.editor.update(run(Kind::AddSibling));
    EXPECT_EQ(g.editor.map.node(g.editor.rename->node).side, map_style::Side::Right); // a tie
}

TEST(MapEditOperations, BoldTogglesTheWholeSelection)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A"), b = f.id_of("B");
    // Set straight in the map, past the history, so that the steps counted below come from the
    // commands alone.
    f.editor.map.node(a).bold = true;
    f.editor.selected = { a, b };
    (void)f.editor.update(run(Kind::ToggleBold));
    // A mixed selection first becomes bold throughout; only then does the next toggle turn it off.
    EXPECT_TRUE(f.editor.map.node(a).bold && f.editor.map.node(b).bold);
    (void)f.editor.update(run(Kind::ToggleBold));
    EXPECT_FALSE(f.editor.map.node(a).bold || f.editor.map.node(b).bold);
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);

    // During a rename it joins the rename's step.
    (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
    (void)f.editor.update(run(Kind::ToggleBold));
    EXPECT_TRUE(f.editor.map.node(a).bold);
    // The bold shows at once, but its step waits for the rename to be committed, which takes the
    // count from 2 to 3.
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);
    (void)f.editor.update({ MapMessage::CommitRename {} });
    EXPECT_EQ(f.editor.history.undo_steps().size(), 3u);
}

// Nodes 1 to 9 under the main topic; connections drawn per case.
std::string nine_nodes()
{
    std::string text = R"({"version":1,"nodes":[{"id":"00000000","text":"Main"})";
    // One digit completes an id of eight characters, like those in the other maps; 10 would make
    // nine. The doubled braces are fmt's way to write a literal one.
    for (int i = 1; i <= 9; ++i)
        text += fmt::format(R"(,{{"id":"0000000{}","parent":"00000000","text":"{}","side":"right"}})", i, i);
    return text + "]}";
}

TEST(MapEditOperations, ConnectSeveralToTheFocusedNode)
{
    EditorFixture f(nine_nodes());
    NodeId n4 = f.id_of("4"), n7 = f.id_of("7"), n9 = f.id_of("9");
    f.editor.selected = { n4, n7, n9 };
    // The focused node is the target, and the rest of the selection are the sources: 4 to 9 and 7
    // to 9.
    f.editor.focused = n9;
    (void)f.editor.update(run(Kind::Connect));
    EXPECT_EQ(f.editor.map.connections, (std::vector<mindmap::Connection> { { n4, n9, Heads::One }, { n7, n9, Heads::One } }));
    (void)f.editor.update(run(Kind::Connect));
    // Both connections exist by now, so the second Connect records no step.
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);

    EditorFixture g(nine_nodes());
    g.editor.connect_to({ g.id_of("9") }, g.id_of("4"));
    g.editor.connect_to({ g.id_of("4") }, g.id_of("9"));
    // Drawing 4 to 9 over an existing 9 to 4 adds no second connection: the first keeps its
    // direction and gets both arrowheads.
    EXPECT_EQ(g.editor.map.connections, (std::vector<mindmap::Connection> { { g.id_of("9"), g.id_of("4"), Heads::Both } }));
}

TEST(MapEditOperations, FollowWalksOnThroughTheConnections)
{
    EditorFixture f(nine_nodes());
    NodeId a = f.id_of("1"), p = f.id_of("2"), q = f.id_of("3"), r = f.id_of("4"), s = f.id_of("5");
    // Neighbours count in either direction and in the order of this list, so node 1 has 2, 3 and
    // 4, and node 2 has 1 and 5.
    f.editor.map.connections = { { a, p }, { q, a }, { a, r }, { p, s } };
    f.editor.select_only(a);
    (void)f.editor.update(run(Kind::FollowConnection));
    // With no earlier follow to go on from, the walk begins at the first neighbour.
    EXPECT_EQ(f.editor.focused, p);
    (void)f.editor.update(run(Kind::FollowConnection)); // P's neighbours: A, S; after A comes S
    EXPECT_EQ(f.editor.focused, s);
    f.editor.select_only(a);
    // Holds where the last follow came from and where it arrived. Having come to 1 from 3, the
    // next neighbour after 3 is 4.
    f.editor.last_follow = { q, a };
    (void)f.editor.update(run(Kind::FollowConnection));
    EXPECT_EQ(f.editor.focused, r);
    f.editor.last_follow = { r, a };
    f.editor.select_only(a);
    (void)f.editor.update(run(Kind::FollowConnection));
    EXPECT_EQ(f.editor.focused, p); // wraps
}

TEST(MapEditOperations, RemovingNoteLinksIsOneStep)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A"), b = f.id_of("B");
    f.editor.set_note_links({ a, b }, std::string("Ideas"));
    f.editor.set_note_links({ a, b }, std::string("Ideas")); // already so: no step
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
    // C has no note, so the selection includes a node with nothing to remove.
    f.editor.selected = { a, b, f.id_of("C") };
    (void)f.editor.update(run(Kind::RemoveNoteLink));
    EXPECT_FALSE(f.editor.map.node(a).note || f.editor.map.node(b).note);
    // One step covers both removed notes. The command below finds none left and adds nothing.
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);
    (void)f.editor.update(run(Kind::RemoveNoteLink));
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);
}

}
