/*
 * Checks the map editor's state: what counts as unsaved, how steps are recorded, undone and
 * redone, and how a rename ends. A direct edit goes through begin_change, the change to
 * editor.map, then record_change, with lay_out after it where boxes matter. A rename holds such a
 * change open until it is committed, cancelled or undone, so many tests look at what undo, redo,
 * saving or reverting do with one in progress. History, revision and saved_revision are shared by
 * these paths, and maps are compared as file text with normalised keys, so freshly drawn keys do
 * not matter.
 */
#include "editor_fixture.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/layout/layout.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using mindmap::editor::FileStamp;
using mindmap::editor::MapEditor;
using mindmap::NodeId;
using map_style::Side;
using test::EditorFixture;

// A new empty child of the node, named through a rename, as adding a node does.
NodeId add_for_rename(MapEditor& editor, NodeId parent)
{
    // The change is opened before the node exists and is not recorded here. The rename takes it
    // over, so committing the name records the adding and the naming as one step, and undoing
    // during the rename removes the node.
    editor.begin_change();
    NodeId id = editor.map.add_node("", Side::Right);
    // No index is given, so the child goes after the parent's present children: under A it follows
    // A2. Tests that look at which sibling takes the focus rely on this.
    editor.map.attach(id, parent, std::nullopt, Side::Right);
    (void)editor.start_rename(id, mindmap::editor::RenameOf::Created);
    return id;
}

// Makes one complete undo step that changes a node's text, without going through a rename. Each
// call moves the revision on, so tests can count steps and revisions by counting calls.
void set_text(MapEditor& editor, NodeId node, std::string text)
{
    // begin_change has to come before the edit: record_change without an open change records
    // nothing, and the new text would then have no step to undo.
    editor.begin_change();
    editor.map.node(node).text = std::move(text);
    editor.record_change();
    // Recording does not stand in for a layout, so the boxes are brought up to date here for the
    // tests that read boxes, motion or the camera afterwards.
    editor.lay_out();
}

TEST(MapEditorState, UnsavedFollowsTheRevision)
{
    EditorFixture f(test::SMALL_MAP);
    EXPECT_FALSE(f.editor.has_unsaved_changes());
    set_text(f.editor, f.id_of("A"), "Alpha");
    EXPECT_TRUE(f.editor.has_unsaved_changes());
    // Undo goes back to the revision number the map had, 0, and redo returns to 1 instead of
    // drawing a new number. That is what lets the saved state be recognised again after moving
    // through the history.
    f.editor.undo();
    EXPECT_FALSE(f.editor.has_unsaved_changes());
    EXPECT_EQ(f.editor.revision, 0u);
    f.editor.redo();
    EXPECT_TRUE(f.editor.has_unsaved_changes());
    EXPECT_EQ(f.editor.revision, 1u);
}

