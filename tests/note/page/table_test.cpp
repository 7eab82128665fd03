/*
 * Builds page tables from Markdown and checks which input counts as a table, how its cells are
 * read, how its columns share a given width, and how cells are placed and found by point. Building
 * already lays the table out; the tests that need other widths change the table's fields
 * afterwards and either lay it out again or ask it directly.
 */
#include "page_fixture.hpp"

#include "note/page/table.hpp"

#include <cmath>

namespace {

using note::page::PageTable;
using PageTables = test::PageTest;

std::unique_ptr<PageTable> build(std::string_view markdown, float wrap = 600)
{
    return note::page::table::build(markdown, wrap, note::page::NoteFont::Sans, theme::CURRENT);
}

// A table whose column natural widths (padding included) are given.
PageTable with_natural(std::vector<float> widths)
{
    // Three widths give the header "| | | |" and the rule "|---|---|---|": one row of empty cells,
    // whose measured widths are then replaced.
    std::string header = "|";
    std::string rule = "|";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        header += " |";
        rule += "---|";
    }
    auto table = build(header + "\n" + rule + "\n");
    for (std::size_t c = 0; c < widths.size(); ++c)
        table->natural_widths[0][c] = widths[c] - 24;
    return std::move(*table);
}

TEST_F(PageTables, ShrinkingColumns)
{
    struct Case {
        std::vector<float> natural;
        float width;
        std::vector<float> columns;
    };
    // Columns of 60 and 100 fit in an equal share of 300 and keep their widths, leaving 300 - 160
    // = 140 for the third. Four columns in 100 stop at 45 each, 180 in all, wider than asked.
    // Columns that fit are not stretched.
    std::vector<Case> const cases {
        { { 60, 100, 300 }, 300, { 60, 100, 140 } },
        { { 200, 200, 200, 200 }, 100, { 45, 45, 45, 45 } },
        { { 60, 100 }, 300, { 60, 100 } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.width);
        PageTable table = with_natural(c.natural);
        note::page::table::layout(table, c.width);
        EXPECT_EQ(table.column_widths, c.columns);
    }
}

TEST_F(PageTables, OnlyASingleTableIsATable)
{
    EXPECT_TRUE(build("| a |\n|---|\n| 1 |\n"));
    // Front matter, HTML, and a table followed by other text all give a null pointer, so callers
    // have to check the result.
    EXPECT_FALSE(build("---\ntitle: x\n---\n"));
    EXPECT_FALSE(build("<div>x</div>\n"));
    EXPECT_FALSE(build("| a |\n|---|\n\ntext after\n"));
}

TEST_F(PageTables, HeaderIsBoldAndShortRowsArePadded)
{
    auto const table = build("| a | b | c |\n|---|:-:|--:|\n| 1 |\n");
    ASSERT_TRUE(table);
    // A column without colons gives 0, a centred one 2 and a right-aligned one 3.
    EXPECT_EQ(table->alignments, (std::vector<std::uint8_t> { 0, 2, 3 }));
    ASSERT_EQ(table->sources.size(), 2u);
    EXPECT_TRUE(table->sources[0][0].block.spans.at(0).style.bold);
    EXPECT_FALSE(table->sources[1][0].block.spans.at(0).style.bold);
    // The row has one cell in the Markdown; the other two are added with empty text, so a row can
    // be indexed by any column of the header.
    ASSERT_EQ(table->sources[1].size(), 3u);
    EXPECT_TRUE(table->sources[1][1].block.text.empty());
    EXPECT_TRUE(table->sources[1][2].block.text.empty());
}

TEST_F(PageTables, EmptyCellsAreOnePaddedLine)
{
    auto const table = build("| | |\n|---|---|\n| | |\n");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->column_widths, (std::vector<float> { 24, 24 }));
    // An empty cell still takes a line: 15 * 1.6 = 24, and 12 of padding make 36.
    for (float h : table->row_heights)
        EXPECT_EQ(h, 12 + 15 * 1.6f);
}

TEST_F(PageTables, CentredCellAndLookup)
{
    auto table = build("| a | b |\n|---|:-:|\n| 1 | 2 |\n");
    ASSERT_TRUE(table);
    // Leaves 100 px for the text once the 24 of padding are off; text 8 px wide would start at 46.
    table->column_widths[1] = 124;
    float const text_width = table->cells[1][1].paragraph->width();
    EXPECT_EQ(table->alignment_offset(1, 1), std::round((100 - text_width) * 0.5f));

    float const w = table->total_width();
    float const h = table->total_height();
    // A point past the table's edge finds the nearest cell: below it the last row, to the right of
    // it the last column.
    auto const below = note::page::table::cell_at(*table, 1, h + 50);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->row, 1u);
    auto const right = note::page::table::cell_at(*table, w + 50, 1);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->column, 1u);
    EXPECT_EQ(right->row, 0u);
}

}
