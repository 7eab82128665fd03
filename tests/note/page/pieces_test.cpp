#include "page_fixture.hpp"

#include "note/page/draw.hpp"
#include "note/page/geometry.hpp"
#include "note/page/lookup.hpp"
#include "note/page/pieces.hpp"
#include "support/work.hpp"

#include <random>
#include <string>
#include <vector>

namespace {

using note::page::LaidBlock;
using note::page::TextPiece;
using Pieces = test::PageTest;

// About `bytes` of words on one line, some bold, some code, a tag and a link among them.
std::string long_line(std::size_t bytes)
{
    static constexpr std::string_view WORDS[] = { "the", "release", "plan", "build", "**takes**", "minutes", "parser", "change",
        "`cache`", "size", "of", "and", "logs", "#staging", "production", "review", "[notes](https://example.com)" };
    std::mt19937 random(11);
    std::string text;
    while (text.size() < bytes) {
        text += WORDS[random() % std::size(WORDS)];
        text += ' ';
    }
    text.back() = '\n';
    return text;
}

// The start of every visual line of a laid block, as offsets in its text.
std::vector<std::size_t> line_starts(LaidBlock const& laid)
{
    std::vector<std::size_t> starts;
    for (TextPiece const& piece : laid.pieces) {
        if (!piece.paragraph)
            continue;
        for (text::VisualLine const& line : piece.paragraph->lines())
            starts.push_back(piece.start + piece.paragraph->logical_line_starts()[line.logical_line] + line.start);
    }
    return starts;
}

// The same block laid out as one paragraph.
LaidBlock whole(test::LaidPage const& p, std::size_t block)
{
    return note::page::layout_block(*p.model.blocks[block], p.laid(block).width, p.page.font, p.state.memo_theme, {}, false);
}

std::vector<std::size_t> line_starts_of(text::Paragraph const& paragraph)
{
    std::vector<std::size_t> starts;
    for (text::VisualLine const& line : paragraph.lines())
        starts.push_back(paragraph.logical_line_starts()[line.logical_line] + line.start);
    return starts;
}

// Every 37th offset of the shaped pieces has the caret the whole paragraph gives it.
void expect_same_carets(LaidBlock const& laid, text::Paragraph const& full)
{
    for (TextPiece const& piece : laid.pieces) {
        if (!piece.paragraph)
            continue;
        for (std::size_t offset = piece.start; offset < piece.end; offset += 37) {
            auto const at = note::page::geometry::caret_in(laid, offset);
            ASSERT_TRUE(at) << offset;
            text::CaretPosition const expected = full.caret(offset);
            EXPECT_NEAR(at->x, expected.x, 0.01f) << offset;
            EXPECT_NEAR(at->top, expected.top, 0.01f) << offset;
            EXPECT_EQ(at->visual_line, expected.visual_line) << offset;
        }
    }
}

TEST_F(Pieces, LongParagraphBreaksAndPlacesCaretsAsTheWholeParagraph)
{
    test::LaidPage p(long_line(60000));
    LaidBlock const& laid = p.laid(0);
    ASSERT_TRUE(note::page::is_long(*p.model.blocks[0]));
    ASSERT_GT(laid.pieces.size(), 8u);
    LaidBlock const full = whole(p, 0);
    EXPECT_EQ(line_starts(laid), line_starts_of(*full.paragraph));
    EXPECT_FLOAT_EQ(laid.text_height(), full.paragraph->height());
    expect_same_carets(laid, *full.paragraph);
    // A click finds the offset the whole paragraph finds, and the run under it.
    TextPiece const& middle = laid.pieces[laid.pieces.size() / 2];
    float const y = middle.top + middle.height / 2;
    auto const place = p.place(0);
    auto const hit = full.paragraph->hit_test(100, y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(note::page::position_at(p.page, p.state, place.x + 100, place.y + y).offset, hit->index);
    // A selection across pieces covers what it covers in the whole paragraph.
    std::size_t const from = laid.pieces[1].start - 300;
    std::size_t const to = laid.pieces[2].start + 300;
    auto const rects = note::page::range_rects(laid, from, to, false);
    auto const expected = note::page::range_rects(*full.paragraph, from, to, false);
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_NEAR(rects[i].y, expected[i].y, 0.01f) << i;
        EXPECT_NEAR(rects[i].width, expected[i].width, 0.01f) << i;
    }
}

TEST_F(Pieces, OnlyPiecesNearTheWindowAreShaped)
{
    test::LaidPage p("# Title\n\n" + long_line(300000));
    // Opened in a scroll area, not laid out whole first.
    p.state = note::page::PageState {};
    p.relayout_in(0, 400);
    LaidBlock const& top = p.laid(1);
    ASSERT_GT(top.pieces.size(), 1u);
    EXPECT_TRUE(top.pieces.back().estimated);
    EXPECT_FALSE(top.pieces.back().paragraph);
    std::size_t const shaped_at_top = line_starts(top).size();
    EXPECT_LT(top.pieces.back().start, 20000u);

    // A little way down, the pieces there follow on from those above: they break and
    // place carets as the whole paragraph does.
    LaidBlock const full = whole(p, 1);
    p.relayout_in(p.place(1).y + 3000, 400);
    std::size_t const near = p.laid(1).piece_at_y(3000);
    ASSERT_TRUE(p.laid(1).pieces[near].paragraph);
    EXPECT_FALSE(p.laid(1).pieces[near].estimated);
    expect_same_carets(p.laid(1), *full.paragraph);

    // Far down, the pieces there are shaped, from a line start guessed near them: what
    // lies between is not laid out on the way, and the pieces at the top are dropped.
    float const down = p.place(1).y + 60000;
    p.relayout_in(down, 400);
    LaidBlock const& laid = p.laid(1);
    EXPECT_FALSE(laid.pieces.front().paragraph);
    std::size_t const k = laid.piece_at_y(60000);
    ASSERT_TRUE(laid.pieces[k].paragraph);
    EXPECT_FALSE(laid.pieces[k].estimated);
    EXPECT_TRUE(std::any_of(laid.pieces.begin(), laid.pieces.begin() + static_cast<std::ptrdiff_t>(k),
        [](TextPiece const& piece) { return piece.estimated; }));
    EXPECT_GE(laid.pieces.back().start, laid.pieces[k].end);
    EXPECT_GT(shaped_at_top, 0u);

    // Back at the top, the pieces there are shaped again as they were.
    p.relayout_in(0, 400);
    expect_same_carets(p.laid(1), *full.paragraph);
}

// A jump to the end of a long paragraph, as Ctrl+End makes it: the view goes to the
// caret, and the layouts that follow shape the guessed stretch above it; the scroll area
// moves by what that stretch grew, so the caret stays where the view showed it.
TEST_F(Pieces, TheCaretAtTheEndStaysInViewAsTheLinesAboveItAreShaped)
{
    test::LaidPage p(long_line(600000));
    p.state = note::page::PageState {};
    p.relayout_in(0, 400);
    std::uint64_t const end = p.text(0).size();
    p.page.caret = p.page.anchor = { 0, end };
    p.relayout_in(0, 400);
    auto const caret_y = [&] {
        auto const at = note::page::geometry::caret_in(p.laid(0), end);
        return at ? p.place(0).y + at->top : -1.0f;
    };
    float top = caret_y() - 200;
    for (int frame = 0; frame < 4; ++frame) {
        top += p.relayout_in(top, 400);
        EXPECT_NEAR(caret_y() - top, 200, 1) << "frame " << frame;
    }
}

// Many lines pasted at the end of a list item, short or long already, make it one long
// block with the caret at its end, far below the view: the layout shapes the pieces near
// the view and around the caret, not all that lies between, at a fraction of the work of
// laying the block out whole.
TEST_F(Pieces, ALongPasteShapesTheViewAndTheCaretNotAllBetween)
{
    std::string lines = long_line(600000);
    for (std::size_t at = lines.find(' ', 60); at != std::string::npos; at = lines.find(' ', at + 60))
        lines[at] = '\n';
    lines.pop_back();
    // The long item shows whole first, in a tall view: every piece of it is shaped.
    std::string const long_item = long_line(20000);
    for (std::string const& item : { std::string("Pack the bags"), long_item.substr(0, long_item.size() - 1) }) {
        SCOPED_TRACE(item.size());
        test::LaidPage p("- " + item + "\n");
        p.state = note::page::PageState {};
        p.relayout_in(0, 40000);
        ASSERT_TRUE(std::ranges::none_of(p.laid(0).pieces, [](TextPiece const& piece) { return piece.estimated; }));
        note::doc::block_mut(p.model.blocks, 0).insert_text(p.text(0).size(), lines, {});
        std::uint64_t const end = p.text(0).size();
        p.page.caret = p.page.anchor = { 0, end };
        auto const pasted = test::work_of([&] { p.relayout_in(0, 400); });
        auto const whole = test::work_of([&] { test::LaidPage all("- " + item + lines + "\n"); });
        EXPECT_TRUE(test::less_than(pasted, 0.2, whole)) << "the paste's layout took " << pasted.instructions.value_or(0) << " instructions and "
                                                         << pasted.allocated << " bytes, the whole block " << whole.instructions.value_or(0)
                                                         << " and " << whole.allocated;
        LaidBlock const& laid = p.laid(0);
        EXPECT_TRUE(laid.pieces.front().paragraph) << "the view's lines are shaped";
        EXPECT_TRUE(note::page::geometry::caret_in(laid, end)) << "so are the caret's";
    }
}

TEST_F(Pieces, AnEditShapesOnlyItsPiecesAndTheRestKeepTheirBreaks)
{
    test::LaidPage p(long_line(60000));
    LaidBlock const& before = p.laid(0);
    std::size_t const k = before.pieces.size() / 2;
    std::vector<text::Paragraph const*> paragraphs;
    for (TextPiece const& piece : before.pieces)
        paragraphs.push_back(piece.paragraph.get());
    std::vector<std::size_t> const old_starts = line_starts(before);
    std::size_t const at = before.pieces[k].start + 700;
    std::size_t const old_end = before.pieces[k].end;

    note::doc::block_mut(p.model.blocks, 0).insert_text(at, "word ", {});
    p.relayout();
    LaidBlock const& after = p.laid(0);
    // The pieces before the edit's keep their shaped paragraphs; so do those after it.
    for (std::size_t i = 0; i + 1 < k; ++i)
        EXPECT_EQ(after.pieces[i].paragraph.get(), paragraphs[i]) << i;
    EXPECT_EQ(after.pieces.back().paragraph.get(), paragraphs.back());
    // Every line after the edited piece starts where it did, moved by the insertion.
    std::vector<std::size_t> const starts = line_starts(after);
    for (std::size_t s : old_starts) {
        if (s >= old_end) {
            EXPECT_NE(std::find(starts.begin(), starts.end(), s + 5), starts.end()) << s;
        }
    }
    // Here the reflow ends within the piece: the lines are those of the whole paragraph.
    LaidBlock const full = whole(p, 0);
    EXPECT_EQ(starts, line_starts_of(*full.paragraph));
    expect_same_carets(after, *full.paragraph);
}

// Edits anywhere, across pieces too, leave pieces that cover the text end to end,
// each starting where the one before ends, and the text near the window shaped.
TEST_F(Pieces, EditsAnywhereKeepThePiecesWhole)
{
    test::LaidPage p(long_line(120000));
    p.state = note::page::PageState {};
    p.relayout_in(0, 400);
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::string const& text = p.text(0);
        std::size_t const at = random() % text.size();
        auto& block = note::doc::block_mut(p.model.blocks, 0);
        if (round % 3 == 2) {
            std::size_t const end = std::min(text.size() - 1, at + random() % 9000);
            block.delete_text(at, end);
        } else {
            block.insert_text(at, round % 3 == 0 ? "a few more words " : "x", {});
        }
        float const top = static_cast<float>(random() % 30000);
        p.relayout_in(top, 400);
        LaidBlock const& laid = p.laid(0);
        ASSERT_FALSE(laid.pieces.empty());
        EXPECT_EQ(laid.pieces.front().start, 0u);
        for (std::size_t i = 1; i < laid.pieces.size(); ++i) {
            EXPECT_EQ(laid.pieces[i].start, laid.pieces[i - 1].end) << i;
            EXPECT_LT(laid.pieces[i].start, laid.pieces[i].end) << i;
            EXPECT_FLOAT_EQ(laid.pieces[i].top, laid.pieces[i - 1].top + laid.pieces[i - 1].height) << i;
        }
        EXPECT_EQ(laid.pieces.back().end, p.text(0).size());
        float const in_block = std::max(top - p.place(0).y, 0.0f);
        if (in_block < laid.text_height()) {
            EXPECT_TRUE(laid.pieces[laid.piece_at_y(in_block)].paragraph);
        }
    }
}

}