// Whatever steps bring a map's content back to its saved one, the map has nothing
// unsaved; steps that only pass through it, or a save in between, leave it changed.
TEST(MapEditorState, BackAtTheSavedContentByAnyStepsTheMapIsSaved)
{
    // Like set_text but for an arbitrary edit, and without a layout, since these cases compare
    // content and not boxes.
    auto const change = [](MapEditor& editor, auto&& edit) {
        editor.begin_change();
        edit(editor.map);
        editor.record_change();
    };
    // Each case runs its steps on a fresh SMALL_MAP and then asks once whether anything is
    // unsaved. The steps may look nodes up by text, so after A is renamed to Ax the next lookup
    // has to ask for "Ax".
    struct Case {
        char const* name;
        std::function<void(EditorFixture&)> steps;
        bool unsaved;
    } const cases[] = {
        { "renamed and renamed back", [](EditorFixture& f) { set_text(f.editor, f.id_of("A"), "Ax"); set_text(f.editor, f.id_of("Ax"), "A"); }, false },
        { "renamed twice", [](EditorFixture& f) { set_text(f.editor, f.id_of("A"), "Ax"); set_text(f.editor, f.id_of("Ax"), "Ay"); }, true },
        { "made bold and plain again", [&](EditorFixture& f) {
             NodeId a = f.id_of("A");
             change(f.editor, [&](mindmap::Map& map) { map.node(a).bold = true; });
             change(f.editor, [&](mindmap::Map& map) { map.node(a).bold = false; }); }, false },
        { "a node added and deleted", [&](EditorFixture& f) {
             // The id is kept outside both edits because the second change removes the node the
             // first one made.
             NodeId added = 0;
             change(f.editor, [&](mindmap::Map& map) { added = map.add_node("New", Side::Right); map.attach(added, f.id_of("A"), std::nullopt, Side::Right); });
             change(f.editor, [&](mindmap::Map& map) { map.remove_node(added); }); }, false },
        { "a node moved away and back", [&](EditorFixture& f) {
             NodeId a1 = f.id_of("A1");
             NodeId a = f.id_of("A");
             change(f.editor, [&](mindmap::Map& map) { map.move_node(a1, mindmap::Placement::Under { map.main_topic(), std::nullopt, Side::Right }); });
             // Index 0 puts A1 back in front of A2. Appended instead, the children would read A2,
             // A1, which is different content, and the map would rightly count as changed.
             change(f.editor, [&](mindmap::Map& map) { map.move_node(a1, mindmap::Placement::Under { a, 0, std::nullopt }); }); }, false },
        { "renamed back past a save", [](EditorFixture& f) {
             set_text(f.editor, f.id_of("A"), "Ax");
             // A save is imitated by moving saved_revision to the current revision; no file is
             // written. The content to get back to is now the one with "Ax", so returning to "A"
             // leaves the map changed even though it was opened that way.
             f.editor.saved_revision = f.editor.revision;
             set_text(f.editor, f.id_of("Ax"), "A"); }, true },
        { "renamed back to a save", [](EditorFixture& f) {
             set_text(f.editor, f.id_of("A"), "Ax");
             // Here the saved content is "Ax". The map leaves it for "A" and comes back by a new
             // edit, not by undo, and still has nothing unsaved.
             f.editor.saved_revision = f.editor.revision;
             set_text(f.editor, f.id_of("Ax"), "A");
             set_text(f.editor, f.id_of("A"), "Ax"); }, false },
        { "renamed back, then one undone", [](EditorFixture& f) { set_text(f.editor, f.id_of("A"), "Ax"); set_text(f.editor, f.id_of("Ax"), "A"); f.editor.undo(); }, true },
        { "renamed back, then both undone", [](EditorFixture& f) { set_text(f.editor, f.id_of("A"), "Ax"); set_text(f.editor, f.id_of("Ax"), "A"); f.editor.undo(); f.editor.undo(); }, false },
        { "never saved", [](EditorFixture& f) { f.editor.saved_revision.reset(); set_text(f.editor, f.id_of("A"), "Ax"); set_text(f.editor, f.id_of("Ax"), "A"); }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(test::SMALL_MAP);
        c.steps(f);
        EXPECT_EQ(f.editor.has_unsaved_changes(), c.unsaved);
    }
}

// An open rename has no step in the history yet, so the unsaved state must also look at the node
// being renamed. Opening the field alone is not a change; a different bold flag is, and so is a
// node created for the rename.
TEST(MapEditorState, PendingRenamesCountAsUnsaved)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
    EXPECT_FALSE(f.editor.has_unsaved_changes());
    EXPECT_FALSE(f.editor.rename_pending());
    f.editor.map.node(a).bold = true; // bold toggled during the rename
    EXPECT_TRUE(f.editor.has_unsaved_changes());
    EXPECT_TRUE(f.editor.rename_pending());
    f.editor.commit_rename();
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);

    // The default fixture holds just the main topic, so the new node is its single child.
    EditorFixture g;
    add_for_rename(g.editor, g.editor.map.main_topic());
    EXPECT_TRUE(g.editor.has_unsaved_changes()); // still empty, but made for the rename
    EXPECT_TRUE(g.editor.rename_pending());
}

