/*
 * Checks how Markdown is split into a flat list of top-level entries, each with a kind, a byte
 * range and its content. The tests go from the entries' ranges and nesting depths to what they
 * hold: inline pieces, table cells, nested quotes and text kept raw. Most call top_blocks, which
 * returns the entries at once; one calls scan, which hands them to a callback, to compare reading
 * with and without table cells.
 */
#include "note/parse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

using namespace note::parse;

namespace {

std::vector<EntryKind> kinds(std::vector<TopBlock> const& entries)
{
    std::vector<EntryKind> out;
    for (auto const& e : entries)
        out.push_back(e.kind);
    return out;
}

}

TEST(NoteParseTopBlocks, AccountsForBlankLines)
{
    EXPECT_TRUE(top_blocks("").empty());
    // With no text around them, both line ends count as blank lines of their own.
    EXPECT_EQ(kinds(top_blocks("\n\n")), (std::vector { EntryKind::Blank, EntryKind::Blank }));

    auto const entries = top_blocks("para\n\n\nnext");
    // The line end at 5 only separates the paragraphs and gets no entry; the further empty line, 6
    // to 7, is the Blank. The first paragraph's range takes in its own line end at 4, while the
    // last has none and stops at 11, the end of the text.
    ASSERT_EQ(kinds(entries), (std::vector { EntryKind::Paragraph, EntryKind::Blank, EntryKind::Paragraph }));
    EXPECT_EQ(entries[0].start, 0u);
    EXPECT_EQ(entries[0].end, 5u);
    EXPECT_EQ(entries[1].start, 6u);
    EXPECT_EQ(entries[1].end, 7u);
    EXPECT_EQ(entries[2].start, 7u);
    EXPECT_EQ(entries[2].end, 11u);
}

TEST(NoteParseTopBlocks, FlattensListItems)
{
    auto const nested = top_blocks("- - a");
    // The outer item holds nothing but the inner list, so the two markers make one entry: it has
    // the inner depth and starts at the outer marker.
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0].kind, EntryKind::Bullet);
    EXPECT_EQ(nested[0].depth, 1u);
    EXPECT_EQ(nested[0].start, 0u);

    auto const todo = top_blocks("- [x] done");
    ASSERT_EQ(todo.size(), 1u);
    EXPECT_EQ(todo[0].kind, EntryKind::Todo);
    EXPECT_EQ(todo[0].level, 1);
    EXPECT_EQ(todo[0].number, 3u);

    // Changing from a dot to a bracket starts a new list in CommonMark, so the numbers go on from
    // 7. Other kinds are left out below, as only the numbers matter here.
    auto const numbered = top_blocks("1. a\n2. b\n\n7) c\n8) d");
    std::vector<std::uint64_t> numbers;
    for (auto const& e : numbered) {
        if (e.kind == EntryKind::Numbered)
            numbers.push_back(e.number);
    }
    EXPECT_EQ(numbers, (std::vector<std::uint64_t> { 1, 2, 7, 8 }));

    // The last paragraph is indented by four, which is where the text of b starts and not far
    // enough for c. It therefore comes after c as a Continuation at depth 1, that of b.
    auto const deep = top_blocks("- a\n  - b\n    - c\n\n    more of b\n- d");
    std::vector<std::pair<EntryKind, std::uint64_t>> shape;
    for (auto const& e : deep)
        shape.emplace_back(e.kind, e.depth);
    std::vector<std::pair<EntryKind, std::uint64_t>> const expected {
        { EntryKind::Bullet, 0 },
        { EntryKind::Bullet, 1 },
        { EntryKind::Bullet, 2 },
        { EntryKind::Continuation, 1 },
        { EntryKind::Bullet, 0 },
    };
    EXPECT_EQ(shape, expected);
}

