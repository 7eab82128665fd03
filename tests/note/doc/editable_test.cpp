/*
 * Tests the note document: how it is opened, takes in text from disk, changes between page, board
 * and source, folds headings and scrolls to the caret. The Doc holds the blocks, undo stacks,
 * saved text and revisions, while a DocView holds one view's selection, folds and open menus, so
 * most calls need both. Text from disk goes through set_text, and settle runs the task it returns
 * until no answers are left, so the checks see the finished state.
 */
#include "doc_driver.hpp"
#include "note/doc/caret_scroll.hpp"

#include <gtest/gtest.h>

using namespace drive;

TEST(NoteDoc, CreateStartsCleanWithFreshIds)
{
    auto const when = std::filesystem::file_time_type::clock::now();
    Doc const a = Doc::create({ "a.md", "# A\n", when });
    DocView a_view;
    Doc const b = doc_of("b\n");
    DocView b_view;
    EXPECT_GT(b.doc_id, a.doc_id);
    EXPECT_EQ(a.disk_stamp, stamp_of("# A\n", when));
    EXPECT_EQ(text_of(a.saved_text), "# A\n");
    EXPECT_EQ(a_view.selection, DocSelection {});
    EXPECT_FALSE(a.has_unsaved_changes());
    EXPECT_FALSE(a.mode.is_source());
    EXPECT_FALSE(a.board);
    EXPECT_FALSE(a_view.page_id == b_view.page_id);
    EXPECT_FALSE(a_view.page_id == a_view.scroller_id);

    // The file's text is held once, opened or read again: the Markdown each block keeps
    // lies in the saved text.
    std::string const file = "\xEF\xBB\xBF# C\n\nSome words.\n\n- one\n";
    Doc opened = Doc::create({ "c.md", file, when });
    Doc reloaded = doc_of("old\n");
    DocView reloaded_view;
    settle(reloaded, reloaded_view, reloaded.set_text(disk(file)));
    for (Doc const* read : { &opened, &reloaded }) {
        std::string_view const saved = read->saved_text.view();
        ASSERT_EQ(saved, file);
        for (auto const& block : read->model.blocks) {
            std::string_view const markdown = block->source_markdown.view();
            ASSERT_FALSE(markdown.empty());
            // Compares addresses, not characters: each block's Markdown has to lie inside the
            // saved text's own buffer, and an equal copy elsewhere would fail. std::less_equal<>
            // orders pointers into different buffers too, where the plain operator gives no
            // specified result.
            EXPECT_TRUE(std::less_equal<>()(saved.data(), markdown.data()) && std::less_equal<>()(markdown.data() + markdown.size(), saved.data() + saved.size()));
        }
    }
}

TEST(NoteDoc, SetTextNeverOverwritesPendingEdits)
{
    Doc edited = doc_of("one\n");
    DocView edited_view;
    // The typed "x" is an unsaved edit, so the disk's text is turned away whole: blocks, stamp and
    // saved text all stay as they were.
    type(edited, edited_view, "x", Instant {});
    DiskStamp const old = edited.disk_stamp;
    settle(edited, edited_view, edited.set_text(disk("disk\n")));
    EXPECT_EQ(markdown(edited), "xone\n");
    EXPECT_EQ(edited.disk_stamp, old);
    EXPECT_EQ(text_of(edited.saved_text), "one\n");

    Doc saving = doc_of("one\n");
    DocView saving_view;
    // A save under way holds off the disk's text as well, even with no edit pending.
    saving.saving = true;
    settle(saving, saving_view, saving.set_text(disk("disk\n")));
    EXPECT_EQ(markdown(saving), "one\n");

    Doc same = doc_of("one\n");
    DocView same_view;
    type(same, same_view, "x", Instant {});
    // Making the revisions equal marks the typing as saved without running a save, so set_text may
    // go ahead. As the disk holds the same "xone", the very same block object stays and no undo
    // step is added; only the saved text and stamp move on.
    same.saved_revision = same.revision;
    SharedBlock const block = same.model.blocks[0];
    settle(same, same_view, same.set_text(disk("xone\n")));
    EXPECT_EQ(same.model.blocks[0], block);
    EXPECT_EQ(same.undo_stack.size(), 1u);
    EXPECT_EQ(text_of(same.saved_text), "xone\n");
    EXPECT_EQ(same.disk_stamp, stamp_of("xone\n", std::nullopt));

    // A different text replaces the blocks as one more undo step, and the note counts as saved
    // afterwards.
    settle(same, same_view, same.set_text(disk("new\n")));
    EXPECT_EQ(markdown(same), "new\n");
    EXPECT_EQ(same.undo_stack.size(), 2u) << "the typing and the file's text taken in";
    EXPECT_EQ(same.revision, same.saved_revision);
}

