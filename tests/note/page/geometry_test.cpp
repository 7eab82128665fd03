/*
 * Checks the way between a position in the note and a place on the laid-out page, and how the
 * caret moves. caret_rect turns a block and byte offset into a rectangle, position_at goes back
 * from a point, and move_caret and move_carets build on the same layout to step by character,
 * word, line or block. LaidPage parses and lays out a note; a test that then changes blocks or
 * folding has to call relayout before it asks for geometry. Offsets are UTF-8 bytes, so a Greek,
 * Hebrew or Arabic letter counts as two.
 */
#include "page_fixture.hpp"

#include "note/page/draw.hpp"
#include "note/page/geometry.hpp"
#include "note/page/lookup.hpp"
#include "unicode/segment.hpp"

#include <algorithm>

namespace {

using note::doc::DocPos;
using note::doc::DocSelection;
using note::page::caret_rect;
using note::page::CaretMove;
using note::page::move_caret;
using note::page::PageMessage;
using test::LaidPage;
using CaretGeometry = test::PageTest;

// Several scripts, a right-to-left line, combining marks, emoji, a wrapped line.
constexpr std::string_view MIXED = "# Scripts\n\n"
                                   "A plain English paragraph that is long enough to wrap at the width of this page, and then some more words.\n\n"
                                   "Ελληνικά και кириллица together.\n\n"
                                   "שלום עולם\n\n"
                                   "Cafe\u0301 noe\u0308l and a\u0328\u0301 stacked.\n\n"
                                   "Thumbs 👍🏽 and a family 👨\u200d👩\u200d👧 here.\n\n"
                                   "- [ ] a todo #tag\n\n"
                                   "```\nlet x = 1;\n```\n";

TEST_F(CaretGeometry, EveryCaretLooksUpBackToItsPosition)
{
    LaidPage p(MIXED, 600);
    ASSERT_EQ(p.state.places.size(), p.model.blocks.size());
    for (std::size_t b = 0; b < p.model.blocks.size(); ++b) {
        std::string_view const text = p.text(b);
        // Only grapheme boundaries are tried, because a caret cannot stand inside a cluster: the
        // family emoji is several code points but has just a position before it and one after it.
        for (std::size_t offset : unicode::grapheme_boundaries(text)) {
            SCOPED_TRACE(::testing::Message() << "block " << b << " offset " << offset << " in \"" << text << "\"");
            auto const r = caret_rect(p.page, p.state, b, offset);
            ASSERT_TRUE(r);
            // Aims at half the caret's height, well inside its own visual line; the top or bottom
            // edge could belong to the line next to it.
            DocPos const back = note::page::position_at(p.page, p.state, r->x, r->y + r->height * 0.5f);
            EXPECT_EQ(back, (DocPos { b, offset }));
        }
    }
}

TEST_F(CaretGeometry, CaretPlaces)
{
    // An empty note still has a block 0 with a place, so the caret has somewhere to stand.
    LaidPage empty("");
    auto const at_start = caret_rect(empty.page, empty.state, 0, 0);
    ASSERT_TRUE(at_start);
    EXPECT_EQ(at_start->x, empty.place(0).x);

    LaidPage p("abc\n\nA plain English paragraph that is long enough to wrap at the width of this page column.\n", 300);
    ASSERT_EQ(p.model.blocks.size(), 2u);
    auto const at_end = caret_rect(p.page, p.state, 0, 3);
    EXPECT_EQ(at_end->x, p.place(0).x + p.laid(0).paragraph->lines()[0].width);

    // The first character of the second visual line starts that line.
    auto const lines = p.laid(1).paragraph->lines();
    ASSERT_GT(lines.size(), 1u);
    std::size_t const second = lines[1].start;
    auto const wrapped = caret_rect(p.page, p.state, 1, second);
    EXPECT_EQ(wrapped->visual_line, 1u);
    EXPECT_EQ(wrapped->x, p.place(1).x);
    EXPECT_EQ(caret_rect(p.page, p.state, 1, second - 1)->visual_line, 0u);

    // A block index past the end gives no rectangle, so callers have to test the result before
    // they use it.
    EXPECT_FALSE(caret_rect(p.page, p.state, 5, 0));
}

// A caret that starts at from and makes one step of unit has to land on to; the name is printed
// when it does not.
struct Move {
    std::string name;
    CaretMove unit;
    DocPos from;
    DocPos to;
};

TEST_F(CaretGeometry, MovesByUnit)
{
    // 0 heading, 1 and 2 folded under it, 3 "  two words", 4 wrapped paragraph, 5 last.
    LaidPage p("# Head\n\nhidden one\n\nhidden two\n\n  two words\n\n"
               "A plain English paragraph that is long enough to wrap at the width of this page column.\n\nlast\n",
        300);
    ASSERT_EQ(p.model.blocks.size(), 6u);
    // One flag per block, in block order: 1 and 2 are folded away, so moves between blocks go
    // straight from 0 to 3 and back.
    p.page.hidden = { false, true, true, false, false, false };
    // Leading spaces of a paragraph are not kept by the reader; this text has them.
    note::doc::block_mut(p.model.blocks, 3) = note::doc::Block::plain(note::doc::BlockKind::paragraph(), "  two words");
    // The layout made by the constructor knows neither the fold nor the new text of block 3, so it
    // is made again before any offset is taken from it.
    p.relayout(300);
    auto const lines = p.laid(4).paragraph->lines();
    ASSERT_GT(lines.size(), 1u);
    // Block 4 has no line feed, so the start of its second visual line is also an offset in the
    // block.
    std::uint64_t const wrap_at = lines[1].start;
    std::uint64_t const long_len = p.text(4).size();

    // In "  two words" the word "two" ends at 5, "words" starts at 6 and the text ends at 11. A
    // word move to the right therefore passes the two leading spaces and stops at 5, and one to
    // the left from 11 stops at 6.
    std::vector<Move> const moves {
        { "left at a block start skips the folded section", CaretMove::GraphemeLeft, { 3, 0 }, { 0, 4 } },
        { "left at the document start stays", CaretMove::GraphemeLeft, { 0, 0 }, { 0, 0 } },
        { "right at the end of the last block stays", CaretMove::GraphemeRight, { 5, 4 }, { 5, 4 } },
        { "word right at a block end goes to the next shown block", CaretMove::WordRight, { 0, 4 }, { 3, 0 } },
        { "word right passes white space", CaretMove::WordRight, { 3, 0 }, { 3, 5 } },
        { "word left", CaretMove::WordLeft, { 3, 11 }, { 3, 6 } },
        { "line end stops before the wrapping space", CaretMove::LineEnd, { 4, 0 }, { 4, wrap_at - 1 } },
        { "line start of the second line", CaretMove::LineStart, { 4, wrap_at + 2 }, { 4, wrap_at } },
        { "block start, then the previous shown block", CaretMove::BlockStart, { 3, 0 }, { 0, 0 } },
        { "block end, then the next block's end", CaretMove::BlockEnd, { 3, 11 }, { 4, long_len } },
        { "document end", CaretMove::DocumentEnd, { 0, 0 }, { 5, 4 } },
        { "up from the first line of the document", CaretMove::LineUp, { 0, 2 }, { 0, 0 } },
        { "down from the last line of the document", CaretMove::LineDown, { 5, 1 }, { 5, 4 } },
    };
    for (Move const& m : moves) {
        SCOPED_TRACE(m.name);
        // A line move aims at the x of the caret it starts from, so that is looked up first; with
        // no rectangle, 0 stands in.
        auto const r = caret_rect(p.page, p.state, m.from.block, m.from.offset);
        EXPECT_EQ(move_caret(p.page, p.state, m.unit, m.from, r ? r->x : 0, 400), m.to);
    }
}

// End at the end of a paragraph's line goes after every character, spaces typed or
// pasted there too; only a wrapped line stops before the space it wrapped at.
TEST_F(CaretGeometry, EndAtALinesEndGoesAfterItsSpaces)
{
    struct Case {
        char const* name;
        std::string text;
        note::doc::BlockKind kind;
        // From the start of this logical line; End lands at its end, less `before` bytes.
        std::size_t line;
        std::size_t before;
    } const cases[] = {
        { "a paragraph ending in a typed space", "first line x ", note::doc::BlockKind::paragraph(), 0, 0 },
        { "a paragraph ending in three spaces", "abc   ", note::doc::BlockKind::paragraph(), 0, 0 },
        { "the first line of two ending in a space", "one \ntwo", note::doc::BlockKind::paragraph(), 0, 0 },
        { "the last line of two ending in a space", "one\ntwo ", note::doc::BlockKind::paragraph(), 1, 0 },
        { "a list item ending in a space", "item ", note::doc::BlockKind::bullet('-'), 0, 0 },
        { "a long paragraph ending in a space, its last line", "A plain English paragraph that is long enough to wrap at the width of this page column ",
            note::doc::BlockKind::paragraph(), 0, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LaidPage p("x\n", 300);
        // The block is put in directly, since Markdown drops the spaces at the end of a paragraph
        // and the text under test would lose them.
        note::doc::block_mut(p.model.blocks, 0) = note::doc::Block::plain(c.kind, c.text);
        p.relayout(300);
        std::string_view const text = p.text(0);
        std::size_t start = 0;
        for (std::size_t k = 0; k < c.line; ++k)
            start = text.find('\n', start) + 1;
        // The last line has no line feed; find then gives npos, and min turns that into the length
        // of the text, 8 for "one\ntwo ".
        std::size_t const end = std::min(text.find('\n', start), text.size());
        // From the start of the line's last visual line.
        auto const lines = p.laid(0).paragraph->lines();
        // A logical line may wrap into several visual ones. Each match overwrites the one before,
        // so the last visual line stays; line.start counts from the logical line, hence the added
        // start.
        std::uint64_t from = start;
        for (auto const& line : lines)
            if (line.logical_line == c.line)
                from = start + line.start;
        auto const r = caret_rect(p.page, p.state, 0, from);
        EXPECT_EQ(move_caret(p.page, p.state, CaretMove::LineEnd, { 0, from }, r ? r->x : 0, 400), (DocPos { 0, end - c.before }));
    }
}

// In "مرحبا بالعالم abc 123 שלום", a line that reads from the right, the arrows move
// the caret the way they point: from the line's start at the right, Left walks into
// the Arabic word and Right back out of it; past the line's edges they go on in the
// blocks' order.
TEST_F(CaretGeometry, ArrowsGoTheWayTheyPointInRightToLeftText)
{
    LaidPage p("# Heading\n\n\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 abc 123 \u05E9\u05DC\u05D5\u05DD\n", 600);
    ASSERT_EQ(p.model.blocks.size(), 2u);
    // Byte offset of "abc": the Arabic words take 10 and 14 bytes, with a space after each. The
    // Hebrew word starts 8 bytes later, at 34, and ends the text at 42.
    constexpr std::uint64_t LATIN = 26;
    DocPos const end_of_line { 1, p.text(1).size() };
    // value() throws where there is no rectangle, so a bad position fails the test and is not read
    // as x 0.
    auto x_of = [&](DocPos at) { return caret_rect(p.page, p.state, at.block, at.offset).value().x; };
    struct Walk {
        char const* name;
        CaretMove unit;
        DocPos from;
        std::vector<std::uint64_t> offsets;
    };
    // Offsets grow to the left in this line, so Left raises them and Right lowers them. A word
    // move stops at the far end of the word it crosses: Left from 0 stops at 10 and then at 25,
    // the ends of the two Arabic words, while Right from 25 stops at their starts, 11 and 0.
    std::vector<Walk> const walks {
        { "left from the start into the Arabic word", CaretMove::GraphemeLeft, { 1, 0 }, { 2, 4, 6, 8, 10 } },
        { "right back out of it", CaretMove::GraphemeRight, { 1, 10 }, { 8, 6, 4, 2, 0 } },
        { "left through the Hebrew word at the line's end", CaretMove::GraphemeLeft, { 1, LATIN + 8 }, { LATIN + 10, LATIN + 12, LATIN + 14, LATIN + 16 } },
        // By word the same way: Ctrl+Left from the start walks to the line's end.
        { "word left from the start", CaretMove::WordLeft, { 1, 0 }, { 10, 25 } },
        { "word right back to the start", CaretMove::WordRight, { 1, 25 }, { 11, 0 } },
    };
    for (auto const& walk : walks) {
        SCOPED_TRACE(walk.name);
        DocPos at = walk.from;
        for (std::uint64_t offset : walk.offsets) {
            DocPos const next = move_caret(p.page, p.state, walk.unit, at, 0, 400);
            // Ends the test at the first wrong step, as each later step starts from this one.
            ASSERT_EQ(next, (DocPos { 1, offset }));
            // Offsets alone would not show the direction, so the x on the page is compared too.
            if (walk.unit == CaretMove::GraphemeLeft || walk.unit == CaretMove::WordLeft)
                EXPECT_LT(x_of(next), x_of(at)) << "at " << offset;
            else
                EXPECT_GT(x_of(next), x_of(at)) << "at " << offset;
            at = next;
        }
    }
    // Right at the start, the line's right edge, goes on to the block below, and there is
    // none; Left at its left end goes up to the heading's end.
    EXPECT_EQ(move_caret(p.page, p.state, CaretMove::GraphemeRight, { 1, 0 }, 0, 400), (DocPos { 1, 0 }));
    EXPECT_EQ(move_caret(p.page, p.state, CaretMove::WordRight, { 1, 0 }, 0, 400), (DocPos { 1, 0 }));
    // The end of the text is the left edge here, so Left leaves the line and goes to offset 7, the
    // end of "Heading" above.
    EXPECT_EQ(move_caret(p.page, p.state, CaretMove::GraphemeLeft, end_of_line, 0, 400), (DocPos { 0, 7 }));
    EXPECT_EQ(move_caret(p.page, p.state, CaretMove::WordLeft, end_of_line, 0, 400), (DocPos { 0, 7 }));
}

TEST_F(CaretGeometry, HomeAndEndStayInTheTableCell)
{
    // The block's text is the table's Markdown: "bee" starts at 6, "2" at 28.
    LaidPage p("| a | bee |\n|---|---|\n| 1 | 2 |\n", 600);
    ASSERT_TRUE(p.state.places[0].has_table);
    // Home and End leave out the padding around the cell: "bee" fills 6 to 9, so End gives 9 and
    // not 10, where the pipe stands. "2" is at 28, so its end is 29.
    std::vector<Move> const moves {
        { "end of a body cell stops before its pipe", CaretMove::LineEnd, { 0, 28 }, { 0, 29 } },
        { "home of a body cell", CaretMove::LineStart, { 0, 29 }, { 0, 28 } },
        { "end of a header cell", CaretMove::LineEnd, { 0, 7 }, { 0, 9 } },
        { "home of the first cell", CaretMove::LineStart, { 0, 3 }, { 0, 2 } },
    };
    for (Move const& m : moves) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(move_caret(p.page, p.state, m.unit, m.from, 0, 400), m.to);
    }
    // With the caret in it the page shows the table's Markdown, and the keys that
    // reach it stay in the cell all the same; the delimiter row is an ordinary line.
    p.page.caret = p.page.anchor = { 0, 28 };
    p.state.focus({});
    // has_table is part of the layout, so it changes only when the page is laid out again with the
    // caret inside the table.
    p.relayout(600);
    ASSERT_FALSE(p.state.places[0].has_table) << "the Markdown shows";
    // The delimiter row fills bytes 12 to 20, and End goes to 21, its line feed. The other two
    // rows still count by cell.
    std::vector<Move> const shown {
        { "end of a body cell", CaretMove::LineEnd, { 0, 28 }, { 0, 29 } },
        { "home of a header cell", CaretMove::LineStart, { 0, 8 }, { 0, 6 } },
        { "end on the delimiter row", CaretMove::LineEnd, { 0, 14 }, { 0, 21 } },
    };
    for (Move const& m : shown) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(move_caret(p.page, p.state, m.unit, m.from, 0, 400), m.to);
    }
}

