// Tab, Shift+Tab, moving and duplicating lines and blocks through the pane.
#include "note/edit/table.hpp"
#include "note/message.hpp"

#include "doc_driver.hpp"

#include <gtest/gtest.h>

using namespace drive;
using note::NoteMessage;
using note::edit::EditAction;
using Kind = note::edit::EditAction::Kind;

namespace {

// One edit on one note. The string views only borrow their text, so a row's note and result have
// to outlive it, as literals do.
struct Case {
    std::string_view name;
    std::string_view note;
    DocSelection selection;
    EditAction action;
    std::string_view markdown;
    DocSelection after;
};

// Sends the action as a message to a freshly parsed note. The rows share these expectations, so
// each failure prints the row's name.
void check(Case const& c)
{
    Doc doc = doc_of(std::string(c.note));
    DocView view;
    // Written straight into the view, not through set_selection, so a row has to give positions
    // that exist in its note.
    view.selection = c.selection;
    std::size_t const entries = doc.undo_stack.size();
    (void)doc.update(view, NoteMessage::of_edit(c.action));
    EXPECT_EQ(markdown(doc), c.markdown) << c.name;
    EXPECT_EQ(view.selection, c.after) << c.name;
    // An action that leaves the Markdown as it was must add no undo step, and one that changes it
    // adds exactly one. The comparison is with the note parsed and written again, so a note the
    // writer spells differently doesn't count as changed.
    EXPECT_EQ(doc.undo_stack.size(), entries + (markdown(doc) == markdown(doc_of(std::string(c.note))) ? 0 : 1)) << c.name;
}

DocSelection at(std::uint64_t block, std::uint64_t offset)
{
    return DocSelection::at({ block, offset });
}

auto const TAB = EditAction::of(Kind::Indent);
auto const ENTER = EditAction::of(Kind::Enter);
auto const SHIFT_TAB = EditAction::of(Kind::Outdent);
auto const UP = EditAction::move_lines_up();
auto const DOWN = EditAction::move_lines_down();
auto const DUPLICATE = EditAction::of(Kind::Duplicate);

}

TEST(NoteRearrange, IndentAndOutdent)
{
    // Code is indented by four spaces at the line's start, and outdenting takes up to four: six
    // leave two, two leave none, and a tab stays. A selection ending at a line's start leaves that
    // line out, so ef isn't indented, yet the end still moves by the two indents above it, from 6
    // to 14.
    Case const cases[] = {
        { "code line", "```\nab\ncd\n```\n", at(0, 4), TAB, "```\nab\n    cd\n```\n", at(0, 8) },
        { "code outdent two", "```\n  ab\n```\n", at(0, 3), SHIFT_TAB, "```\nab\n```\n", at(0, 1) },
        { "code outdent six", "```\n      ab\n```\n", at(0, 7), SHIFT_TAB, "```\n  ab\n```\n", at(0, 3) },
        { "code outdent tab", "```\n\tab\n```\n", at(0, 1), SHIFT_TAB, "```\n\tab\n```\n", at(0, 1) },
        { "code selection up to a line start", "```\nab\ncd\nef\n```\n", { { 0, 1 }, { 0, 6 } }, TAB,
            "```\n    ab\n    cd\nef\n```\n", { { 0, 5 }, { 0, 14 } } },
        { "item after a paragraph", "p\n\n- a\n", at(1, 0), TAB, "p\n\n- a\n", at(1, 0) },
        { "second item nests", "- a\n- b\n", at(1, 0), TAB, "- a\n  - b\n", at(1, 0) },
        { "nested once only", "- a\n  - b\n", at(1, 0), TAB, "- a\n  - b\n", at(1, 0) },
        { "three items", "- a\n- b\n- c\n", { { 0, 0 }, { 2, 1 } }, TAB, "- a\n  - b\n  - c\n", { { 0, 0 }, { 2, 1 } } },
        { "paragraph with a selection", "abc\n", { { 0, 1 }, { 0, 2 } }, TAB, "a\tc\n", at(0, 2) },
        { "paragraph outdent", "abc\n", at(0, 1), SHIFT_TAB, "abc\n", at(0, 1) },
        // The file keeps the indent the page shows: a reader drops a line's leading tab.
        { "paragraph start", "Alpha para\n\nBeta para\n", at(1, 0), TAB, "Alpha para\n\n&#9;Beta para\n", at(1, 1) },
        { "a later line's start", "a\nb\n", at(0, 2), TAB, "a\n&#9;b\n", at(0, 3) },
        { "item outdent", "- a\n  - b\n", at(1, 0), SHIFT_TAB, "- a\n- b\n", at(1, 0) },
    };
    // An item nests only under an item before it, one level deeper: of three selected items the
    // first stays and the others nest under it. In a paragraph Tab inserts a tab character, one
    // byte of text even where the file spells it &#9;, so the caret moves by 1.
    for (auto const& c : cases)
        check(c);
}

