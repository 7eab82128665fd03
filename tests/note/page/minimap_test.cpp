/*
 * Checks the small picture of a note beside its text. minimap_geometry decides whether there is a
 * strip and at what scale; minimap_picture turns the blocks into bars, boxes, labels and a thumb
 * on it, and kept_minimap_picture holds on to the result until the next layout. The picture tests
 * build their strip by hand with strip(), so they can pick a scale freely. Picture and geometry
 * read the page state, so a test that changes the model or the hidden blocks lays the page out
 * again first.
 */
#include "page_fixture.hpp"

#include "note/page/minimap.hpp"

#include <string>

namespace {

using note::page::GlyphRect;
using note::page::MinimapBar;
using note::page::minimap_geometry;
using Minimap = test::PageTest;

std::string paragraphs(int count)
{
    // The blank line ends each paragraph, so the text has count blocks and not one long one.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "A paragraph of some words.\n\n";
    return text;
}

TEST_F(Minimap, ShownOnlyBesideTheTextAndForTallNotes)
{
    struct Case {
        char const* name;
        float width;
        float viewport_height;
        float content_height;
        std::optional<float> scale;
    };
    // The strip keeps 16 free above and below, hence the 32. For 3000 of content 968 / 3000 would
    // be 0.32, so the cap of 0.16 holds. At 928 wide the column ends at 144 + 640, and 16 more is
    // 800, just the strip's left at 928 - 16 - 112: touching is allowed.
    Case const cases[] = {
        { "a tall note", 1200, 1000, 20000, (1000.0f - 32) / 20000 },
        { "the scale is capped", 1200, 1000, 3000, 0.16f },
        { "the note fits", 1200, 1000, 1000, std::nullopt },
        // The text column ends at 143 + 640, and 16 more pass the strip at 926 - 16 - 112.
        { "the pane is too narrow", 926, 1000, 20000, std::nullopt },
        { "just wide enough", 928, 1000, 20000, (1000.0f - 32) / 20000 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::LaidPage p(paragraphs(3), c.width);
        p.page.minimap = true;
        // Three paragraphs are far shorter than the cases need. Setting the height by hand stands
        // in for laying out a tall note.
        p.state.content_height = c.content_height;
        // The bounds are 240 taller than the content. The strip's height is expected from the
        // content alone, 968 for 20000, so an answer taken from the bounds would fail.
        kit::Rectangle const bounds { 0, 0, c.width, c.content_height + 240 };
        kit::Rectangle const viewport { 0, 0, c.width, c.viewport_height };
        auto const g = minimap_geometry(p.page, p.state, bounds, viewport);
        // Stops the test on a mismatch, so that below a strip there is also an expected scale to
        // read.
        ASSERT_EQ(g.has_value(), c.scale.has_value());
        if (!g)
            continue;
        EXPECT_FLOAT_EQ(g->scale, *c.scale);
        EXPECT_EQ(g->x, c.width - 16 - 112);
        EXPECT_EQ(g->y, 16);
        EXPECT_EQ(g->width, 112);
        EXPECT_FLOAT_EQ(g->height, c.content_height * *c.scale);
        // Across, the text column is fitted to the strip's 112, apart from the scale used
        // downwards: 112 / 640 is 0.175 where the tall note's scale is 0.0484.
        EXPECT_FLOAT_EQ(g->k, 112.0f / note::page::column_for(c.width).text_width);
    }
}

TEST_F(Minimap, OffUnlessAskedAndWhileTheLayoutIsStale)
{
    test::LaidPage p(paragraphs(3), 1200);
    p.state.content_height = 20000;
    kit::Rectangle const bounds { 0, 0, 1200, 20240 };
    kit::Rectangle const viewport { 0, 0, 1200, 1000 };
    EXPECT_FALSE(minimap_geometry(p.page, p.state, bounds, viewport));
    p.page.minimap = true;
    EXPECT_TRUE(minimap_geometry(p.page, p.state, bounds, viewport));
    // Only the last place is touched; the model keeps its blocks, so the two no longer match. The
    // strip goes away although it is asked for and the height is unchanged.
    p.state.places.splice(p.state.places.size() - 1, 1, 0);
    EXPECT_FALSE(minimap_geometry(p.page, p.state, bounds, viewport));
}

TEST_F(Minimap, PressScrollsThePointToTheMiddle)
{
    note::page::MinimapGeometry g;
    g.y = 16;
    g.scale = 0.05f;
    // 100 below the strip's top is 100 / 0.05 = 2000 in the note, less half the viewport. The
    // press at 20 gives 80 - 500, which stops at 0.
    EXPECT_FLOAT_EQ(note::page::minimap_scroll_offset(g, 16 + 100, 1000), 2000 - 500);
    EXPECT_EQ(note::page::minimap_scroll_offset(g, 20, 1000), 0);
}

TEST_F(Minimap, GlyphGroupsByColour)
{
    struct Case {
        char const* markdown;
        std::vector<std::uint32_t> kinds;
    };
    // A run of one colour is one rect, spaces included, so two words give a single kind. The text
    // on both sides of a link has kind 0 again, and in the code the keyword differs from the name.
    Case const cases[] = {
        { "two words", { 0 } },
        { "before [a link](x) after", { 0, 1, 0 } },
        { "```rust\nlet x\n```", { 1, 0 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        test::LaidPage p(c.markdown);
        auto const& laid = p.laid(0);
        // Bound by reference, because the check at the end of the loop compares addresses.
        auto const& rects = note::page::glyph_rects(laid);
        std::vector<std::uint32_t> kinds;
        for (GlyphRect const& r : rects) {
            kinds.push_back(r.kind);
            // Over the middle half of the line.
            EXPECT_FLOAT_EQ(r.y, laid.line_height * 0.25f);
            EXPECT_FLOAT_EQ(r.height, laid.line_height * 0.5f);
            EXPECT_GT(r.width, 0);
        }
        EXPECT_EQ(kinds, c.kinds);
        // Built once, kept until the block is wrapped again.
        EXPECT_EQ(&note::page::glyph_rects(laid), &rects);
    }
}

TEST_F(Minimap, GlyphRectsFollowWrappedLines)
{
    test::LaidPage p("one two three four five six seven eight nine ten eleven twelve", 200);
    auto const& laid = p.laid(0);
    auto const rects = note::page::glyph_rects(laid);
    // All the text has one colour, so each wrapped line gives one rect.
    ASSERT_EQ(rects.size(), laid.paragraph->lines().size());
    ASSERT_GT(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[1].y, laid.paragraph->lines()[1].top + laid.paragraph->lines()[1].height * 0.25f);
    // The new width wraps the block again, which drops the kept rects. The block is fetched anew
    // after it, since the earlier reference belongs to the old layout.
    p.relayout(400);
    EXPECT_FALSE(p.laid(0).glyph_rects.has_value());
}

TEST_F(Minimap, BarsMergeOnOneRowOfOneColour)
{
    kit::Color const grey { 0.5f, 0.5f, 0.5f, 0.28f };
    kit::Color const blue { 0, 0, 1, 0.7f };
    struct Case {
        char const* name;
        MinimapBar next;
        bool merged;
        kit::Rectangle result;
    };
    MinimapBar const first { { 10, 20, 5, 1 }, grey };
    // The first bar covers x 10 to 15 and y 20 to 21. Merged with one over 18 to 22 and 20.5 to
    // 21.5 it becomes their union, 12 wide and 1.5 high, with the gap filled. A bar starting at 21
    // only touches it and stays apart. A refused merge leaves the pending bar as it was.
    Case const cases[] = {
        { "same row and colour", { { 18, 20.5f, 4, 1 }, grey }, true, { 10, 20, 12, 1.5f } },
        { "another colour", { { 18, 20, 4, 1 }, blue }, false, first.rect },
        { "the next row", { { 10, 21, 4, 1 }, grey }, false, first.rect },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        MinimapBar pending = first;
        EXPECT_EQ(note::page::merge_minimap_bar(pending, c.next), c.merged);
        EXPECT_EQ(pending.rect, c.result);
    }
}

// A strip at x 1000 with the page's own column, at a chosen scale.
note::page::MinimapGeometry strip(test::LaidPage const& p, float scale, float width = 700)
{
    // The width has to be the one the page was laid out at, or the column's left and width would
    // not fit the places. The default is the same 700 as LaidPage's.
    auto const column = note::page::column_for(width);
    return { 1000, 16, 112, p.state.content_height * scale, scale, 112 / column.text_width, column.left, 0 };
}

kit::Rectangle const VIEWPORT { 0, 0, 1200, 300 };

TEST_F(Minimap, LabelsNeedRoomBelowTheLastOne)
{
    test::LaidPage p("# One\n\n## Two\n\n### Three\n\nwords\n\n#### Four\n\nmore words\n");
    auto const roomy = note::page::minimap_picture(p.page, p.state, strip(p, 1), VIEWPORT);
    ASSERT_EQ(roomy.labels.size(), 4u);
    EXPECT_EQ(roomy.labels[0].text, "One");
    std::vector<bool> major;
    for (auto const& label : roomy.labels)
        major.push_back(label.major);
    // Headings of the first two levels are major, the third and fourth are not.
    EXPECT_EQ(major, (std::vector<bool> { true, true, false, false }));

    auto const tight = note::page::minimap_picture(p.page, p.state, strip(p, 0.16f), VIEWPORT);
    // At least one label has to give way here, or the spacing check below would prove little.
    ASSERT_LT(tight.labels.size(), 4u);
    for (std::size_t i = 1; i < tight.labels.size(); ++i)
        EXPECT_GE(tight.labels[i].at.y, tight.labels[i - 1].at.y + 13);
    // No bar runs under a label.
    for (auto const& bar : tight.bars) {
        // The range is half open: a bar may start right at a label's lower edge, 13 below its top.
        for (auto const& label : tight.labels)
            EXPECT_FALSE(bar.rect.y >= label.at.y && bar.rect.y < label.at.y + 13) << bar.rect.y;
    }
}

TEST_F(Minimap, HeadingsFarFromTheViewHaveTheirLabels)
{
    // Blocks far below a scroll area's view are placed but not shaped yet.
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "# Part " + std::to_string(i) + "\n\n" + paragraphs(4);
    test::LaidPage p(text);
    // The constructor has already laid out the whole note, so the state is emptied to open it
    // afresh in a small view.
    p.state = {};
    p.relayout_in(0, 300);
    // Each part is a heading and four paragraphs, so the fifth block from the end is the heading
    // "Part 59". It has no laid block, and still its label has to appear.
    ASSERT_EQ(p.state.laid(p.model.blocks.size() - 5), nullptr);
    auto const picture = note::page::minimap_picture(p.page, p.state, strip(p, 0.2f), VIEWPORT);
    ASSERT_FALSE(picture.labels.empty());
    EXPECT_EQ(picture.labels.back().text, "Part 59");
}

TEST_F(Minimap, ParagraphBarsByColour)
{
    auto const& palette = theme::current_palette();
    kit::Color const text = palette[theme::ColorRole::Text];
    kit::Color const accent = palette[theme::ColorRole::Accent];
    test::LaidPage p("before [a link](x) after\n\ntwo words\n");
    auto const picture = note::page::minimap_picture(p.page, p.state, strip(p, 0.16f), VIEWPORT);
    // Three bars for the first paragraph, before, on and after the link, and one for the second.
    ASSERT_EQ(picture.bars.size(), 4u);
    // The factors multiply the palette's own alpha, so a colour that is already translucent gets
    // fainter still.
    EXPECT_EQ(picture.bars[0].color, text.with_alpha(text.a * 0.28f));
    EXPECT_EQ(picture.bars[1].color, accent.with_alpha(accent.a * 0.7f));
    EXPECT_EQ(picture.bars[2].color, picture.bars[0].color);
    EXPECT_LT(picture.bars[0].rect.right(), picture.bars[1].rect.x + 0.01f);
    // Bars are at least a pixel high, and none passes the strip's right edge.
    for (auto const& bar : picture.bars) {
        EXPECT_GE(bar.rect.height, 1);
        EXPECT_LE(bar.rect.right(), 1000 + 112 + 0.01f);
    }
    EXPECT_TRUE(picture.boxes.empty());
}

TEST_F(Minimap, CodeTablesImagesAndDividersAreBoxes)
{
    test::LaidPage p("```rust\nlet x\n```\n\n---\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n![](a.png)\n");
    auto const g = strip(p, 0.5f);
    auto const picture = note::page::minimap_picture(p.page, p.state, g, VIEWPORT);
    ASSERT_EQ(picture.boxes.size(), 4u);
    auto const& code = p.place(0);
    // The code band spans the strip over the block's whole slot, its tokens on top.
    EXPECT_EQ(picture.boxes[0], (kit::Rectangle { 1000, code.top * 0.5f + 16, 112, (code.bottom - code.top) * 0.5f }));
    // Both bars are the code's, "let" and "x"; the divider, table and image add none.
    EXPECT_EQ(picture.bars.size(), 2u);
    for (std::size_t i = 1; i < 4; ++i) {
        auto const& place = p.place(i);
        // The others follow their place and not the whole slot: the column's left edge falls on
        // 1000, widths shrink by k and heights by the scale. A place less than 2 high would come
        // out under a pixel at 0.5, so 1 is the least.
        EXPECT_EQ(picture.boxes[i],
            (kit::Rectangle { (place.x - g.left) * g.k + 1000, place.y * 0.5f + 16, place.width * g.k, std::max(place.height * 0.5f, 1.0f) }))
            << i;
    }
}

TEST_F(Minimap, HiddenBlocksLeaveNoTrace)
{
    test::LaidPage p("# Head\n\nshown words\n\nhidden words\n");
    auto const all = note::page::minimap_picture(p.page, p.state, strip(p, 1), VIEWPORT);
    p.page.hidden = { false, false, true };
    p.relayout();
    // The strip is built again because folding changes the content height. The one bar lost is
    // that of the hidden words; the heading lies above them, so its label does not move.
    auto const folded = note::page::minimap_picture(p.page, p.state, strip(p, 1), VIEWPORT);
    EXPECT_EQ(folded.bars.size() + 1, all.bars.size());
    EXPECT_EQ(folded.labels, all.labels);
}

TEST_F(Minimap, ThumbMarksTheViewport)
{
    test::LaidPage p(paragraphs(40));
    auto const g = strip(p, 0.1f);
    auto const picture = note::page::minimap_picture(p.page, p.state, g, { 0, 500, 1200, 300 });
    // The thumb stands out 4 on each side of the strip, 996 to 1116. Its top is 50 + 16 = 66 and
    // its height 30.
    EXPECT_EQ(picture.thumb, (kit::Rectangle { 996, 500 * 0.1f + 16, 120, 300 * 0.1f }));
}

}

namespace {

// A frame that only draws again, as a caret's blink does, takes the picture its layout
// made; the next layout makes it anew, from what changed.
TEST_F(Minimap, PictureIsMadeOncePerLayout)
{
    test::LaidPage p("# Head\n\nsome words\n");
    auto const g = strip(p, 1);
    auto const& first = note::page::kept_minimap_picture(p.page, p.state, g, VIEWPORT);
    auto const& again = note::page::kept_minimap_picture(p.page, p.state, g, VIEWPORT);
    EXPECT_EQ(&first, &again);
    // The kept picture also has to equal one made from scratch, not just stay at one address.
    EXPECT_EQ(first, note::page::minimap_picture(p.page, p.state, g, VIEWPORT));

    p.model = note::markdown::parse("# Other\n\nsome words\n");
    p.relayout();
    auto const& relaid = note::page::kept_minimap_picture(p.page, p.state, g, VIEWPORT);
    ASSERT_EQ(relaid.labels.size(), 1u);
    EXPECT_EQ(relaid.labels[0].text, "Other");

    // Scrolling brings no new layout, but the thumb still has to follow the viewport given in the
    // call, even when the rest is kept.
    kit::Rectangle const scrolled { 0, 100, 1200, 300 };
    EXPECT_EQ(note::page::kept_minimap_picture(p.page, p.state, g, scrolled).thumb,
        note::page::minimap_picture(p.page, p.state, g, scrolled).thumb);
}

}