// A selection from Latin into Hebrew: the highlight is one rectangle per stretch of
// selected glyphs and covers none of the others.
TEST_F(CaretGeometry, SelectionAcrossDirectionsCoversOnlyWhatIsSelected)
{
    LaidPage p("ersion 2 \u05E9\u05DC \u05D4\u05EA\u05D5\u05DB\u05E0\n", 600);
    text::Paragraph const& paragraph = *p.laid(0).paragraph;
    // "ersion 2 " takes 9 bytes, so the range up to 11 adds just the first Hebrew letter. That
    // letter stands at the right end of the Hebrew text, with unselected letters between it and
    // the Latin part, which makes two rectangles and not one.
    auto const rects = note::page::range_rects(paragraph, 0, 11, false);
    EXPECT_EQ(rects.size(), 2u);
    for (auto const& glyph : paragraph.glyphs()) {
        // The middle of the glyph is tested because neighbours share their edges, where a selected
        // and an unselected glyph could not be told apart.
        float const middle = glyph.x + glyph.advance * 0.5f;
        bool const covered = std::any_of(rects.begin(), rects.end(), [&](kit::Rectangle const& r) { return middle > r.x && middle < r.x + r.width; });
        EXPECT_EQ(covered, glyph.end <= 11) << "glyph at byte " << glyph.start;
    }
}