TEST(NoteRearrange, AnIndentingTabReadsBackFromTheFile)
{
    Doc doc = doc_of("Alpha para\n\n&#9;Beta para\n");
    // The reference is decoded on reading and put back on writing, so the text in memory holds a
    // plain tab.
    EXPECT_EQ(doc.model.blocks[1]->text, "\tBeta para");
    EXPECT_EQ(markdown(doc), "Alpha para\n\n&#9;Beta para\n");
}

TEST(NoteRearrange, TabMovesThroughATablesCells)
{
    // A table is one raw block, so offsets count pipes, padding and line feeds: the header is
    // bytes 0 to 8, the delimiter row 10 to 18, and the last row starts at 20 with its a at 22 and
    // its b at 26.
    std::string_view const table = "| 1 | 2 |\n|---|---|\n| a | b |\n";
    // Moving between cells skips the delimiter row. A row added at the end starts at 30, and the
    // caret goes to 32, past its pipe and one space. Enter before the b shortens the old row by
    // one byte, so the new row starts at 29 and the b is at 35. Enter in the header adds the row
    // below the delimiter row, which has to follow the header directly.
    Case const cases[] = {
        { "tab selects the next cell's text", table, at(0, 7), TAB, table, { { 0, 22 }, { 0, 23 } } },
        { "a caret on the pipe before a cell is in that cell", table, at(0, 4), TAB, table, { { 0, 22 }, { 0, 23 } } },
        { "shift-tab selects the cell before", table, at(0, 23), SHIFT_TAB, table, { { 0, 6 }, { 0, 7 } } },
        { "shift-tab in the first cell stays", table, at(0, 2), SHIFT_TAB, table, at(0, 2) },
        { "tab in the last cell adds a row", table, at(0, 27), TAB, "| 1 | 2 |\n|---|---|\n| a | b |\n|   |   |\n", at(0, 32) },
        // Enter adds a row below the caret's, the cell's text after the caret moving into it.
        { "enter after a cell's text", "| a | b |\n|---|---|\n| ink  | 5   |\n", at(0, 30), ENTER,
            "| a | b |\n|---|---|\n| ink  | 5   |\n|   |   |\n", at(0, 41) },
        { "enter inside a cell's text", table, at(0, 26), ENTER, "| 1 | 2 |\n|---|---|\n| a |  |\n|   | b |\n", at(0, 35) },
        { "enter in the header", table, at(0, 3), ENTER, "| 1 | 2 |\n|---|---|\n|   |   |\n| a | b |\n", at(0, 22) },
        { "other raw text indents as lines", "<div>\nx\n</div>\n", at(0, 6), TAB, "<div>\n    x\n</div>\n", at(0, 10) },
    };
    for (auto const& c : cases)
        check(c);
}

