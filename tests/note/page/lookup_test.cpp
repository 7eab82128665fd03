/*
 * Checks what lies at a point of a laid-out page: a text position, a link, a fold toggle, a
 * checkbox or a tag. A test lays out a short piece of Markdown, takes points from the block places
 * and paragraph carets of that layout, and compares the answer with a known block number, offset
 * or string. Places are copies taken from the page state, so they have to be read again after
 * another layout.
 */
#include "page_fixture.hpp"

#include "note/page/lookup.hpp"
#include "note/page/table.hpp"

namespace {

using note::doc::DocPos;
using note::page::link_at;
using note::page::position_at;
using test::LaidPage;
using PointLookup = test::PageTest;

// The page point of an offset in a table cell's text.
kit::Point cell_point(LaidPage const& p, std::size_t block, std::size_t row, std::size_t column, std::size_t offset)
{
    // The 12 and 6 are the inset of a cell's text from its column's left and its row's top, and
    // have to match the table's layout. The half pixel puts the point just right of the caret, and
    // half the caret's height puts it inside the line.
    note::page::PageTable const& table = *p.laid(block).table;
    auto const c = table.cells[row][column].paragraph->caret(offset);
    auto const& place = p.place(block);
    return { place.x + table.column_left(column) + 12 + table.alignment_offset(row, column) + c.x + 0.5f,
        place.y + table.row_top(row) + 6 + c.top + c.height * 0.5f };
}

TEST_F(PointLookup, PointsAroundText)
{
    LaidPage p("first block\n\nsecond block\n");
    auto const& second = p.place(1);
    // The gap above a block's text belongs to it.
    EXPECT_EQ(position_at(p.page, p.state, second.x + 500, second.top + 1), (DocPos { 1, 12 }));
    // Left and right of the line give its two ends, 0 and 12, the length of "second block". Below
    // the page the last block answers, and x still picks the offset in it.
    EXPECT_EQ(position_at(p.page, p.state, 0, second.y + 5), (DocPos { 1, 0 }));
    EXPECT_EQ(position_at(p.page, p.state, 10000, second.y + 5), (DocPos { 1, 12 }));
    EXPECT_EQ(position_at(p.page, p.state, 0, 100000), (DocPos { 1, 0 }));
}

TEST_F(PointLookup, BelowFoldedBlocksIsTheHeadingThatHidesThem)
{
    LaidPage p("# Head\n\nhidden\n\nhidden too\n");
    // One flag for each block, in block order; they take effect through the layout that follows.
    // The point is right of and below everything, so the answer is the end of "Head", offset 4.
    p.page.hidden = { false, true, true };
    p.relayout();
    EXPECT_EQ(position_at(p.page, p.state, 10000, 100000), (DocPos { 0, 4 }));
}

TEST_F(PointLookup, AnImageStandsForTheEndOfItsBlock)
{
    LaidPage p("![](x.png)\n");
    ASSERT_TRUE(p.place(0).has_images);
    // The point is near the left edge, yet the answer is 10, the full length of the image's
    // markdown, and not 0.
    EXPECT_EQ(position_at(p.page, p.state, p.place(0).x + 5, p.place(0).y + 5), (DocPos { 0, 10 }));
}

TEST_F(PointLookup, TableCellsMapIntoTheMarkdown)
{
    LaidPage p("| h |\n|---|\n| a **bo** c |\n");
    ASSERT_TRUE(p.place(0).has_table);
    std::string_view const source = p.text(0);
    std::size_t const plain = source.find("a **");
    std::size_t const open = source.find("**bo");
    // The cell shows "a bo c". Its offset 4, the space after "bo", maps past the closing markers,
    // 2 + 2 + 2 characters from the opening ones.
    std::size_t const close = open + 6;
    struct Case {
        std::size_t cell_offset;
        std::size_t source_offset;
    };
    // The reader gives a styled piece the range of its text inside the markers.
    for (Case c : { Case { 0, plain }, Case { 1, plain + 1 }, Case { 2, open + 2 }, Case { 3, open + 3 }, Case { 4, close } }) {
        SCOPED_TRACE(c.cell_offset);
        kit::Point const at = cell_point(p, 0, 1, 0, c.cell_offset);
        EXPECT_EQ(position_at(p.page, p.state, at.x, at.y), (DocPos { 0, c.source_offset }));
    }
}

TEST_F(PointLookup, LinksInTextAndInCells)
{
    LaidPage p("see [the site](https://example.com) now\n\n| h |\n|---|\n| #tag [go](https://go.example) |\n\n"
               "```\n[not](a-link)\n```\n");
    auto const& first = p.place(0);
    // Offset 6 is inside the word "the" of the link; "see" before it belongs to no link.
    auto const on_link = p.laid(0).paragraph->caret(6);
    EXPECT_EQ(link_at(p.page, p.state, first.x + on_link.x + 2, first.y + 5), "https://example.com");
    EXPECT_FALSE(link_at(p.page, p.state, first.x + 2, first.y + 5));

    // cell_point wants an offset in the cell's own text, so the search runs there and not in the
    // table's markdown.
    std::size_t const link_start = p.laid(1).table->sources[1][0].block.text.find("go");
    kit::Point const in_cell = cell_point(p, 1, 1, 0, link_start);
    EXPECT_EQ(link_at(p.page, p.state, in_cell.x + 2, in_cell.y), "https://go.example");

    // Link syntax inside a code block stays plain code.
    EXPECT_FALSE(link_at(p.page, p.state, p.place(2).x + 10, p.place(2).y + 5));
}

TEST_F(PointLookup, GutterTargets)
{
    LaidPage p("# Head\n\nunder it\n\n# Empty\n\n- [ ] todo #work\n");
    auto const& head = p.place(0);
    EXPECT_EQ(note::page::fold_toggle_at(p.page, p.state, head.x - 10, head.y + 5), 0u);
    auto const& empty = p.place(2);
    // The last heading has a section of one todo; a heading with nothing under it has no toggle.
    EXPECT_EQ(note::page::fold_toggle_at(p.page, p.state, empty.x - 10, empty.y + 5), 2u);
    auto const& todo = p.place(3);
    EXPECT_EQ(note::page::checkbox_at(p.page, p.state, todo.x - 10, todo.y + 5), 3u);
    EXPECT_FALSE(note::page::checkbox_at(p.page, p.state, todo.x + 1, todo.y + 5));
    // A right-to-left item has its box at its right.
    LaidPage rtl("- [ ] \u05DE\u05E9\u05D9\u05DE\u05D4\n");
    auto const& item = rtl.place(0);
    EXPECT_EQ(note::page::checkbox_at(rtl.page, rtl.state, item.x + item.width + 10, item.y + 5), 0u);
    EXPECT_FALSE(note::page::checkbox_at(rtl.page, rtl.state, item.x - 10, item.y + 5));
    auto const on_tag = p.laid(3).paragraph->caret(6);
    EXPECT_EQ(note::page::tag_at_point(p.page, p.state, todo.x + on_tag.x + 2, todo.y + 5), "work");
    EXPECT_FALSE(note::page::tag_at_point(p.page, p.state, todo.x + 2, todo.y + 5));
}

}
