/*
 * Lays out notes at chosen widths and checks where each block lands, how wide it wraps and whether
 * its text has been shaped. A test changes the model or the page held by `LaidPage`, lays it out
 * again and reads the places back: `relayout` treats the whole page, `relayout_in` a scroll window
 * given by its top and height. The latter returns a shift, which the caller adds to the top to
 * keep the same blocks in view. Layout state carries over from one layout to the next, so tests
 * that need unshaped blocks first reset `p.state`.
 */
#include "page_fixture.hpp"

#include "note/page/geometry.hpp"
#include "note/page/table.hpp"

#include <cmath>
#include <functional>
#include <string>

namespace {

using note::page::column_for;
using note::page::ROLE_CONTINUATION;
using note::page::ROLE_HEADER;
using note::page::ROLE_NONE;
using test::LaidPage;
using PageLayout = test::PageTest;

TEST_F(PageLayout, ColumnFollowsTheAvailableWidth)
{
    struct Case {
        float available;
        float left;
        float text_width;
    };
    // With 700 the margins of 40 leave 620. With 1000 the text stops at 640 and is centred, (1000
    // - 640) / 2 = 180. With 100 the margins would leave 20, but the width does not go below 52.
    for (Case c : { Case { 700, 40, 620 }, Case { 1000, 180, 640 }, Case { 100, 40, 52 } }) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(column_for(c.available).left, c.left);
        EXPECT_EQ(column_for(c.available).text_width, c.text_width);
    }
}

TEST_F(PageLayout, WrapWidthsByKindAndDepth)
{
    LaidPage p("Para\n\n- item\n    - deeper\n        - deepest\n\n```\ncode\n```\n\n> quote\n", 720);
    ASSERT_EQ(p.model.blocks.size(), 6u);
    struct Case {
        std::size_t block;
        float width;
        float x;
    };
    // At 720 the column is 640 wide. Each list level takes 26 from the left, so the third leaves
    // 640 - 78 = 562 and starts at 40 + 78 = 118. Code loses 16 on both sides, a quote 17 on the
    // left only.
    for (Case c : { Case { 0, 640, 40 }, Case { 1, 614, 66 }, Case { 3, 562, 118 }, Case { 4, 608, 56 }, Case { 5, 623, 57 } }) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(p.place(c.block).width, c.width);
        EXPECT_EQ(p.place(c.block).x, c.x);
    }
}

// A block that reads right to left keeps its indent at the right, where its marker
// stands, so the text's right edge moves in as the left edge does for other blocks.
TEST_F(PageLayout, RightToLeftBlocksIndentFromTheRight)
{
    LaidPage p("- \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\n    - \u05E2\u05D5\u05D3\n\n"
               "1. \u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645\n\n"
               "- [ ] \u05DE\u05E9\u05D9\u05DE\u05D4\n\n> \u05E6\u05D9\u05D8\u05D5\u05D8\n\n- left\n",
        720);
    ASSERT_EQ(p.model.blocks.size(), 6u);
    struct Case {
        std::size_t block;
        bool right_to_left;
        float x;
        // The indents are those of left-to-right blocks, taken from 680: 26 for an item gives 654,
        // 52 for the nested one 628, 17 for a quote 663. `x` stays at 40 for these, while the last
        // item, which reads left to right, moves `x` and keeps 680.
        float right;
    };
    // The column runs from 40 to 680.
    for (Case c : { Case { 0, true, 40, 654 }, Case { 1, true, 40, 628 }, Case { 2, true, 40, 654 }, Case { 3, true, 40, 654 },
             Case { 4, true, 40, 663 }, Case { 5, false, 66, 680 } }) {
        SCOPED_TRACE(c.block);
        EXPECT_EQ(p.place(c.block).right_to_left, c.right_to_left);
        EXPECT_EQ(p.place(c.block).x, c.x);
        EXPECT_EQ(p.place(c.block).x + p.place(c.block).width, c.right);
    }
}