TEST(NoteRearrange, MoveAndDuplicate)
{
    // The caret keeps its place in what moves: in code, offset 1 in ab becomes 4 once cd and its
    // line feed stand before it. A range ending at a block's start leaves that block out, so b and
    // c move while d goes from index 3 to 1. Duplicating puts the copy below and moves the
    // selection into it.
    Case const cases[] = {
        { "block up", "a\n\nb\n", at(1, 1), UP, "b\n\na\n", at(0, 1) },
        { "first block up", "a\n\nb\n", at(0, 1), UP, "a\n\nb\n", at(0, 1) },
        { "last block down", "a\n\nb\n", at(1, 0), DOWN, "a\n\nb\n", at(1, 0) },
        { "range ending at a block start", "a\n\nb\n\nc\n\nd\n\ne\n", { { 1, 0 }, { 3, 0 } }, DOWN, "a\n\nd\n\nb\n\nc\n\ne\n", { { 2, 0 }, { 4, 0 } } },
        { "code line down", "```\nab\ncd\n```\n", at(0, 1), DOWN, "```\ncd\nab\n```\n", at(0, 4) },
        { "code first line up", "```\nab\ncd\n```\n", at(0, 1), UP, "```\nab\ncd\n```\n", at(0, 1) },
        { "code last line down", "```\nab\ncd\n```\n", at(0, 4), DOWN, "```\nab\ncd\n```\n", at(0, 4) },
        { "code line duplicate", "```\nab\ncd\n```\n", at(0, 1), DUPLICATE, "```\nab\nab\ncd\n```\n", at(0, 4) },
        { "two paragraphs duplicate", "a\n\nb\n\nc\n", { { 0, 0 }, { 1, 1 } }, DUPLICATE, "a\n\nb\n\na\n\nb\n\nc\n", { { 2, 0 }, { 3, 1 } } },
        // A nested item moved where nothing holds it comes out of its nesting, and what
        // is nested in it with it.
        { "nested item above its parent", "- [ ] Beta\n  - ***bold***\n", at(1, 0), UP, "- ***bold***\n- [ ] Beta\n", at(0, 0) },
        { "nested items above their parent", "- a\n  - b\n    - c\n", { { 1, 0 }, { 2, 1 } }, UP, "- b\n  - c\n- a\n", { { 0, 0 }, { 1, 1 } } },
        { "parent below its child", "- a\n  - b\n", at(0, 0), DOWN, "- b\n- a\n", at(1, 0) },
    };
    for (auto const& c : cases)
        check(c);
}

TEST(NoteRearrange, FoldedSectionsMoveAsOne)
{
    Doc doc = doc_of("# A\n\nx\n\n# B\n");
    DocView view;
    // Folding is kept by block id, not by index, so the heading stays folded while blocks change
    // places.
    view.folded = { doc.model.blocks[0]->id };
    view.selection = DocSelection::at({ 2, 0 });
    (void)doc.update(view, NoteMessage::of_edit(EditAction::move_lines_up()));
    // B steps over the heading and the hidden x together, from index 2 to 0. Stopping at 1 would
    // put it inside the folded section.
    EXPECT_EQ(markdown(doc), "# B\n\n# A\n\nx\n");
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 0 }));

    (void)doc.update(view, NoteMessage::with_selection(NoteMessage::Tag::Select, DocSelection::at({ 1, 0 })));
    (void)doc.update(view, NoteMessage::of_edit(EditAction::move_lines_up()));
    // Here the folded heading is what moves, and x goes with it though the caret is only in the
    // heading.
    EXPECT_EQ(markdown(doc), "# A\n\nx\n\n# B\n");
    EXPECT_EQ(view.selection, DocSelection::at({ 0, 0 }));

    Doc source = doc_of("a\n\nb\n");
    DocView source_view;
    (void)source.toggle_source(source_view);
    // While the source is shown, this message returns no task and leaves the text alone.
    EXPECT_TRUE(source.update(source_view, NoteMessage::of_edit(EditAction::of(Kind::Duplicate))).is_none());
    EXPECT_EQ(source.current_text(), "a\n\nb\n");
}

// What is typed into an empty cell goes one space past its opening pipe, where the
// page puts the caret, not after the padding; Tab into it selects that place.
TEST(NoteRearrange, EmptyCellsTakeTypingAfterTheirPipe)
{
    // The delimiter row isn't counted, so index 1 is the row starting at byte 20. The pipe of its
    // second cell is at 24, and one space on gives 26.
    EXPECT_EQ(note::edit::table_cells("| 1 | 2 |\n|---|---|\n|   |   |\n")[1][1].start, 26u);
    Doc doc = doc_of("| 1 | 2 |\n|---|---|\n| a | b |\n");
    DocView view;
    // Just after the b in the last cell, so the Tab below has to add a row.
    view.selection = at(0, 27);
    (void)doc.update(view, NoteMessage::of_edit(TAB));
    type(doc, view, "9", Instant {});
    // The 9 goes in at 32 and pushes the padding on instead of replacing it, which makes the cell
    // one byte wider. The next pipe is then at 35, so the second Tab lands at 37.
    EXPECT_EQ(markdown(doc), "| 1 | 2 |\n|---|---|\n| a | b |\n| 9  |   |\n");
    (void)doc.update(view, NoteMessage::of_edit(TAB));
    EXPECT_EQ(view.selection, at(0, 37));
}
