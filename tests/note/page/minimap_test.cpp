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
        p.state.content_height = c.content_height;
        kit::Rectangle const bounds { 0, 0, c.width, c.content_height + 240 };
        kit::Rectangle const viewport { 0, 0, c.width, c.viewport_height };
        auto const g = minimap_geometry(p.page, p.state, bounds, viewport);
        ASSERT_EQ(g.has_value(), c.scale.has_value());
        if (!g)
            continue;
        EXPECT_FLOAT_EQ(g->scale, *c.scale);
        EXPECT_EQ(g->x, c.width - 16 - 112);
        EXPECT_EQ(g->y, 16);
        EXPECT_EQ(g->width, 112);
        EXPECT_FLOAT_EQ(g->height, c.content_height * *c.scale);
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
    p.state.places.pop_back();
    EXPECT_FALSE(minimap_geometry(p.page, p.state, bounds, viewport));
}

TEST_F(Minimap, PressScrollsThePointToTheMiddle)
{
    note::page::MinimapGeometry g;
    g.y = 16;
    g.scale = 0.05f;
    EXPECT_FLOAT_EQ(note::page::minimap_scroll_offset(g, 16 + 100, 1000), 2000 - 500);
    EXPECT_EQ(note::page::minimap_scroll_offset(g, 20, 1000), 0);
}

TEST_F(Minimap, GlyphGroupsByColour)
{
    struct Case {
        char const* markdown;
        std::vector<std::uint32_t> kinds;
    };
    Case const cases[] = {
        { "two words", { 0 } },
        { "before [a link](x) after", { 0, 1, 0 } },
        { "```rust\nlet x\n```", { 1, 0 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markdown);
        test::LaidPage p(c.markdown);
        auto const& laid = p.laid(0);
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
    ASSERT_EQ(rects.size(), laid.paragraph->lines().size());
    ASSERT_GT(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[1].y, laid.paragraph->lines()[1].top + laid.paragraph->lines()[1].height * 0.25f);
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

}