TEST_F(PageLayout, SlotsFollowEachOtherWithSpacing)
{
    LaidPage p("# Title\n\nBody text\n");
    auto const& h = p.place(0);
    auto const& body = p.place(1);
    // A slot runs from `top` to `bottom` and includes the block's spacing; `y` and `height` cover
    // its content alone. The heading has 20 above and 8 below, so its content starts at 32 + 20 =
    // 52.
    EXPECT_EQ(h.top, 32);
    EXPECT_EQ(h.y, 52);
    EXPECT_EQ(h.height, 28 * 1.6f);
    EXPECT_EQ(h.bottom, 52 + 28 * 1.6f + 8);
    // Slots touch without a gap or overlap. The space seen between two blocks is the lower spacing
    // of one plus the upper spacing of the next, here 8 + 4.
    EXPECT_EQ(body.top, h.bottom);
    EXPECT_EQ(body.y, h.bottom + 4);
    EXPECT_EQ(p.state.content_height, body.bottom);
    // The page is 240 taller than its content, which leaves empty room under the last block.
    EXPECT_EQ(p.height, p.state.content_height + 240);
}

TEST_F(PageLayout, EmptyParagraphIsOneLineHigh)
{
    LaidPage p("");
    ASSERT_EQ(p.model.blocks.size(), 1u);
    // Without text there is nothing to shape, yet the block keeps one line, 15 * 1.6 = 24, so that
    // the caret has somewhere to stand.
    EXPECT_EQ(p.place(0).height, 15 * 1.6f);
    EXPECT_TRUE(p.laid(0).runs.empty());
}

TEST_F(PageLayout, HiddenBlocksTakeNoSpace)
{
    LaidPage p("# One\n\nA\n\nB\n\n# Two\n");
    p.page.hidden = { false, true, true, false };
    p.relayout();
    // Hidden blocks keep their entry in `places`, so that indexes still match the model. Their
    // slots shrink to nothing, and the next visible block starts where the last visible one ended.
    EXPECT_EQ(p.place(1).height, 0);
    EXPECT_EQ(p.place(1).top, p.place(0).bottom);
    EXPECT_EQ(p.place(2).top, p.place(0).bottom);
    EXPECT_EQ(p.place(3).top, p.place(0).bottom);
}

TEST_F(PageLayout, CalloutRolesAndSpacing)
{
    LaidPage p("> [!NOTE]\n> first\n>\n> second\n>\n> third\n\nafter\n");
    std::vector<std::uint8_t> roles;
    std::vector<std::uint8_t> lasts;
    for (auto const& place : p.state.places) {
        roles.push_back(place.role);
        lasts.push_back(place.last);
    }
    // Guards the `size() - 2` below, which would wrap around on a shorter list.
    ASSERT_GE(roles.size(), 3u);
    EXPECT_EQ(roles.front(), ROLE_HEADER);
    EXPECT_EQ(roles.back(), ROLE_NONE);
    // The final block is the paragraph "after", so the callout ends one before it.
    std::size_t const last_quote = roles.size() - 2;
    EXPECT_EQ(roles[last_quote], ROLE_CONTINUATION);
    EXPECT_EQ(lasts[last_quote], 1);
    // Inside a callout the text is 17 narrower than a plain quote's.
    EXPECT_EQ(p.place(0).width, 620 - 17 - 17);
    // The callout's padding of 20 is part of the slots of its first and last blocks, added to the
    // usual 4, so the blocks between need no special spacing.
    EXPECT_EQ(p.place(0).y - p.place(0).top, 4 + 20);
    EXPECT_EQ(p.place(last_quote).bottom - (p.place(last_quote).y + p.place(last_quote).height), 4 + 20);
}

