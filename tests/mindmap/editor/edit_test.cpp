/*
 * Runs a table of message sequences through the editor and compares the whole map, written as file
 * text, with an expected text. A step is a function that makes its message from the fixture just
 * before it is sent, so that rows can name nodes by their text. Every sequence must come to
 * exactly one undo step: the test then undoes once and expects the starting map, and redoes once
 * and expects the result again. Selecting, typing and committing may therefore leave no steps of
 * their own.
 */
#include "editor_fixture.hpp"
#include "mindmap/editor/message.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using command::Command;
using command::Kind;
using mindmap::editor::MapEditor;
using mindmap::editor::MapMessage;
using mindmap::NodeId;
using test::EditorFixture;

using Step = std::function<MapMessage(EditorFixture const&)>;

// A bare command needs no ids, so the fixture goes unused; the parameter is there to fit Step.
Step command(Kind kind)
{
    return [kind](EditorFixture const&) { return MapMessage { MapMessage::Command { Command::of(kind) } }; };
}

// Acts on the selected connection, so it belongs after select_connection in a row.
Step arrowheads(map_style::Heads heads)
{
    return [heads](EditorFixture const&) { return MapMessage { MapMessage::Command { Command::arrowheads(heads) } }; };
}

// Sends the ids in the order written. The row that connects two nodes gives B, then F, and expects
// the connection to run from B to F.
Step select(std::vector<char const*> texts)
{
    // The texts are captured by value because the step runs after select has returned. The vector
    // holds bare pointers, which suits string literals, as they last as long as the program.
    return [texts](EditorFixture const& f) {
        std::vector<NodeId> ids;
        for (auto* text : texts)
            ids.push_back(f.id_of(text));
        return MapMessage { MapMessage::Canvas { { mindmap::editor::MapCanvasEvent::SelectNodes { ids, false } } } };
    };
}

// Names the ends in the order the connection is drawn, A1 to C in this map. With a connection
// selected, Delete removes it and leaves both nodes.
Step select_connection(char const* from, char const* to)
{
    return [from, to](EditorFixture const& f) {
        return MapMessage { MapMessage::Canvas { { mindmap::editor::MapCanvasEvent::SelectConnection { f.id_of(from), f.id_of(to) } } } };
    };
}

// Needs a rename in progress. AddChild and AddSibling open one, so the rows send no rename command
// before it.
Step type(char const* text)
{
    return [text](EditorFixture const&) { return MapMessage { MapMessage::RenameText { text } }; };
}

// Ends the rename. Adding, typing and committing together must count as one step.
Step commit()
{
    return [](EditorFixture const&) { return MapMessage { MapMessage::CommitRename {} }; };
}

// Pastes under the selected node, with the indent giving the level: with B selected, one and three
// become children of B, and two a child of one.
Step paste(char const* text)
{
    return [text](EditorFixture const&) { return MapMessage { MapMessage::Paste { std::string(text) } }; };
}

// Main with A (right, children A1 and A2), B (left) and C (right); a floating
// topic F; a connection from A1 to C.
constexpr std::string_view MAP = R"({"version":1,"nodes":[
{"id":"00000001","text":"Main"},
{"id":"00000002","parent":"00000001","text":"A","side":"right","color":0},
{"id":"00000003","parent":"00000002","text":"A1","connections":[{"to":"00000006"}]},
{"id":"00000004","parent":"00000002","text":"A2"},
{"id":"00000005","parent":"00000001","text":"B","side":"left","color":1},
{"id":"00000006","parent":"00000001","text":"C","side":"right","color":2},
{"id":"00000007","text":"F","x":300,"y":200}
]})";

struct Case {
    // Shown with a failure, as all rows go through the same checks.
    char const* name;
    // Sent in order to one fixture, so what one step selects is there for the next.
    std::vector<Step> steps;
    char const* after; // the map file's text, keys named in the order they appear
};