// replace_map compares the first number of the stamp with the known one. With 7 against 7 the map,
// its edits and its history stay and just the stamp is updated; with 8 the map is replaced and
// editing starts afresh.
TEST(MapEditorState, ReadingTheSameFileStateKeepsEverything)
{
    EditorFixture f(test::SMALL_MAP);
    f.editor.known = FileStamp { 7, 0 };
    set_text(f.editor, f.id_of("A"), "Alpha");
    // B is selected so that the later replacement can be seen to move the focus and selection back
    // to the main topic.
    f.editor.select_only(f.id_of("B"));
    // The map passed in still says "A" while the editor holds the unsaved "Alpha". Taking it over
    // would lose the edit, so it has to be ignored.
    f.editor.replace_map(test::read_fixture(test::SMALL_MAP), FileStamp { 7, 1 });
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
    EXPECT_EQ(f.editor.known, (FileStamp { 7, 1 }));
    EXPECT_EQ(f.editor.map.node(f.id_of("Alpha")).text, "Alpha");

    f.editor.replace_map(test::read_fixture(test::SMALL_MAP), FileStamp { 8, 0 });
    EXPECT_TRUE(f.editor.history.undo_steps().empty());
    EXPECT_EQ(f.editor.focused, f.editor.map.main_topic());
    EXPECT_EQ(f.editor.selected, std::set<NodeId> { f.editor.map.main_topic() });
    EXPECT_FALSE(f.editor.has_unsaved_changes());
    // The replaced map starts at revision 0 again, so the next recorded change gets 1.
    EXPECT_EQ(f.editor.next_revision, 1u);
}