TEST_F(PageLayout, CalloutEndsAtAnotherHeader)
{
    LaidPage p("> [!NOTE]\n> one\n\n> [!TIP]\n> two\n");
    ASSERT_EQ(p.state.places.size(), p.model.blocks.size());
    std::size_t headers = 0;
    for (std::size_t i = 0; i < p.state.places.size(); ++i) {
        // The block before the second header has to be marked as last, though the next one is a
        // quote too; otherwise the two callouts would run into one.
        if (p.place(i).role == ROLE_HEADER) {
            ++headers;
            if (i > 0) {
                EXPECT_EQ(p.place(i - 1).last, 1);
            }
        }
    }
    EXPECT_EQ(headers, 2u);
}

TEST_F(PageLayout, CalloutHeaderShowsItsMarkerOnlyWhileSelected)
{
    LaidPage p("> [!warning]\n> careful\n");
    EXPECT_TRUE(p.laid(0).marker_hidden);
    std::uint64_t const before = p.laid(0).revision;
    auto const* shaped = p.laid(0).paragraph.get();
    // The label follows the two characters of "[!" in both forms, so the same cut reads it:
    // capitalised while the marker is hidden, and as it was typed once the marker shows.
    EXPECT_EQ(p.laid(0).paragraph->text().substr(2, 7), "Warning");
    // The caret is at the start of the page by default, so focus alone makes the header count as
    // selected.
    p.state.focus({});
    p.relayout();
    EXPECT_FALSE(p.laid(0).marker_hidden);
    EXPECT_NE(p.laid(0).paragraph.get(), shaped);
    // The block itself has not changed. A layout that compared revisions only would keep the old
    // paragraph, so whether the marker is hidden has to be part of the test for reuse.
    EXPECT_EQ(p.laid(0).revision, before);
    EXPECT_EQ(p.laid(0).paragraph->text().substr(2, 7), "warning");
}

TEST_F(PageLayout, OnlyChangedBlocksAreShapedAgain)
{
    LaidPage p("one\n\ntwo\n\nthree\n");
    // The addresses tell a paragraph that was kept from one that was built again.
    auto const* first = p.laid(0).paragraph.get();
    auto const* second = p.laid(1).paragraph.get();
    note::doc::block_mut(p.model.blocks, 1).insert_text(0, "x", {});
    p.relayout();
    EXPECT_EQ(p.laid(0).paragraph.get(), first);
    EXPECT_NE(p.laid(1).paragraph.get(), second);
    EXPECT_EQ(p.laid(1).paragraph->text(), "xtwo");
}

TEST_F(PageLayout, NewWidthRewrapsWithoutShaping)
{
    LaidPage p("a paragraph long enough to wrap at a narrow width of the page column");
    p.relayout(200);
    // 200 less two margins of 40. At 1000 the limit of 640 applies, wide enough for the text to
    // fit on one line.
    EXPECT_EQ(p.laid(0).width, 120);
    EXPECT_GT(p.laid(0).paragraph->lines().size(), 1u);
    p.relayout(1000);
    EXPECT_EQ(p.laid(0).width, 640);
    EXPECT_EQ(p.laid(0).paragraph->lines().size(), 1u);
}

// Three hundred paragraphs of one to four lines at 700 px, headings between them.
std::string many_blocks()
{
    std::string out;
    for (int i = 0; i < 300; ++i) {
        // True for 0, 25 and so on up to 275: 12 headings, hence 312 blocks in all.
        if (i % 25 == 0)
            out += "## Part " + std::to_string(i) + "\n\n";
        out += "Paragraph " + std::to_string(i);
        // Adds 0, 12, 24 or 36 repeats in turn, so that neighbouring paragraphs differ in height
        // and a guess for unshaped ones is seldom exact.
        for (int w = 0; w < (i % 4) * 12; ++w)
            out += " some words";
        out += "\n\n";
    }
    return out;
}

// Whether every block whose slot meets [top, bottom] is shaped.
bool shaped_between(LaidPage const& p, float top, float bottom)
{
    for (std::size_t i = 0; i < p.state.places.size(); ++i) {
        auto const& place = p.place(i);
        // A block that only touches the range counts as inside it. `laid` gives null for a block
        // whose height is still a guess.
        if (place.bottom >= top && place.top <= bottom && !p.state.laid(i))
            return false;
    }
    return true;
}

