#include "doc_driver.hpp"
#include "note/message.hpp"

#include <gtest/gtest.h>

using namespace drive;

TEST(NoteMenuResults, TypeTheirTextOverTheRange)
{
    Doc doc = doc_of("**ab** cd\n");
    DocView view;
    // Offsets count the text "ab cd" without its Markdown marks, so 2 is the end of the bold run.
    // Text inserted there takes on the bold, which is why the tag lands before the closing marks.
    doc.set_selection(view, DocSelection::at({ 0, 2 }));
    (void)doc.open_tag_menu(view);
    view.tag_menu->query = "work";
    EXPECT_FALSE(doc.apply_tag_menu(view).is_none());
    EXPECT_EQ(markdown(doc), "**ab#work** cd\n");
    // The caret ends up behind the inserted text: 2 plus the five characters of "#work" is 7.
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 7 }));
    EXPECT_TRUE(view.page_focused);
    EXPECT_FALSE(view.tag_menu);
    (void)doc.undo(view);
    // One undo has to take back the whole tag, not a character of it.
    EXPECT_EQ(markdown(doc), "**ab** cd\n");

    Doc due = doc_of("- [ ] call bob\n");
    DocView due_view;
    // In "call bob" the range 5 to 8 covers "bob", so the date replaces that word instead of being
    // added beside it.
    due.set_selection(due_view, { { 0, 5 }, { 0, 8 } });
    (void)due.open_due_menu(due_view);
    due_view.due_menu->menu.query = "friday";
    (void)due.apply_due_menu(due_view);
    EXPECT_EQ(markdown(due), "- [ ] call @friday\n");
    // The due menu has already been applied and no tag menu was opened on this view, so both calls
    // have nothing to do and return none.
    EXPECT_TRUE(due.apply_due_menu(due_view).is_none());
    EXPECT_TRUE(due.apply_tag_menu(due_view).is_none());
}