// Revert to Saved is a step of its own: the edits it throws away come back with undo,
// whether the file holds more nodes than the map, fewer, or the same.
TEST(MapEditorState, RevertToSavedIsAnUndoStep)
{
    struct Case {
        char const* name;
        std::function<void(EditorFixture&)> edit;
    };
    Case const cases[] {
        { "a node added", [](EditorFixture& f) {
             (void)f.editor.add_child(f.id_of("C"));
             // add_child opens a rename on the node it makes, which is why the new node can be
             // found through rename->node.
             f.editor.set_rename_text(f.editor.rename->node, "ToRevert");
             f.editor.commit_rename();
         } },
        { "a rename still open", [](EditorFixture& f) {
             // The rename is left open on purpose: reverting has to turn the typed name into
             // something undo can bring back, and must not leave the field open.
             auto id = add_for_rename(f.editor, f.id_of("C"));
             f.editor.set_rename_text(id, "ToRevert");
         } },
        { "nodes removed", [](EditorFixture& f) {
             f.editor.begin_change();
             f.editor.map.remove_node(f.id_of("A"));
             f.editor.record_change();
         } },
        { "the line style", [](EditorFixture& f) { f.editor.set_style(map_style::LineStyle::Straight, map_style::NodeShape::Pill); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(test::SMALL_MAP);
        auto const saved = f.text();
        c.edit(f);
        // Taken after the edit but before the revert. With the rename still open it already
        // contains "ToRevert", because typed text goes straight into the map's node.
        auto const edited = test::file_text(f.editor.map);
        f.editor.select_only(f.id_of("B"));
        f.editor.revert_to(test::read_fixture(test::SMALL_MAP), FileStamp { 9, 0 });
        EXPECT_EQ(f.text(), saved);
        EXPECT_FALSE(f.editor.has_unsaved_changes());
        EXPECT_FALSE(f.editor.rename);
        EXPECT_EQ(f.editor.known, (FileStamp { 9, 0 }));
        EXPECT_EQ(f.editor.focused, f.editor.map.main_topic());

        // The first undo must undo the revert and not the edit before it. The map is then
        // different from the file again, so it counts as unsaved until redo repeats the revert.
        f.editor.undo();
        EXPECT_EQ(f.text(), edited) << "the edits are back";
        EXPECT_TRUE(f.editor.has_unsaved_changes());
        f.editor.redo();
        EXPECT_EQ(f.text(), saved);
        EXPECT_FALSE(f.editor.has_unsaved_changes());
        // The map's keys follow its nodes: a node added after the revert gets a key no node holds.
        (void)f.editor.add_child(f.editor.map.main_topic());
        f.editor.set_rename_text(f.editor.rename->node, "After");
        f.editor.commit_rename();
        EXPECT_TRUE(mindmap::read_map(mindmap::serialize_map(f.editor.map))) << "the map still writes a readable file";
    }

    // A map that is as its file leaves no step behind.
    EditorFixture f(test::SMALL_MAP);
    f.editor.revert_to(test::read_fixture(test::SMALL_MAP), FileStamp { 3, 0 });
    EXPECT_TRUE(f.editor.history.undo_steps().empty());
    EXPECT_FALSE(f.editor.has_unsaved_changes());
}

// A save request is a snapshot of what to write and where. Making one commits an open rename
// first, so the text being typed is part of the saved map.
TEST(MapEditorState, SaveRequests)
{
    EditorFixture f(test::SMALL_MAP);
    f.editor.known = FileStamp { 42, 0 };
    f.editor.path = "/notes/Plans.tovra";
    (void)f.editor.start_rename_with_text("X");
    // The name comes from the path, "Plans" from Plans.tovra, even though the main topic has just
    // become "X". The known stamp goes along as its first number, 42.
    auto request = f.editor.save_request(mindmap::editor::SaveMode::Save, true);
    EXPECT_TRUE(f.editor.saving);
    EXPECT_FALSE(f.editor.rename.has_value()); // committed first
    EXPECT_EQ(request.map.node(request.map.main_topic()).text, "X");
    EXPECT_EQ(request.known, 42u);
    EXPECT_EQ(request.path, mindmap::editor::Path("/notes/Plans.tovra"));
    EXPECT_EQ(request.name, "Plans");
    EXPECT_TRUE(request.in_notebook);
    EXPECT_EQ(request.revision, f.editor.revision);
    EXPECT_EQ(request.document_id, f.editor.document_id);

    // Save As carries no path, known stamp or notebook flag, although the same argument true is
    // passed as before. Only the name is kept, as a suggestion.
    auto save_as = f.editor.save_request(mindmap::editor::SaveMode::SaveAs, true);
    EXPECT_FALSE(save_as.path);
    EXPECT_FALSE(save_as.known);
    EXPECT_FALSE(save_as.in_notebook);
    EXPECT_EQ(save_as.name, "Plans");
    // An untitled map is offered under its main topic, not "Untitled".
    EXPECT_EQ(EditorFixture(R"({"version":1,"nodes":[{"id":"00000001","text":"Trip"}]})").editor.save_request(mindmap::editor::SaveMode::SaveAs, false).name, "Trip");
}

// Ids have to differ between editors and between the two inputs of one editor, and a later unique
// id must not repeat one already taken.
TEST(MapEditorState, EditorsTakeTheirOwnIds)
{
    EditorFixture a, b;
    EXPECT_NE(a.editor.document_id, b.editor.document_id);
    EXPECT_NE(a.editor.find_input, a.editor.rename_input);
    EXPECT_NE(a.editor.find_input, b.editor.find_input);
    EXPECT_NE(a.editor.rename_input, kit::core::Id::unique());
}

TEST(MapEditorState, MeasurementsOfRemovedNodesGo)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId c = f.id_of("C");
    NodeId a1 = f.id_of("A1");
    // The cache is indexed by node id and C has the highest id in SMALL_MAP, so its size is C's id
    // plus one.
    ASSERT_EQ(f.editor.measure_cache.entries.size(), c + 1);
    f.editor.begin_change();
    f.editor.map.remove_node(c);
    f.editor.map.remove_node(f.id_of("A1"));
    f.editor.record_change();
    f.editor.lay_out();
    EXPECT_FALSE(f.editor.boxes.find(c));
    // While the motion shows them shrinking away, their texts are still drawn.
    ASSERT_TRUE(f.editor.motion);
    EXPECT_TRUE(f.editor.measure_cache.find(a1));
    // One second after its start the motion is over, and the tick that ends it also drops the
    // measurements of the removed nodes.
    f.editor.tick(f.editor.motion->started + std::chrono::seconds(1));
    EXPECT_FALSE(f.editor.motion);
    // Removing C shortens the cache by one, as B with the next lower id is still there. A1 lies in
    // the middle, so its entry is emptied without changing the size.
    EXPECT_EQ(f.editor.measure_cache.entries.size(), c); // no empty entries at the end
    EXPECT_FALSE(f.editor.measure_cache.find(a1));
}

TEST(MapUndoHistory, KeepsTwoHundredSteps)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    // The texts run from A10 to A2010, one step each. The 201st step pushes out the oldest, from
    // "A" to "A10", so 200 undos end at "A10" and the original text is out of reach.
    for (int i = 1; i <= 201; ++i)
        set_text(f.editor, a, "A" + std::to_string(i * 10));
    EXPECT_EQ(f.editor.history.undo_steps().size(), 200u);
    for (int i = 0; i < 200; ++i)
        f.editor.undo();
    EXPECT_EQ(f.editor.map.node(a).text, "A10");
    EXPECT_EQ(f.editor.history.redo_steps().size(), 200u);
    // Undo with no steps left does nothing, and the redo steps survive it: the loop below gets
    // back to the last text.
    f.editor.undo();
    EXPECT_EQ(f.editor.map.node(a).text, "A10");
    for (int i = 0; i < 200; ++i)
        f.editor.redo();
    EXPECT_EQ(f.editor.map.node(a).text, "A2010");
}