TEST_F(PageLayout, InAScrollAreaOnlyBlocksNearTheViewAreShaped)
{
    constexpr float VIEW = 300;
    LaidPage p(many_blocks());
    float const whole = p.height;
    std::size_t const count = p.model.blocks.size();

    // The constructor has shaped every block, which gave the true height in `whole`. Dropping the
    // state turns all blocks back into guesses.
    p.state = {};
    p.relayout_in(0, VIEW);
    // Shaping reaches at least one screen past the window: the window ends at 300, and blocks down
    // to 600 must be ready.
    EXPECT_TRUE(shaped_between(p, 0, 2 * VIEW));
    // 312 / 8 is 39 blocks at most, so a layout that quietly shaped the whole page would fail
    // here.
    EXPECT_LT(p.state.cache.size(), count / 8);
    EXPECT_EQ(p.state.laid(count / 2), nullptr);
    // The guessed heights keep the scroll range close to the shaped one.
    EXPECT_NEAR(p.height, whole, whole * 0.1f);

    // Scrolled to the end: the scroll area lays the content out again at its new
    // offset until the blocks it shows stay where they are.
    for (int round = 0; round < 3; ++round)
        p.relayout_in(p.height - VIEW, VIEW);
    float const top = p.height - VIEW;
    EXPECT_TRUE(shaped_between(p, top, p.height));
    EXPECT_NE(p.state.laid(count - 1), nullptr);
    EXPECT_EQ(p.laid(count - 1).paragraph->text(), p.text(count - 1));
    EXPECT_EQ(p.state.laid(count / 2), nullptr);

    // Without a scroll area every block is shaped.
    p.relayout();
    EXPECT_TRUE(shaped_between(p, 0, p.height));
    EXPECT_FLOAT_EQ(p.height, whole);
}

// The first block whose slot reaches below `top`.
std::size_t first_below(LaidPage const& p, float top)
{
    std::size_t i = 0;
    // Stops at the last block, so a `top` below all content gives the last index and not one past
    // the end.
    while (i + 1 < p.state.places.size() && p.place(i).bottom <= top)
        ++i;
    return i;
}

TEST_F(PageLayout, BlocksShapedAboveTheWindowKeepWhatItShowsInPlace)
{
    constexpr float VIEW = 300;
    struct Case {
        char const* name;
        // The window's next top; may lay the page out at the current one first.
        std::function<float(LaidPage&, float&)> next;
        // Guessed blocks come near above the window's first block.
        bool shapes_above { true };
    };
    std::vector<Case> const cases = {
        { "up by a screen", [](LaidPage&, float& top) { return top - VIEW; } },
        { "up by a line", [](LaidPage&, float& top) { return top - 60; } },
        { "a jump with the scroll bar", [](LaidPage&, float& top) { return top * 0.6f; } },
        { "find moving to a match above",
            [](LaidPage& p, float& top) {
                // A block about one and a half screens above the window, beyond what the layouts
                // so far had to shape.
                std::size_t const match = first_below(p, top - 1.5f * VIEW);
                p.page.find = note::page::PageFind { { { match, 0, 4 } }, 0 };
                // A find match is shaped wherever it lies. This layout therefore has to run before
                // the match's `y` is read, and its shift has to go into `top` first.
                top += p.relayout_in(top, VIEW);
                return p.place(match).y - 40;
            },
            false },
    };
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += many_blocks();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LaidPage p(text);
        p.state = {};
        p.relayout_in(0, VIEW);
        float top = p.height / 2;
        top += p.relayout_in(top, VIEW);
        float moved = 0;
        for (int step = 0; step < 12; ++step) {
            float const next = c.next(p, top);
            std::size_t const first = first_below(p, next);
            // Where the first visible block stands relative to the window. Say it is at 5000 and
            // the window at 5010: -10. If blocks shaped above grow by 24, the block moves to 5024,
            // the shift is 24, the window goes to 5034, and the distance is -10 again.
            float const seen = p.place(first).top - next;
            float const shift = p.relayout_in(next, VIEW);
            top = next + shift;
            moved += std::abs(shift);
            EXPECT_NEAR(p.place(first).top - top, seen, 0.01f) << step;
        }
        if (c.shapes_above) {
            // If no guess had been wrong, each shift would be 0 and the check in the loop would
            // prove nothing.
            EXPECT_GT(moved, 0) << "the guesses were exact: nothing to keep in place";
        }
    }
}