// A whole line selected (Home, Shift+End) is highlighted over its text and the little
// past its end, whichever way it reads: a right-to-left line, at the column's right,
// is not highlighted out to the column's left edge.
TEST_F(CaretGeometry, AWholeLineSelectedCoversItsText)
{
    for (std::string const text : { "hello world", "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
             "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD" }) {
        SCOPED_TRACE(text);
        LaidPage p(text + "\n", 600);
        text::Paragraph const& paragraph = *p.laid(0).paragraph;
        auto const glyphs = paragraph.glyphs();
        ASSERT_FALSE(glyphs.empty());
        // Glyphs need not come in order from left to right, so the extent of the text is found by
        // min and max over all of them and not from the first and last.
        float left = glyphs.front().x, right = glyphs.front().right();
        for (auto const& glyph : glyphs) {
            left = std::min(left, glyph.x);
            right = std::max(right, glyph.right());
        }
        auto const rects = note::page::range_rects(paragraph, 0, text.size(), false);
        ASSERT_FALSE(rects.empty());
        // Allowed on both sides, because the end of a right-to-left line is at its left.
        constexpr float PAST_THE_END = 6.5f;
        for (auto const& r : rects) {
            EXPECT_GE(r.x, left - PAST_THE_END);
            EXPECT_LE(r.x + r.width, right + PAST_THE_END);
        }
        // The bounds above would also hold for a highlight that is too small, so each glyph has to
        // be covered as well.
        for (auto const& glyph : glyphs) {
            float const middle = glyph.x + glyph.advance * 0.5f;
            EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](kit::Rectangle const& r) { return middle > r.x && middle < r.x + r.width; }));
        }
    }
}