TEST(MapUndoHistory, StepsAndRevisions)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    set_text(f.editor, a, "one");
    set_text(f.editor, a, "two");
    f.editor.undo();
    // Undo went back to revision 1, yet this edit gets 3 and not 2. A number given to one content
    // is not used again for another, or a map saved as "two" could be mistaken for one saying
    // "three".
    set_text(f.editor, a, "three");
    EXPECT_TRUE(f.editor.history.redo_steps().empty());
    EXPECT_EQ(f.editor.revision, 3u);

    // Without a pending snapshot nothing is recorded, not even a revision.
    f.editor.record_change();
    EXPECT_EQ(f.editor.revision, 3u);
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);

    // A change that changed nothing leaves no step.
    f.editor.begin_change();
    // Discarding closes the open change without a step and also ends the map's recording, so later
    // edits are not collected into it.
    f.editor.discard_change();
    EXPECT_EQ(f.editor.history.undo_steps().size(), 2u);
    EXPECT_FALSE(f.editor.map.recording());
}

TEST(MapUndoHistory, UndoRestoresSelectionAndRevealsFocus)
{
    EditorFixture f(test::SMALL_MAP);
    // The view is kept small so that B, on the left side, lies outside it and undo has a reason to
    // move the camera.
    f.editor.camera.viewport_width = 200;
    f.editor.camera.viewport_height = 200;
    NodeId b = f.id_of("B");
    // B is selected before begin_change and the main topic before record_change, so the step has a
    // different selection on each side. Undo has to restore the earlier one.
    f.editor.select_only(b);
    f.editor.begin_change();
    f.editor.map.remove_node(b);
    f.editor.select_only(f.editor.map.main_topic());
    f.editor.record_change();
    f.editor.lay_out();
    // SMALL_MAP has no connections; the pair is set by hand just to see that undo clears it.
    f.editor.selected_connection = std::pair<NodeId, NodeId>(1, 2);
    f.editor.undo();
    EXPECT_EQ(f.text(), test::file_text(test::read_fixture(test::SMALL_MAP)));
    EXPECT_EQ(f.editor.focused, b);
    EXPECT_EQ(f.editor.selected, std::set<NodeId> { b });
    EXPECT_FALSE(f.editor.selected_connection);
    ASSERT_TRUE(f.editor.camera.glide); // B lies left of the 200-pixel view
    EXPECT_LT(f.editor.camera.glide->to.x, 0);
    f.editor.redo();
    EXPECT_FALSE(f.editor.map.is_live(b));
}

// For a node made for its rename, undo takes away the node along with the typed text and stops
// there. The earlier step that made C into "C2" stays, so one undo does not take back two things.
TEST(MapUndoHistory, UndoWhileRenamingANewNodeRemovesIt)
{
    EditorFixture f(test::SMALL_MAP);
    set_text(f.editor, f.id_of("C"), "C2");
    NodeId child = add_for_rename(f.editor, f.id_of("A"));
    f.editor.set_rename_text(child, "typed");
    f.editor.undo();
    EXPECT_FALSE(f.editor.map.is_live(child));
    EXPECT_EQ(f.editor.focused, f.id_of("A2")); // its previous sibling
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
    EXPECT_EQ(f.editor.map.node(f.id_of("C2")).text, "C2");
}