TEST(NoteTodoSort, OpenItemsFirstInEachRun)
{
    struct Case {
        char const* name;
        std::string note;
        bool reverse;
        // Old block indexes in their new order: { 0, 2, 1, 3 } puts old block 2 second. Items with
        // the same state keep their order among themselves.
        std::vector<std::size_t> order;
    } const cases[] = {
        { "a flat run", "- [ ] a\n- [x] b\n- [ ] c\n- [x] d\n", false, { 0, 2, 1, 3 } },
        { "reversed", "- [ ] a\n- [x] b\n- [ ] c\n- [x] d\n", true, { 1, 3, 0, 2 } },
        { "an item moves with its nested blocks", "- [x] a\n\n  p\n  - [x] n1\n  - [ ] n2\n- [ ] b\n", false, { 4, 0, 1, 3, 2 } },
        { "a bullet splits runs", "- [x] a\n- [ ] b\n- c\n- [x] d\n- [ ] e\n", false, { 1, 0, 2, 4, 3 } },
        { "a shallower block ends a run", "- x\n  - [x] a\n  - [ ] b\n- y\n", false, { 0, 2, 1, 3 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc const doc = doc_of(c.note);
        std::vector<std::size_t> order;
        // Only the order is filled in; the model is const. In the nested case block 4 is open and
        // goes first, then block 0 brings its blocks 1 to 3 along, and within those the open n2
        // (3) passes the done n1 (2), giving 4, 0, 1, 3, 2.
        sort_todo_runs(doc.model, 0, doc.model.blocks.size(), c.reverse, order);
        EXPECT_EQ(order, c.order);
    }
}

// Sorting moves todo lines and nothing else: the text between blocks stays where it
// stood, so a paragraph directly above the todos keeps them directly below it.
TEST(NoteTodoSort, ChangesOnlyTheTodoLines)
{
    struct Case {
        char const* name;
        std::string note;
        std::string sorted;
    } const cases[] = {
        { "under a paragraph", "Made at 06:55\n- [ ] a\n- [ ] b\n", "Made at 06:55\n- [ ] b\n- [x] a\n" },
        { "between blank lines", "Made at 06:55\n\n- [ ] a\n- [ ] b\n\n\nend\n", "Made at 06:55\n\n- [ ] b\n- [x] a\n\n\nend\n" },
        { "with line breaks of a carriage return and a line feed", "Made\r\n* [ ] a\r\n* [ ] b", "Made\r\n* [ ] b\r\n* [x] a" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of(c.note);
        DocView view;
        // Block 0 is the paragraph in each case, so block 1 is item a. Ticking it gives the sort
        // something to move: both items start out open.
        doc.toggle_todo_at(view, 1);
        doc.sort_todos(view, false);
        // In the last case the note has no final line break and must not gain one, although a
        // different item now stands last.
        EXPECT_EQ(markdown(doc), c.sorted);
    }
}

TEST(NoteViews, SetViewSwitchesPageBoardAndSource)
{
    Doc board = doc_of("---\nview: board\n---\n");
    DocView board_view;
    // The front matter already asks for the board, so choosing it again must not count as a
    // change.
    std::uint64_t const revision = board.revision;
    (void)board.set_view(board_view, NoteView::Board);
    EXPECT_EQ(board.revision, revision);

    Doc doc = doc_of("text\n");
    DocView view;
    (void)doc.set_view(view, NoteView::Board);
    EXPECT_TRUE(doc.board);
    // Going from page to board is an edit that can be undone, unlike asking for the view already
    // shown.
    EXPECT_EQ(doc.undo_stack.size(), 1u);
    (void)doc.set_view(view, NoteView::Source);
    EXPECT_TRUE(doc.mode.is_source());
    // The source asked for again stays as it is (and takes the keys back).
    std::uint64_t const in_source = doc.revision;
    (void)doc.set_view(view, NoteView::Source);
    EXPECT_TRUE(doc.mode.is_source());
    EXPECT_EQ(doc.revision, in_source);
    (void)doc.set_view(view, NoteView::Page);
    // The board was still on beneath the source, so asking for the page has to leave the source
    // and turn the board off too, which brings back the starting text.
    EXPECT_FALSE(doc.mode.is_source());
    EXPECT_FALSE(doc.board);
    EXPECT_EQ(markdown(doc), "text\n");
}

TEST(NoteViews, CaretLeavesAFoldedSection)
{
    Doc doc = doc_of("intro\n\n# A\n\nbody\n\n# B\n");
    DocView view;
    // The blocks are 0 "intro", 1 "A", 2 "body" and 3 "B". Folding is recorded by the heading's id
    // and hides block 2, so the caret goes to the end of the heading's text, offset 1 in "A".
    view.selection = DocSelection::at({ 2, 2 });
    view.folded = { doc.model.blocks[1]->id };
    doc.move_caret_out_of_fold(view);
    EXPECT_EQ(view.selection, DocSelection::at({ 1, 1 }));

    // The same with the heading as the very first block, where the caret has to land in block 0.
    Doc first = doc_of("# A\n\nbody\n");
    DocView first_view;
    first_view.selection = DocSelection::at({ 1, 2 });
    first_view.folded = { first.model.blocks[0]->id };
    first.move_caret_out_of_fold(first_view);
    EXPECT_EQ(first_view.selection, DocSelection::at({ 0, 1 }));
}

TEST(NoteSourceEdits, TypingCoalescesOtherEditsDoNot)
{
    using kit::core::editor::Action;
    using kit::core::editor::Kind;
    struct Case {
        char const* name;
        std::vector<Action> actions;
        std::size_t entries;
    } const cases[] = {
        { "two characters", { Action::insert("a"), Action::insert("b") }, 1 },
        { "a character, Enter, a character", { Action::insert("a"), Action::edit(Kind::Enter), Action::insert("b") }, 3 },
        { "a move ends the group", { Action::insert("a"), Action::move(kit::core::editor::Motion::Left), Action::insert("b") }, 2 },
        { "backspace at the very start", { Action::edit(Kind::Backspace) }, 1 },
        { "a paste", { Action::paste("x\ny") }, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = doc_of("text\n");
        DocView view;
        (void)doc.toggle_source(view);
        // Time is passed in, not read from a clock. Actions come 100 ms apart, close enough for
        // two typed characters to share an undo entry, so a split in the other cases comes from
        // the kind of action.
        Instant now {};
        for (auto const& action : c.actions) {
            now += 100ms;
            doc.perform_source_action(view, action, now);
        }
        EXPECT_EQ(doc.undo_stack.size(), c.entries);
        // The revision goes up by one for each edit, even when two share an undo entry or a
        // backspace finds nothing to delete. Only the move adds nothing. That case is recognised
        // by its name, so renaming it in the table means changing it here as well.
        EXPECT_EQ(doc.revision, c.actions.size() - (c.name == std::string("a move ends the group") ? 1 : 0));
        undo_all(doc, view);
        EXPECT_EQ(doc.mode.source->text(), "text\n");
    }

    Doc page = doc_of("text\n");
    DocView page_view;
    // The source was not toggled on for this note, so the action must be ignored.
    page.perform_source_action(page_view, Action::insert("a"), Instant {});
    EXPECT_EQ(page.revision, 0u);
}

TEST(NoteSourceEdits, ImageLinksArePastedAtTheCursor)
{
    Doc doc = doc_of("text\n");
    DocView view;
    (void)doc.toggle_source(view);
    doc.mode.source->move_to({ 1, 0 });
    EXPECT_TRUE(doc.insert_images(view, { "a.png", "b c.png" }).is_none());
    // Each image gets a line of its own, with no break after the last, and the whole paste is one
    // undo entry.
    EXPECT_EQ(doc.mode.source->text(), "text\n![](a.png)\n![](b c.png)");
    EXPECT_EQ(doc.undo_stack.size(), 1u);
}

// In the source editor, typing and keys that move the caret keep its line in view (a
// click puts it where the pointer is), and the file keeps the final line break it had
// when text is typed on the empty line after it.
TEST(NoteSourceEdits, CaretStaysInViewAndTheFinalLineBreakStays)
{
    using kit::core::editor::Action;
    using kit::core::editor::Kind;
    // Goes through update because its return value is under test: something other than none when
    // the caret's line must be brought into view, none for a click.
    auto const act = [](Doc& doc, DocView& view, Action action) {
        note::NoteMessage m { note::NoteMessage::Tag::SourceAction };
        m.action = std::move(action);
        return doc.update(view, std::move(m));
    };
    Doc doc = doc_of("a\n");
    DocView view;
    (void)doc.toggle_source(view);
    EXPECT_FALSE(act(doc, view, Action::move(kit::core::editor::Motion::DocumentEnd)).is_none());
    EXPECT_FALSE(act(doc, view, Action::insert("b")).is_none());
    EXPECT_FALSE(act(doc, view, Action::edit(Kind::Enter)).is_none());
    EXPECT_FALSE(act(doc, view, Action::insert("c")).is_none());
    Action click { Kind::Click };
    EXPECT_TRUE(act(doc, view, click).is_none());
    EXPECT_EQ(doc.mode.source->text(), "a\nb\nc");
    // Typing on the empty last line leaves the editor's text without a break at its end, so
    // current_text has to put the file's final one back.
    EXPECT_EQ(doc.current_text(), "a\nb\nc\n");

    Doc crlf = doc_of("a\r\n");
    DocView crlf_view;
    (void)crlf.toggle_source(crlf_view);
    (void)act(crlf, crlf_view, Action::move(kit::core::editor::Motion::DocumentEnd));
    (void)act(crlf, crlf_view, Action::insert("b"));
    // The break put back is the one the file used, here a carriage return and a line feed.
    EXPECT_EQ(crlf.current_text(), crlf.mode.source->text() + "\r\n");

    Doc bare = doc_of("a");
    DocView bare_view;
    (void)bare.toggle_source(bare_view);
    (void)act(bare, bare_view, Action::insert("b"));
    // A note that had no final line break gains none.
    EXPECT_EQ(bare.current_text(), bare.mode.source->text());
}
