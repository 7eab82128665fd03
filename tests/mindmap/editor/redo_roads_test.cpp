// Redo gives back exactly what the last undo took, or nothing: with an earlier paste
// undone and waiting on the redo stack, whatever the next undo takes (a step, a rename
// being typed, lines pasted into a name, a node just added for its name), Ctrl+Y never
// brings back that older paste.

#include "editor_fixture.hpp"
#include "mindmap/editor/message.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mindmap::editor::MapMessage;
using mindmap::editor::RenameOf;
using test::EditorFixture;

constexpr std::string_view MAP = R"({"version":1,"nodes":[{"id":"00000001","text":"Main"},{"id":"00000002","parent":"00000001","text":"Two","side":"right"}]})";

// Every node's text, in tree order, floating topics after the main topic's tree.
std::string texts(mindmap::Map const& map)
{
    std::string out;
    map.walk([&](mindmap::NodeId id, std::size_t) {
        out += map.node(id).text + "\n";
        return mindmap::Walk::Into;
    });
    return out;
}

}

TEST(RedoRoads, RedoBringsBackOnlyWhatTheLastUndoTook)
{
    struct Case {
        char const* name;
        // The edit the next undo takes.
        std::function<void(EditorFixture&)> edit;
        bool redo_brings_it; // else redo changes nothing
    };
    auto const renaming = [](EditorFixture& f, std::string const& text) {
        (void)f.editor.start_rename(f.id_of("Two"), RenameOf::Existing);
        (void)f.editor.update({ MapMessage::RenameText { text } });
    };
    Case const cases[] {
        { "a committed rename", [&](EditorFixture& f) {
             renaming(f, "TwoQ");
             (void)f.editor.update({ MapMessage::CommitRename {} });
         },
            true },
        { "a rename being typed", [&](EditorFixture& f) { renaming(f, "TwoQ"); }, false },
        { "lines pasted into a name being typed", [&](EditorFixture& f) {
             renaming(f, "TwoQ");
             (void)f.editor.update({ MapMessage::PasteIntoName { "P1\nP2", "TwoQ", 4, 4 } });
         },
            false },
        { "a node just added for its name", [&](EditorFixture& f) {
             f.editor.select_only(f.id_of("Two"));
             (void)f.editor.add_child(f.id_of("Two"));
             (void)f.editor.update({ MapMessage::RenameText { "Kid" } });
         },
            false },
        // Opened and left as it was: the undo takes the step before it, which redo brings.
        { "a rename left untouched after a committed one", [&](EditorFixture& f) {
             renaming(f, "TwoQ");
             (void)f.editor.update({ MapMessage::CommitRename {} });
             (void)f.editor.start_rename(f.id_of("TwoQ"), RenameOf::Existing);
         },
            true },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(MAP);
        // With nothing selected, a paste makes new topics; undone, it waits on the redo stack.
        f.editor.selected.clear();
        f.editor.focused.reset();
        (void)f.editor.update({ MapMessage::Paste { "P1\nP2" } });
        ASSERT_NE(texts(f.editor.map), texts(EditorFixture(MAP).editor.map));
        f.editor.undo();
        ASSERT_EQ(texts(f.editor.map), "Main\nTwo\n");
        c.edit(f);
        f.editor.undo();
        EXPECT_EQ(texts(f.editor.map), "Main\nTwo\n");
        f.editor.redo();
        EXPECT_FALSE(f.editor.rename);
        EXPECT_EQ(texts(f.editor.map), c.redo_brings_it ? "Main\nTwoQ\n" : "Main\nTwo\n");
    }
}