// With nothing changed in the rename, undo closes the field and goes on to the last recorded step,
// so the key press is not wasted. With something changed, it takes back just that.
TEST(MapUndoHistory, UndoWhileRenamingUnchangedUndoesTheLastStep)
{
    EditorFixture f(test::SMALL_MAP);
    set_text(f.editor, f.id_of("C"), "C2");
    (void)f.editor.start_rename(f.id_of("A"), mindmap::editor::RenameOf::Existing);
    f.editor.undo();
    EXPECT_FALSE(f.editor.rename);
    EXPECT_EQ(f.text(), test::file_text(test::read_fixture(test::SMALL_MAP)));

    // Only the bold flag was changed: the undo takes that back and stops.
    set_text(f.editor, f.id_of("C"), "C2");
    NodeId a = f.id_of("A");
    (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
    f.editor.map.node(a).bold = true;
    f.editor.undo();
    EXPECT_FALSE(f.editor.map.node(a).bold);
    EXPECT_TRUE(f.editor.map.is_live(f.id_of("C2")));
}

// Redo must not bring back an old text under a field that is still open. The commit comes first
// and, being a new step, leaves nothing to redo, so "renamed" wins over "A2x".
TEST(MapUndoHistory, RedoWhileRenamingCommitsFirst)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    set_text(f.editor, a, "A2x");
    f.editor.undo();
    (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
    f.editor.set_rename_text(a, "renamed");
    f.editor.redo(); // the commit records a step, which empties the redo stack
    EXPECT_EQ(f.editor.map.node(a).text, "renamed");
    EXPECT_TRUE(f.editor.history.redo_steps().empty());
}

// The change opened by start_rename is still being recorded when the editor is moved. It has to
// follow the map to its new place, or the commit, undo and redo on the moved editor would not
// reach the right nodes.
TEST(MapUndoHistory, AMovedEditorKeepsRecordingItsRename)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
    f.editor.set_rename_text(a, "Alpha");
    MapEditor moved = std::move(f.editor);
    moved.commit_rename();
    moved.undo();
    EXPECT_EQ(moved.map.node(a).text, "A");
    moved.redo();
    EXPECT_EQ(moved.map.node(a).text, "Alpha");
}