TEST_F(CaretGeometry, DownKeepsTheColumnAcrossAShortLine)
{
    // The first and last lines are equal, so the same x means the same offset, 10, in both.
    LaidPage p("a long line of text here\n\nab\n\na long line of text here\n", 700);
    p.page.anchor = p.page.caret = { 0, 10 };
    PageMessage m = note::page::move_carets(p.page, p.state, CaretMove::LineDown, false, 400);
    EXPECT_EQ(m.caret, (DocPos { 1, 2 }));
    // move_carets only answers with a message, so the test applies it to the page itself. p.state
    // carries the wanted column over to the next call; without it the second step would start from
    // the short line's end and land near offset 2.
    p.page.anchor = m.anchor;
    p.page.caret = m.caret;
    m = note::page::move_carets(p.page, p.state, CaretMove::LineDown, false, 400);
    EXPECT_EQ(m.caret, (DocPos { 2, 10 }));
    EXPECT_EQ(m.kind, PageMessage::Kind::SelectAndReveal);
}

TEST_F(CaretGeometry, SelectionsMoveTogether)
{
    LaidPage p("same line\n\nsame line\n\nsame line\n", 700);
    struct Case {
        std::string name;
        CaretMove unit;
        bool extend;
        DocSelection from;
        DocSelection to;
    };
    // Without extend a selection collapses first, to its earlier end for a move left and its later
    // end for a move down, whichever of the two is the caret. In both cases here the anchor is the
    // later one.
    std::vector<Case> const cases {
        { "shift down keeps the anchor", CaretMove::LineDown, true, { { 0, 3 }, { 0, 3 } }, { { 0, 3 }, { 1, 3 } } },
        { "left collapses to the start", CaretMove::GraphemeLeft, false, { { 1, 2 }, { 0, 5 } }, { { 0, 5 }, { 0, 5 } } },
        { "down starts from the end", CaretMove::LineDown, false, { { 1, 2 }, { 0, 5 } }, { { 2, 2 }, { 2, 2 } } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        p.page.anchor = c.from.anchor;
        p.page.caret = c.from.caret;
        // Forgets the column kept by the case before, which would otherwise decide where this
        // one's line move lands.
        p.state.caret_column = {};
        PageMessage const m = note::page::move_carets(p.page, p.state, c.unit, c.extend, 400);
        EXPECT_EQ((DocSelection { m.anchor, m.caret }), c.to);
    }

    p.page.anchor = p.page.caret = { 0, 1 };
    // Each extra caret makes the same step within its own block, and the results come back in the
    // same order.
    p.page.extra_selections = { DocSelection::at({ 1, 1 }), DocSelection::at({ 2, 1 }) };
    PageMessage const m = note::page::move_carets(p.page, p.state, CaretMove::GraphemeRight, false, 400);
    EXPECT_EQ(m.kind, PageMessage::Kind::SelectWithExtras);
    EXPECT_EQ(m.caret, (DocPos { 0, 2 }));
    EXPECT_EQ(m.extras, (std::vector<DocSelection> { DocSelection::at({ 1, 2 }), DocSelection::at({ 2, 2 }) }));
}

TEST_F(CaretGeometry, KeysGiveUnits)
{
    using Named = kit::core::keyboard::Named;
    struct Case {
        Named key;
        CaretMove plain;
        CaretMove ctrl;
    };
    // Ctrl makes a move larger, from character to word, line to block, or line to document; the
    // two page keys give the same unit with and without it.
    std::vector<Case> const cases {
        { Named::ArrowLeft, CaretMove::GraphemeLeft, CaretMove::WordLeft },
        { Named::ArrowRight, CaretMove::GraphemeRight, CaretMove::WordRight },
        { Named::ArrowUp, CaretMove::LineUp, CaretMove::BlockStart },
        { Named::ArrowDown, CaretMove::LineDown, CaretMove::BlockEnd },
        { Named::Home, CaretMove::LineStart, CaretMove::DocumentStart },
        { Named::End, CaretMove::LineEnd, CaretMove::DocumentEnd },
        { Named::PageUp, CaretMove::PageUp, CaretMove::PageUp },
        { Named::PageDown, CaretMove::PageDown, CaretMove::PageDown },
    };
    for (Case const& c : cases) {
        EXPECT_EQ(note::page::caret_move_unit(c.key, false), c.plain);
        EXPECT_EQ(note::page::caret_move_unit(c.key, true), c.ctrl);
    }
    // A key that moves no caret gives an empty result.
    EXPECT_FALSE(note::page::caret_move_unit(Named::Enter, false));
}

TEST_F(CaretGeometry, StaleLayoutLeavesLineMovesInPlace)
{
    LaidPage p("one\n\ntwo\n");
    // Added without a relayout, so there are three blocks and places for two. Even block 0, which
    // did not change, then gets no rectangle.
    p.model.blocks.push_back(note::doc::share(note::doc::Block::plain(note::doc::BlockKind::paragraph(), "three")));
    EXPECT_FALSE(caret_rect(p.page, p.state, 0, 0));
    EXPECT_EQ(move_caret(p.page, p.state, CaretMove::LineDown, { 0, 1 }, 0, 400), (DocPos { 0, 1 }));
    // A step by character needs only the text and still works, while the line move above needs the
    // layout and leaves the caret where it was.
    EXPECT_EQ(move_caret(p.page, p.state, CaretMove::GraphemeRight, { 0, 1 }, 0, 400), (DocPos { 0, 2 }));
    // Without a usable layout a point cannot be looked up, and the answer is the default position.
    EXPECT_EQ(note::page::position_at(p.page, p.state, 100, 100), (DocPos {}));
}

}