// Paragraphs as above, with a callout of a header and two quotes every 40 blocks.
std::string blocks_and_callouts()
{
    std::string out;
    for (int i = 0; i < 600; ++i) {
        // True for 20, 60 and so on up to 580: 15 callouts of three blocks, which with the 600
        // paragraphs make 645 blocks.
        if (i % 40 == 20)
            out += "> [!NOTE]\n>\n> first\n>\n> second\n\n";
        out += "Paragraph " + std::to_string(i);
        for (int w = 0; w < (i % 4) * 12; ++w)
            out += " some words";
        out += "\n\n";
    }
    return out;
}

// A layout after a change looks only at the changed blocks and those near the window,
// and moves the rest: it places every block as a layout that looks at each one does.
TEST_F(PageLayout, ALayoutAfterAChangePlacesBlocksAsAWholeWalkDoes)
{
    constexpr float VIEW = 300;
    using note::doc::block_mut;
    struct Case {
        char const* name;
        // Changes the page (both pages share the model) around block `at`, in view.
        std::function<void(LaidPage&, std::size_t at)> change;
    };
    std::string const words = " and a good many more words to wrap the paragraph onto further lines of the page";
    std::vector<Case> const cases = {
        { "a letter typed", [](LaidPage& p, std::size_t at) { block_mut(p.model.blocks, at).insert_text(0, "x", {}); } },
        { "a line's worth typed", [&](LaidPage& p, std::size_t at) { block_mut(p.model.blocks, at).insert_text(0, words, {}); } },
        { "lines typed far above", [&](LaidPage& p, std::size_t at) { block_mut(p.model.blocks, at - 200).insert_text(0, words + words, {}); } },
        { "lines typed far below", [&](LaidPage& p, std::size_t at) { block_mut(p.model.blocks, at + 200).insert_text(0, words + words, {}); } },
        { "a block split", [](LaidPage& p, std::size_t at) { p.model.split_block(at, 3); } },
        { "a block joined with the next", [](LaidPage& p, std::size_t at) { p.model.join_with_next(at); } },
        { "a block removed far above", [](LaidPage& p, std::size_t at) { p.model.remove_block(at - 150); } },
        { "a callout's marker removed far above",
            [](LaidPage& p, std::size_t at) {
                // Callouts come about every 43 blocks, so the search downwards meets a header well
                // before it gets back to `at`.
                std::size_t header = at - 150;
                while (p.place(header).role != ROLE_HEADER)
                    ++header;
                // Removes "[!", so the block is no longer a header. The quotes after it change
                // their role without being edited, which a layout that looks only at edited blocks
                // would miss.
                p.model.delete_range({ header, 0 }, { header, 2 });
            } },
        { "a quote made a callout's header",
            [](LaidPage& p, std::size_t at) {
                // Looks for a quote inside a callout and turns it into a header. This also reaches
                // backwards: the block before it becomes the last of its callout.
                std::size_t quote = at;
                while (p.place(quote).role != ROLE_CONTINUATION)
                    ++quote;
                block_mut(p.model.blocks, quote).insert_text(0, "[!TIP]\n", {});
            } },
        { "a section folded", [](LaidPage& p, std::size_t at) { p.page.hidden.assign(at + 30, false), p.page.hidden.resize(at + 60, true); } },
        { "blocks selected",
            [](LaidPage& p, std::size_t at) {
                // A selection counts only while the page has focus, so both are needed to change
                // how these blocks are laid out.
                p.state.focus({});
                p.page.anchor = { at - 2, 0 };
                p.page.caret = { at + 3, 0 };
            } },
    };
    std::string const text = blocks_and_callouts();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LaidPage p(text);
        // The same model laid out by a page that forgets its memo before each layout,
        // so that it looks at every block.
        note::page::Page whole(p.model);
        whole.images = nullptr;
        note::page::PageState whole_state;
        auto lay_out_both = [&](float top) {
            // The scope covers both layouts, so they work with the same window; a difference in
            // the places can then come only from the memo.
            kit::widget::ScrollWindow const window { top, VIEW };
            kit::widget::ScrollWindowScope scope(window);
            note::page::lay_out(p.page, p.state, 700);
            whole_state.memo.clear();
            note::page::lay_out(whole, whole_state, 700);
        };
        p.state = {};
        lay_out_both(0);
        // Half way down puts `at` near the middle of the 645 blocks, so that `at - 200` and `at +
        // 200` are valid indexes.
        float const top = p.state.content_height / 2;
        lay_out_both(top);
        std::size_t const at = first_below(p, top);
        c.change(p, at);
        // The model is shared, but folding, selection and focus belong to each page and have to be
        // copied after the change.
        whole.hidden = p.page.hidden;
        whole.anchor = p.page.anchor;
        whole.caret = p.page.caret;
        if (p.state.is_focused())
            whole_state.focus({});
        lay_out_both(top);
        // Sizes are compared first, as the loop indexes both lists with the same `i`.
        ASSERT_EQ(whole_state.places.size(), p.state.places.size());
        for (std::size_t i = 0; i < p.state.places.size(); ++i)
            ASSERT_EQ(p.place(i), whole_state.places[i]) << i;
        EXPECT_EQ(p.state.content_height, whole_state.content_height);
    }
}