// Renaming an existing node compares the trimmed text and the bold flag with those at the start. A
// step is recorded if either differs, and in each case the open change is closed.
TEST(NodeRename, CommitRules)
{
    struct Case {
        char const* name;
        char const* typed;
        bool toggle_bold;
        char const* text_after;
        std::size_t steps;
    };
    Case const cases[] = {
        { "blank restores the old text", "   ", false, "A", 0 },
        { "old text with spaces is no change", "  A \t", false, "A", 0 },
        { "new text is trimmed", " Alpha ", false, "Alpha", 1 },
        { "bold alone is a change", "A", true, "A", 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(test::SMALL_MAP);
        NodeId a = f.id_of("A");
        (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
        f.editor.set_rename_text(a, c.typed);
        // Bold is set directly on the node while the rename is open, so the commit has to notice
        // it even when the text is the same.
        if (c.toggle_bold)
            f.editor.map.node(a).bold = true;
        f.editor.commit_rename();
        EXPECT_EQ(f.editor.map.node(a).text, c.text_after);
        EXPECT_EQ(f.editor.history.undo_steps().size(), c.steps);
        EXPECT_FALSE(f.editor.pending);
        EXPECT_EQ(f.editor.has_unsaved_changes(), c.steps > 0);
    }
}

// A committed rename leaves the boxes a fresh layout of the map gives, whether the
// commit lays the map out again or keeps the layout made while typing: a commit
// that changes nothing since then keeps the boxes and their generation, so what
// was drawn of them stays.
TEST(NodeRename, ACommitLeavesTheBoxesOfAFreshLayout)
{
    using mindmap::editor::MapMessage;
    struct Case {
        char const* name;
        char const* typed;
        bool into_field; // typed into the rename's field, which lays the map out
        bool settled; // no motion runs when the rename is committed
        bool kept; // the commit keeps the boxes made while typing
    };
    Case const cases[] = {
        { "typed and settled", "Alpha beta", true, true, true },
        { "trimmed on commit", "  Alpha beta  ", true, true, false },
        { "set without a layout", "Alpha beta", false, true, false },
        { "while a motion runs", "Alpha beta", true, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f(test::SMALL_MAP);
        NodeId a = f.id_of("A");
        (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
        if (c.into_field)
            (void)f.editor.update(MapMessage { MapMessage::RenameText { c.typed } });
        else
            f.editor.set_rename_text(a, c.typed);
        // Dropping the motion stands in for waiting until it has ended. Typing into the field
        // starts one, as the last case needs; setting the text without a layout does not.
        if (c.settled)
            f.editor.motion.reset();
        ASSERT_EQ(f.editor.motion.has_value(), !c.settled);
        // The generation tells whether the boxes were made again. Equal boxes alone could not,
        // since a new layout of the same map gives the same ones.
        auto const generation = f.editor.boxes.generation;
        (void)f.editor.update(MapMessage { MapMessage::CommitRename {} });
        // A new cache and measurer keep the expected boxes independent of the editor, so an
        // outdated measurement in the editor's own cache would show up as a difference.
        mindmap::layout::MeasureCache cache;
        test::FakeMeasurer measurer;
        auto const fresh = mindmap::layout::lay_out_for_export(f.editor.map, cache, f.editor.map.shape, measurer);
        EXPECT_EQ(f.editor.boxes.boxes, fresh.boxes);
        EXPECT_EQ(f.editor.boxes.generation == generation, c.kept);
    }
}

// A blank name on an existing node restores the old text, but a node created for the rename has no
// old text and is removed. No step is left, and the map reads as it did before the node was added.
TEST(NodeRename, BlankNameRemovesANodeMadeForIt)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    NodeId a1 = f.id_of("A1");
    // A new child placed first among A's children: the next sibling is taken.
    f.editor.begin_change();
    NodeId child = f.editor.map.add_node("", Side::Right);
    // Index 0 leaves the child without a previous sibling, so the focus goes to the next one, A1.
    // Appended at the end, it would have gone to the previous one instead.
    f.editor.map.attach(child, a, 0, Side::Right);
    (void)f.editor.start_rename(child, mindmap::editor::RenameOf::Created);
    f.editor.set_rename_text(child, " ");
    f.editor.commit_rename();
    EXPECT_FALSE(f.editor.map.is_live(child));
    EXPECT_EQ(f.editor.focused, a1);
    EXPECT_EQ(f.editor.selected, std::set<NodeId> { a1 });
    EXPECT_TRUE(f.editor.history.undo_steps().empty());
    EXPECT_EQ(f.text(), test::file_text(test::read_fixture(test::SMALL_MAP)));
}

// The change opened in add_for_rename is recorded once, by the commit. Undo therefore removes the
// named node at once instead of first leaving an empty one behind.
TEST(NodeRename, AddingAndNamingAreOneStep)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId child = add_for_rename(f.editor, f.id_of("B"));
    f.editor.set_rename_text(child, "B1");
    f.editor.commit_rename();
    EXPECT_EQ(f.editor.history.undo_steps().size(), 1u);
    f.editor.undo();
    EXPECT_FALSE(f.editor.map.is_live(child));
    EXPECT_EQ(f.text(), test::file_text(test::read_fixture(test::SMALL_MAP)));
    f.editor.redo();
    // Redo brings the node back under the same id, so ids held from before the undo are valid
    // again.
    EXPECT_EQ(f.editor.map.node(child).text, "B1");
    EXPECT_EQ(f.editor.map.parent_of(child), f.id_of("B"));
}

TEST(NodeRename, TypingReplacesTheTextAndEscapeRestoresIt)
{
    EditorFixture f(test::SMALL_MAP);
    NodeId a = f.id_of("A");
    f.editor.select_only(a);
    // The typed letter replaces the whole of "A" instead of being added to it. The returned task
    // is not empty, and the caller is meant to receive it.
    auto task = f.editor.start_rename_with_text("x");
    EXPECT_FALSE(task.is_none());
    EXPECT_EQ(f.editor.map.node(a).text, "x");
    // Starting again on the node under rename keeps what was typed.
    (void)f.editor.start_rename(a, mindmap::editor::RenameOf::Existing);
    EXPECT_EQ(f.editor.map.node(a).text, "x");
    // Cancelling restores the text from before the first start, "A". Had the second start_rename
    // taken "x" as the old text, this would give "x".
    f.editor.cancel_rename();
    EXPECT_EQ(f.editor.map.node(a).text, "A");
    EXPECT_FALSE(f.editor.has_unsaved_changes());
    EXPECT_TRUE(f.editor.history.undo_steps().empty());

    // Without a focused node there is nothing to rename, so no rename starts and the task is
    // empty. Commit and cancel without a rename then do nothing.
    f.editor.focused.reset();
    EXPECT_TRUE(f.editor.start_rename_with_text("y").is_none());
    f.editor.commit_rename();
    f.editor.cancel_rename();
    EXPECT_EQ(f.editor.history.undo_steps().size(), 0u);
}

}