// Each row: its messages, the map after them; then undo gives the fixture's
// map back, and redo the map after the messages again.
TEST(MapEditOperations, MessageSequences)
{
    // Names follow first appearance, and a connection's target counts: A1 points to C before C's
    // own line, so C is n4 and A2 n5. In rows where that connection is gone, A2 is n4 instead.
    // Colours appear only in the rows that delete A, where B and C are written with the 1 and 2
    // they had, so they do not change colour when a sibling goes. A new row must follow both
    // habits, as the text is compared exactly.
    Case const cases[] = {
        { "add a child and name it", { select({ "A" }), command(Kind::AddChild), type("A3"), commit() }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n2","text":"A3"},
{"id":"n7","parent":"n1","text":"B","side":"left"},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n8","text":"F","x":300,"y":200}
]}
)" },
        { "add a sibling after a node", { select({ "A1" }), command(Kind::AddSibling), type("new"), commit() }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"new"},
{"id":"n6","parent":"n2","text":"A2"},
{"id":"n7","parent":"n1","text":"B","side":"left"},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n8","text":"F","x":300,"y":200}
]}
)" },
        { "delete a subtree", { select({ "A" }), command(Kind::Delete) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"B","side":"left","color":1},
{"id":"n3","parent":"n1","text":"C","side":"right","color":2},
{"id":"n4","text":"F","x":300,"y":200}
]}
)" },
        { "delete a node with its selected child", { select({ "A", "A1" }), command(Kind::Delete) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"B","side":"left","color":1},
{"id":"n3","parent":"n1","text":"C","side":"right","color":2},
{"id":"n4","text":"F","x":300,"y":200}
]}
)" },
        { "select all and delete", { command(Kind::SelectAll), command(Kind::Delete) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n1","text":"B","side":"left"},
{"id":"n4","parent":"n1","text":"C","side":"right"}
]}
)" },
        { "bold a mixed selection", { select({ "A", "B" }), command(Kind::ToggleBold) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right","bold":true},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n1","text":"B","side":"left","bold":true},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
        { "connect two nodes", { select({ "B", "F" }), command(Kind::Connect) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n1","text":"B","side":"left","connections":[{"to":"n7"}]},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
        { "reverse a clicked connection", { select_connection("A1", "C"), command(Kind::ReverseConnection) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1"},
{"id":"n4","parent":"n2","text":"A2"},
{"id":"n5","parent":"n1","text":"B","side":"left"},
{"id":"n6","parent":"n1","text":"C","side":"right","connections":[{"to":"n3"}]},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
        { "no arrowheads", { select_connection("A1", "C"), arrowheads(map_style::Heads::None) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4","heads":"none"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n1","text":"B","side":"left"},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
        { "delete a clicked connection", { select_connection("A1", "C"), command(Kind::Delete) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1"},
{"id":"n4","parent":"n2","text":"A2"},
{"id":"n5","parent":"n1","text":"B","side":"left"},
{"id":"n6","parent":"n1","text":"C","side":"right"},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
        { "remove the connections of a node", { select({ "C" }), command(Kind::RemoveConnections) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1"},
{"id":"n4","parent":"n2","text":"A2"},
{"id":"n5","parent":"n1","text":"B","side":"left"},
{"id":"n6","parent":"n1","text":"C","side":"right"},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
        { "paste an outline", { select({ "B" }), paste("- one\n  - two\n- three") }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n1","text":"B","side":"left"},
{"id":"n7","parent":"n6","text":"one"},
{"id":"n8","parent":"n7","text":"two"},
{"id":"n9","parent":"n6","text":"three"},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n10","text":"F","x":300,"y":200}
]}
)" },
        { "cut a node", { select({ "C" }), command(Kind::Cut) }, R"({"version":1,"nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1"},
{"id":"n4","parent":"n2","text":"A2"},
{"id":"n5","parent":"n1","text":"B","side":"left"},
{"id":"n6","text":"F","x":300,"y":200}
]}
)" },
        { "node shape", { [](EditorFixture const&) { return MapMessage { MapMessage::Command { Command::map_node_shape(map_style::NodeShape::Pill) } }; } }, R"({"version":1,"shape":"pill","nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n1","text":"B","side":"left"},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
        { "line style", { [](EditorFixture const&) { return MapMessage { MapMessage::Command { Command::map_lines(map_style::LineStyle::Angled) } }; } }, R"({"version":1,"lines":"angled","nodes":[
{"id":"n1","text":"Main"},
{"id":"n2","parent":"n1","text":"A","side":"right"},
{"id":"n3","parent":"n2","text":"A1","connections":[{"to":"n4"}]},
{"id":"n5","parent":"n2","text":"A2"},
{"id":"n6","parent":"n1","text":"B","side":"left"},
{"id":"n4","parent":"n1","text":"C","side":"right"},
{"id":"n7","text":"F","x":300,"y":200}
]}
)" },
    };
    // Not MAP as it stands: reading it and writing it out gives it the same key names and layout
    // as the text it is compared with after undo.
    std::string const before = test::file_text(test::read_fixture(MAP));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh map with an empty history, which the count of one step
        // below relies on.
        EditorFixture f(MAP);
        for (auto const& step : c.steps)
            (void)f.editor.update(step(f));
        // Kept as a string, because undo is about to change the map and redo is compared with
        // this.
        std::string after = f.text();
        EXPECT_EQ(after, c.after);
        // With two steps, the single undo below would stop halfway; with none, it would have
        // nothing to take back.
        EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
        (void)f.editor.update(command(Kind::Undo)(f));
        // The whole text is compared, so what went along with a node must return too: undoing the
        // cut of C has to restore the connection from A1.
        EXPECT_EQ(f.text(), before);
        (void)f.editor.update(command(Kind::Redo)(f));
        // Compared with what the sequence gave, not with the row's text, so a row that already
        // failed above does not fail here for the same reason.
        EXPECT_EQ(f.text(), after);
    }
}

}