TEST_F(PageLayout, CaretAndFindMatchAreShapedWhereverTheyLie)
{
    LaidPage p(many_blocks());
    p.state = {};
    p.page.caret = { 250, 3 };
    p.page.anchor = p.page.caret;
    p.page.find = note::page::PageFind { { { 150, 0, 4 } }, 0 };
    p.relayout_in(0, 300);
    // The blocks next to the caret's are shaped along with it, though all of them lie far outside
    // the window.
    for (std::size_t block : { 150, 249, 250, 251 })
        EXPECT_NE(p.state.laid(block), nullptr) << block;
    // Block 200 lies between the match and the caret: each brings in its own surroundings, not the
    // stretch between them.
    EXPECT_EQ(p.state.laid(200), nullptr);
    auto const caret = note::page::caret_rect(p.page, p.state, 250, 3);
    ASSERT_TRUE(caret);
    EXPECT_GE(caret->y, p.place(250).y);

    // Scrolled so that the match shows at the bottom of the view, or at its top: the
    // blocks shaped for the new view do not move it out of sight.
    float const match = p.place(150).y;
    // With a window of 300, `match - 280` shows the match 20 above the bottom edge and `match -
    // 10` shows it 10 below the top.
    for (float top : { match - 280, match - 10 }) {
        p.relayout_in(top, 300);
        EXPECT_FLOAT_EQ(p.place(150).y, match) << top;
    }
}