TEST(NoteParseTopBlocks, KeepsUncoveredTextAsRaw)
{
    // A link reference definition produces no block of its own in CommonMark. Its text must still
    // be in the entries, or writing them back would lose it; it is kept raw, without the line end.
    auto const entries = top_blocks("[ref]: /url\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, EntryKind::Other);
    ASSERT_EQ(entries[0].content.size(), 1u);
    auto const& raw = entries[0].content[0];
    EXPECT_EQ(raw.kind, TopContent::Kind::Raw);
    ASSERT_EQ(raw.pieces.size(), 1u);
    EXPECT_EQ(raw.pieces[0].text, "[ref]: /url");
    EXPECT_TRUE(raw.pieces[0].raw);
}

TEST(NoteParseTopBlocks, BreaksParagraphsIntoInlinePieces)
{
    // The parts of an inline piece that the cases compare. An empty link means the piece is in
    // none.
    struct Piece {
        std::string text;
        std::string link;
        bool bold;
        bool raw;
        bool operator==(Piece const&) const = default;
    };
    struct Case {
        std::string_view markdown;
        std::vector<Piece> pieces;
    };
    // A wiki link's target keeps its opening brackets, "[[Page", which tells it from a plain
    // address; its text is the label, or the page's name without one. An image and an inline tag
    // stay whole as raw pieces, so the emphasis inside the image's alt text is not split off.
    std::vector<Case> const cases {
        { "a **b** c", { { "a ", "", false, false }, { "b", "", true, false }, { " c", "", false, false } } },
        { "[[Page|label]]", { { "label", "[[Page", false, false } } },
        { "[[Page]]", { { "Page", "[[Page", false, false } } },
        { "[x](https://e.com)", { { "x", "https://e.com", false, false } } },
        { "see ![alt *text*](img.png) here", { { "see ", "", false, false }, { "![alt *text*](img.png)", "", false, true }, { " here", "", false, false } } },
        { "a<b>c", { { "a", "", false, false }, { "<b>", "", false, true }, { "c", "", false, false } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        auto const entries = top_blocks(c.markdown);
        ASSERT_EQ(entries.size(), 1u);
        ASSERT_EQ(entries[0].content.size(), 1u);
        std::vector<Piece> pieces;
        // The link is read only when the piece is marked as inside one and has a target; otherwise
        // it compares as empty.
        for (auto const& p : entries[0].content[0].pieces)
            pieces.push_back({ p.text, p.in_link && p.link ? std::string(*p.link) : std::string(), p.bold, p.raw });
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(NoteParseTopBlocks, ReadsTableCells)
{
    auto const entries = top_blocks("| a | *b* |\n|:--|--:|\n| 1 | 2 |\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, EntryKind::Table);
    auto const& table = entries[0].content.at(0);
    ASSERT_EQ(table.kind, TopContent::Kind::Table);
    EXPECT_EQ(table.alignments, (std::vector { commonmark::Alignment::Left, commonmark::Alignment::Right }));
    // The header and one body row: the line of dashes gives the alignments and is no row itself.
    ASSERT_EQ(table.rows.size(), 2u);
    ASSERT_EQ(table.rows[0].size(), 2u);
    ASSERT_EQ(table.rows[0][1].pieces.size(), 1u);
    // The asterisks are gone from the text and show only as the italic flag.
    EXPECT_EQ(table.rows[0][1].pieces[0].text, "b");
    EXPECT_TRUE(table.rows[0][1].pieces[0].italic);
    EXPECT_EQ(table.rows[1][0].pieces.at(0).text, "1");
}

// A reader that keeps tables as their Markdown skips the cells; everything else of the
// scan, the text after a table in a todo item included, is as with them.
TEST(NoteParseTopBlocks, SkippedTableCellsLeaveTheOtherEntriesAsRead)
{
    std::string const text = "- [ ] todo\n\n  | a | b |\n  |---|---|\n  | 1 | 2 |\n\n  after\n\n| c |\n|---|\n\nend\n";
    auto const scanned = [&](Cells cells) {
        std::vector<TopBlock> entries;
        // push_back returns nothing, so the comma operator gives the callback its true.
        scan(text, [&](TopBlock&& entry) { return entries.push_back(std::move(entry)), true; }, Detail::Model, cells);
        return entries;
    };
    auto const read = scanned(Cells::Read);
    auto const skipped = scanned(Cells::Skip);
    // Equal kinds also mean equally many entries, so the loop can index both lists.
    ASSERT_EQ(kinds(skipped), kinds(read));
    std::size_t tables = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(skipped[i].start, read[i].start);
        EXPECT_EQ(skipped[i].end, read[i].end);
        ASSERT_EQ(skipped[i].content.size(), read[i].content.size());
        for (std::size_t c = 0; c < read[i].content.size(); ++c) {
            auto const& with = read[i].content[c];
            auto const& without = skipped[i].content[c];
            EXPECT_EQ(without.kind, with.kind);
            if (with.kind == TopContent::Kind::Table) {
                // A skipped table is still there with its kind and range, only without rows. It
                // has no pieces to compare, hence the continue.
                ++tables;
                EXPECT_FALSE(with.rows.empty());
                EXPECT_TRUE(without.rows.empty());
                continue;
            }
            ASSERT_EQ(without.pieces.size(), with.pieces.size());
            for (std::size_t p = 0; p < with.pieces.size(); ++p)
                EXPECT_EQ(without.pieces[p].text, with.pieces[p].text);
        }
    }
    // Shows that both tables were reached, so the checks on their rows really ran.
    EXPECT_EQ(tables, 2u);
}

// Quotes nested past 32 levels come back as raw text rather than recursing on: the
// 33rd quote and everything in it is one raw piece.
TEST(NoteParseTopBlocks, DeepQuotesBecomeRaw)
{
    struct Case {
        std::size_t levels;
        char const* raw; // the raw piece's text, or none when every level is a quote
    };
    // At 33 levels one marker is left over after the 32 quotes, giving "> deep"; at 40 it is
    // eight. At exactly 32 the innermost text is still read as a paragraph.
    Case const cases[] {
        { 1, nullptr },
        { 32, nullptr },
        { 33, "> deep" },
        { 40, ">>>>>>>> deep" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.levels);
        std::string deep(c.levels, '>');
        deep.append(" deep\n");
        auto const entries = top_blocks(deep);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].kind, EntryKind::Quote);
        EXPECT_EQ(entries[0].end, deep.size());

        std::size_t quotes = 0;
        // Goes down one quote at a time for as long as the only content is another quote, and ends
        // at the innermost content. The pointer leads into entries, which must stay unchanged
        // meanwhile.
        auto const* content = &entries[0].content;
        while (content->size() == 1 && (*content)[0].kind == TopContent::Kind::Quote) {
            ++quotes;
            content = &(*content)[0].children;
        }
        EXPECT_EQ(quotes, std::min<std::size_t>(c.levels, 32));
        ASSERT_EQ(content->size(), 1u);
        auto const& inner = (*content)[0];
        ASSERT_EQ(inner.pieces.size(), 1u);
        if (!c.raw) {
            EXPECT_EQ(inner.kind, TopContent::Kind::Paragraph);
            EXPECT_EQ(inner.pieces[0].text, "deep");
            continue;
        }
        EXPECT_EQ(inner.kind, TopContent::Kind::Raw);
        EXPECT_TRUE(inner.pieces[0].raw);
        EXPECT_EQ(inner.pieces[0].text, c.raw);
        // The raw piece starts after the 32 markers read as quotes and stops before the line end.
        // For 33 levels that is 32 to 38, in a text of 39 bytes that the entry covers whole.
        EXPECT_EQ(inner.pieces[0].start, 32u);
        EXPECT_EQ(inner.pieces[0].end, 32u + std::string_view(c.raw).size());
    }
}