TEST(NoteDoc, ReloadClampsTheCaret)
{
    Doc doc = doc_of("first\n\nsecond paragraph\n");
    DocView view;
    doc.set_selection(view, DocSelection::at({ 1, 10 }));
    doc.reload_text(view, "h\xC3\xA9\n");
    // Offsets count bytes. Block 1 is gone, so the caret goes to the end of the one block left:
    // one byte for "h" and two for the accented letter make 3.
    EXPECT_EQ(view.selection.caret, (DocPos { 0, 3 }));
    view.selection = DocSelection::at({ 0, 2 });
    doc.reload_text(view, "h\xC3\xA9\n");
    // Offset 2 would fall between the two bytes of the accented letter, so the caret moves back to
    // 1, where the letter starts.
    EXPECT_EQ(view.selection.caret, (DocPos { 0, 1 }));
}

TEST(NoteDoc, BoardFollowsTheViewKey)
{
    struct Case {
        char const* note;
        bool board;
    } const cases[] = {
        { "---\nview: board\n---\n", true },
        { "---\nview: \"board\"\n---\n", true },
        { "---\nview: 'board'\n---\n", true },
        { "---\nview: Board\n---\n", false },
        { "---\nview: \"board \"\n---\n", false },
        { "---\nview: \"\"\n---\n", false },
        { "---\n---\n", false },
        { "view: board\n", false },
    };
    // The value must be exactly "board" once its quotes are off: a capital letter or a blank
    // inside the quotes fails, and so does a key outside the "---" fences.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(doc_of(c.note).board != nullptr, c.board);
    }
}

TEST(NoteDoc, BoardViewIsAnUndoableHeaderEdit)
{
    Doc doc = doc_of("text\n");
    DocView view;
    view.page_focused = true;
    (void)doc.set_board_view(view, true);
    // A note without front matter gets a new header block at its front, and that counts as one
    // undo step.
    EXPECT_EQ(doc.model.blocks[0]->text, "---\nview: board\n---");
    ASSERT_TRUE(doc.board);
    EXPECT_FALSE(view.page_focused);
    EXPECT_EQ(doc.undo_stack.size(), 1u);

    (void)doc.toggle_source(view);
    doc.refresh(view);
    // No board exists while the source is shown. It comes back with the page because the header
    // still asks for it.
    EXPECT_FALSE(doc.board);
    (void)doc.toggle_source(view);
    doc.refresh(view);
    EXPECT_TRUE(doc.board);

    (void)doc.undo(view);
    EXPECT_FALSE(doc.board);
    EXPECT_EQ(markdown(doc), "text\n");

    Doc header = doc_of("---\ntitle: x\nview: board\n---\n\nbody\n");
    DocView header_view;
    (void)header.set_board_view(header_view, false);
    // Only the view line goes; the other keys and the body stay as written.
    EXPECT_EQ(markdown(header), "---\ntitle: x\n---\n\nbody\n");
    EXPECT_FALSE(header.board);
    std::uint64_t const revision = header.revision;
    // Setting a key to the value it has, or removing one that is not there, must leave the
    // revision alone, or the note would seem edited.
    note::doc::set_front_matter_key(header, header_view, "title", "x");
    note::doc::set_front_matter_key(header, header_view, "missing", std::nullopt);
    EXPECT_EQ(header.revision, revision);
    note::doc::set_front_matter_key(header, header_view, "title", "y");
    EXPECT_EQ(markdown(header), "---\ntitle: y\n---\n\nbody\n");
}