TEST_F(PageLayout, ImageBlocksAndPlaceholders)
{
    LaidPage p("![](https://example.com/a.png)\n\n![a](x.png) ![b](y.png)\n\n![](x.png) and words\n", 1000);
    ASSERT_EQ(p.model.blocks.size(), 3u);
    // A link to a network host is no local file: failed, labelled "image".
    EXPECT_TRUE(p.place(0).has_images);
    auto const& refs = **p.laid(0).image_refs;
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].label, "image");
    EXPECT_FALSE(refs[0].path);
    // A placeholder is 320 by 44, and its natural size is 0 by 0 because no image was read.
    EXPECT_EQ(p.laid(0).image_boxes[0], (note::page::ImageBox { 320, 44, note::page::IMAGE_FAILED, 0, 0 }));
    // Two images, still loading: two placeholders and a gap.
    EXPECT_TRUE(p.place(1).has_images);
    EXPECT_EQ(p.place(1).height, 44 + 8 + 44);
    EXPECT_EQ((**p.laid(1).image_refs)[1].label, "b");
    // An image with words beside it stays part of the text; only a paragraph made of images alone
    // becomes an image block.
    EXPECT_FALSE(p.place(2).has_images);
}

// Answers by file name alone, so no file has to exist, and a name it does not know fails. Nothing
// is drawn in these tests, hence no handle.
struct FakeImages final : note::images::ImageSource {
    note::images::ImageSize size_of(std::filesystem::path const& path) override
    {
        using note::images::ImageState;
        if (path.filename() == "wide.png")
            return { ImageState::Ready, 1000, 500 };
        if (path.filename() == "small.png")
            return { ImageState::Ready, 10, 10 };
        if (path.filename() == "slow.png")
            return { ImageState::Loading, 0, 0 };
        return { ImageState::Failed, 0, 0 };
    }
    std::optional<kit::Image> handle_for_draw(std::filesystem::path const&) override { return std::nullopt; }
};

TEST_F(PageLayout, LoadedImagesFitTheWrapWidth)
{
    LaidPage p("![](wide.png)\n\n![](small.png) ![](gone.png) ![](slow.png)\n", 1000);
    FakeImages images;
    p.page.images = &images;
    p.relayout(1000);
    // 1000 by 500 is scaled to the column's 640, keeping its proportions: 640 by 320. The small
    // image below stays at 10 by 10, as images are shrunk but not enlarged.
    EXPECT_EQ(p.laid(0).image_boxes.at(0), (note::page::ImageBox { 640, 320, note::page::IMAGE_LOADED, 1000, 500 }));
    EXPECT_EQ(p.laid(1).image_boxes.at(0), (note::page::ImageBox { 10, 10, note::page::IMAGE_LOADED, 10, 10 }));
    EXPECT_EQ(p.laid(1).image_boxes.at(1), (note::page::ImageBox { 320, 44, note::page::IMAGE_FAILED, 0, 0 }));
    EXPECT_EQ(p.laid(1).image_boxes.at(2), (note::page::ImageBox { 320, 44, note::page::IMAGE_LOADING, 0, 0 }));
    // The three boxes stand one above the other with gaps of 8, which makes 114.
    EXPECT_EQ(p.place(1).height, 10 + 8 + 44 + 8 + 44);
    p.relayout(280);
    // 280 less the margins leaves 200, so a placeholder narrows too when the column is under its
    // usual 320.
    EXPECT_EQ(p.laid(1).image_boxes.at(1).width, 200);
}

// The note's folder moved on disk while the note stayed open: its images are looked up
// under the new folder, not left failed at the old one.
TEST_F(PageLayout, ImagesAreLookedUpAgainUnderTheNotesNewFolder)
{
    struct InOneFolder final : note::images::ImageSource {
        note::images::ImageSize size_of(std::filesystem::path const& path) override
        {
            using note::images::ImageState;
            return path.parent_path() == "/notes/New" ? note::images::ImageSize { ImageState::Ready, 100, 50 } : note::images::ImageSize { ImageState::Failed, 0, 0 };
        }
        std::optional<kit::Image> handle_for_draw(std::filesystem::path const&) override { return std::nullopt; }
    };
    LaidPage p("![pic](pic.png)\n\nwords\n", 1000);
    InOneFolder images;
    p.page.images = &images;
    p.page.image_base = "/notes/Old";
    // Drops what the constructor laid out before the image source and the folder were set.
    p.state = {};
    p.relayout(1000);
    ASSERT_EQ(p.laid(0).image_boxes.at(0).status, note::page::IMAGE_FAILED);
    // Only the folder changes; the block and its text do not. The resolved paths must therefore be
    // checked against the folder as well, or the failed image would be kept.
    p.page.image_base = "/notes/New";
    p.relayout(1000);
    EXPECT_EQ((**p.laid(0).image_refs).at(0).path, std::filesystem::path("/notes/New/pic.png"));
    EXPECT_EQ(p.laid(0).image_boxes.at(0), (note::page::ImageBox { 100, 50, note::page::IMAGE_LOADED, 100, 50 }));
    EXPECT_EQ(p.place(0).height, 50);
}

// An image that loads while its block lies above the window is measured when the
// block comes near, and the window moves with it.
TEST_F(PageLayout, AnImageMeasuredAgainAboveTheWindowKeepsWhatItShowsInPlace)
{
    struct Arriving final : note::images::ImageSource {
        // Turned on between two layouts, as if the image had finished loading, without any change
        // to the page.
        bool ready { false };
        note::images::ImageSize size_of(std::filesystem::path const&) override
        {
            using note::images::ImageState;
            return ready ? note::images::ImageSize { ImageState::Ready, 400, 300 } : note::images::ImageSize { ImageState::Loading, 0, 0 };
        }
        std::optional<kit::Image> handle_for_draw(std::filesystem::path const&) override { return std::nullopt; }
    };
    LaidPage p("![](late.png)\n\n" + many_blocks());
    Arriving images;
    p.page.images = &images;
    p.state = {};
    p.relayout_in(0, 300);
    ASSERT_EQ(p.place(0).height, 44);
    images.ready = true;
    // Just under the image's slot, so the image is above the window but near enough to be measured
    // again.
    float const top = p.place(0).bottom + 20;
    std::size_t const first = first_below(p, top);
    float const seen = p.place(first).top - top;
    float const shift = p.relayout_in(top, 300);
    // The block grows from 44 to 300, so all below it moves down by 256, and the window has to
    // follow by as much.
    EXPECT_EQ(p.place(0).height, 300);
    EXPECT_NEAR(p.place(first).top - (top + shift), seen, 0.01f);
}

TEST_F(PageLayout, TableShownAsGridUnlessSelected)
{
    LaidPage p("| a | b |\n|---|--:|\n| 1 | 2 |\n\nafter\n");
    ASSERT_EQ(p.model.blocks.size(), 2u);
    EXPECT_TRUE(p.place(0).has_table);
    ASSERT_TRUE(p.laid(0).table);
    // The block takes the grid's height, not that of its Markdown lines.
    EXPECT_EQ(p.place(0).height, p.laid(0).table->total_height());
    // Focus brings the default caret, at the start of the page, into force. That is inside the
    // table, so the Markdown shows.
    p.state.focus({});
    p.relayout();
    EXPECT_FALSE(p.place(0).has_table);
}

TEST_F(PageLayout, MovedBlockSlidesFromItsOldPlace)
{
    LaidPage p("one\n\ntwo\n\nthree\n");
    // Read before the next layout, which overwrites the places.
    float const old_top = p.place(0).top;
    // Taken before the swap, because the index changes with the move while the id goes with the
    // block.
    std::uint64_t const id = p.model.blocks[0]->id;
    std::swap(p.model.blocks[0], p.model.blocks[1]);
    p.page.moved_blocks = std::vector<std::uint64_t> { id };
    // The motion starts when this number differs from the one the state last saw.
    p.page.motion_generation = 1;
    p.relayout();
    ASSERT_TRUE(p.state.motion);
    // The offset is the old top minus the new one, so that the block is first drawn where it was
    // and slides from there. This block went down, which makes it negative.
    EXPECT_EQ(p.state.motion->offsets.at(id), old_top - p.place(1).top);
    EXPECT_LT(p.state.motion->offsets.at(id), 0);
}

}