TEST(NoteDoc, LeavingSourceUnchangedKeepsTheBlocks)
{
    Doc doc = doc_of("# A\n\nb\n");
    DocView view;
    view.link_picker = LinkPicker {};
    std::uint64_t const id = doc.model.blocks[1]->id;
    auto task = doc.toggle_source(view);
    EXPECT_FALSE(task.is_none());
    EXPECT_FALSE(view.link_picker);
    ASSERT_TRUE(doc.mode.is_source());
    EXPECT_EQ(doc.mode.source->text(), "# A\n\nb\n");
    (void)doc.toggle_source(view);
    // The same id shows that the block was kept and not parsed anew, so anything that refers to
    // blocks by id, such as folds, still holds.
    EXPECT_EQ(doc.model.blocks[1]->id, id);
    EXPECT_TRUE(view.page_focused);

    (void)doc.toggle_source(view);
    doc.mode.source->replace("changed\n");
    (void)doc.toggle_source(view);
    EXPECT_EQ(markdown(doc), "changed\n");
    EXPECT_TRUE(doc.undo_stack.empty());
}

TEST(NoteDoc, FoldedHeadingsOpenAroundTheCaret)
{
    Doc doc = doc_of("# A\n\nbody\n\n# B\n\nmore\n");
    DocView view;
    std::uint64_t const a = doc.model.blocks[0]->id;
    std::uint64_t const b = doc.model.blocks[2]->id;
    // The last id belongs to no block here, and the next selection change drops it from the set.
    view.folded = { a, b, 999999999 };
    // A selection with some length leaves the heading above it folded. Only the bare caret set
    // next opens "A", and "B" stays folded because the caret is not under it.
    doc.set_selection(view, { { 1, 0 }, { 1, 2 } });
    EXPECT_EQ(view.folded, (std::set<std::uint64_t> { a, b }));
    doc.set_selection(view, DocSelection::at({ 1, 2 }));
    EXPECT_EQ(view.folded, (std::set<std::uint64_t> { b }));
}

namespace {

// Adds up the relative scrolls and counts them. An absolute scroll is ignored and would show as a
// missing call.
struct FakeScroller final : kit::core::ScrollableTarget {
    float scrolled { 0 };
    int calls { 0 };
    void scroll_to_y(float) override { }
    void scroll_by(float, float dy) override
    {
        scrolled += dy;
        ++calls;
    }
};

// One pass over a scroller showing [top, top + height) of its content with the
// caret line at `caret_y`, 20 pixels high; then the scroll it asks for.
std::optional<float> caret_scroll_by(float top, float height, float caret_y)
{
    kit::core::Id const scroller = kit::core::Id::unique();
    kit::core::Id const page = kit::core::Id::unique();
    // The operation works in two passes: the first takes in the scroller's and the caret's bounds,
    // and next() gives a second one that scrolls, or nothing when the caret already has its
    // margin.
    auto op = caret_scroll(scroller, page);
    FakeScroller target;
    op->scrollable(scroller, { 0, 0, 100, height }, { 0, 0, 100, 5000 }, { 0, top }, target);
    op->custom(page, { 0, caret_y, 2, 20 });
    auto next = op->next();
    if (!next)
        return std::nullopt;
    next->scrollable(scroller, { 0, 0, 100, height }, { 0, 0, 100, 5000 }, { 0, top }, target);
    EXPECT_EQ(target.calls, 1);
    return target.scrolled;
}

}

TEST(NoteDoc, CaretScrollKeepsAMargin)
{
    EXPECT_EQ(caret_scroll_by(0, 400, 100), std::nullopt);
    EXPECT_EQ(caret_scroll_by(0, 100, 50), std::nullopt);
    // A low view has a smaller margin: the caret ends at 80 of 100, and scrolling by 5 leaves 25
    // below it.
    EXPECT_EQ(caret_scroll_by(0, 100, 60), 5.0F);
    // The caret is 10 below the visible top, and scrolling back by 38 leaves 48 above it.
    EXPECT_EQ(caret_scroll_by(200, 400, 210), -38.0F);
    // Below the caret, room for the format toolbar floating over the page's bottom.
    EXPECT_EQ(caret_scroll_by(0, 400, 380), 64.0F);
    // The caret ends at 340, and 64 of room below makes 404, which is 4 more than the height. At
    // 316 the sum is exactly 400, so nothing moves.
    EXPECT_EQ(caret_scroll_by(0, 400, 320), 4.0F);
    EXPECT_EQ(caret_scroll_by(0, 400, 316), std::nullopt);
}
