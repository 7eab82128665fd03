/*
 * Renders small widget trees into a QImage and compares pixels with colours worked out from the
 * layout. Most tests go through kit::render_offscreen, with widgets defined here that call the
 * renderer directly where the order of drawing, clips or translations matter. Flat shapes are
 * checked at single pixels through at, while text, whose edges are soft, is judged by how many
 * pixels in an area pass a colour test. A few tests only measure a layout, and the grid test
 * records into a kit::Renderer itself and flushes it to a painter, since it also varies the
 * image's pixel ratio.
 */
#include "gui.hpp"

#include "kit/widget/container.hpp"
#include "kit/widget/image_view.hpp"
#include "kit/renderer.hpp"
#include "kit/text_draw.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "kit/user_interface.hpp"

#include "support/colourful.hpp"
#include "text/paragraph.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pure colours keep the expected values exact. The first, black, is what the tests expect wherever
// nothing was drawn.
kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x000000), kit::Color::from_rgb8(0xffffff), kit::Color::from_rgb8(0x0000ff),
                                  kit::Color::from_rgb8(0x00ff00), kit::Color::from_rgb8(0xffff00), kit::Color::from_rgb8(0xff0000) });
}

kit::widget::Container::Style red_box(kit::Theme const&)
{
    return { .text_color = std::nullopt, .background = kit::Color { 1, 0, 0, 1 } };
}

// The space only gives the container its size; the visible colour comes from the style's
// background.
kit::Element filled_box(float w, float h, kit::widget::Container::StyleFn style = red_box)
{
    return kit::widget::container(kit::widget::space(kit::Length(w), kit::Length(h))).style(std::move(style));
}

// Drops the alpha byte so that results compare with plain 0xRRGGBB values. The position is in the
// image's own pixels, so under a scale factor it has to be scaled first, and it must lie inside
// the image.
QRgb at(QImage const& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

// Draws a path first and a quad second over the same spot.
struct Overdraw final : kit::Widget {
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override
    {
        r.fill_path(kit::Path::of_rectangle({ 0, 0, 20, 20 }), kit::Color { 0, 1, 0, 1 });
        // Drawn later than the path but expected beneath it: within one layer quads go under
        // geometry, whatever the order of the calls.
        r.fill_quad({ { 0, 0, 20, 20 }, {}, {}, false }, kit::Color { 1, 0, 0, 1 });
        // A layer started later lies above both.
        r.with_layer({ 10, 10, 10, 10 }, [&] { r.fill_quad({ { 0, 0, 40, 40 }, {}, {}, false }, kit::Color { 0, 0, 1, 1 }); });
    }
};

// Offers an overlay that paints a green 10 × 10 square at the window's corner.
struct WithOverlay final : kit::Widget {
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override { }
    struct Square final : kit::Overlay {
        // A node that is not moved stays at 0, 0, which puts the square in the window's corner.
        kit::layout::Node layout(kit::core::Size) override { return kit::layout::Node({ 10, 10 }); }
        void draw(kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout l, kit::Cursor) const override
        {
            r.fill_quad({ l.bounds(), {}, {}, false }, kit::Color { 0, 1, 0, 1 });
        }
    };
    std::unique_ptr<kit::Overlay> overlay(kit::Tree&, kit::Layout, kit::core::Vector) override { return std::make_unique<Square>(); }
};

}

TEST(KitRender, OverlaysLieAboveEveryLayer)
{
    kit::Tree tree;
    // The red box is the upper layer of the stack and covers the whole window, the widget that
    // offers the overlay being below it. Green at 5, 5 therefore shows that the overlay is painted
    // after the entire content, not along with its owner. At 20, 20, outside the 10 × 10 square,
    // the box is visible again.
    QImage const image = kit::render_offscreen(kit::widget::stack(WithOverlay {}, filled_box(40, 40)), tree, { 40, 40 }, test_theme());
    EXPECT_EQ(at(image, 5, 5), 0x00ff00u);
    EXPECT_EQ(at(image, 20, 20), 0xff0000u);
}

// Two overlapping squares in one path.
struct Overlapping final : kit::Widget {
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override
    {
        // The squares share the area from 10, 10 to 20, 20. An even-odd fill would leave a hole
        // there.
        r.fill_path(kit::Path().rectangle({ 0, 0, 20, 20 }).rectangle({ 10, 10, 20, 20 }), kit::Color { 1, 0, 0, 1 });
    }
};

TEST(KitRender, PathsFillByTheNonZeroRule)
{
    kit::Tree tree;
    QImage const image = kit::render_offscreen(Overlapping {}, tree, { 40, 40 }, test_theme());
    // Inside both squares, where the two fill rules differ; the next point lies in the first
    // square alone and is filled under either.
    EXPECT_EQ(at(image, 15, 15), 0xff0000u);
    EXPECT_EQ(at(image, 5, 5), 0xff0000u);
}

TEST(KitRender, BackgroundsLandOnTheirPixels)
{
    kit::Tree tree;
    // The padding puts the 20 × 10 box at x 5 to 25 and y 5 to 15. So 24, 14 is its last pixel and
    // 25, 15 the first one past its corner; a box off by one in position or size fails one of the
    // checks.
    QImage const image = kit::render_offscreen(kit::widget::container(filled_box(20, 10)).padding(5), tree, { 40, 30 }, test_theme());
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(at(image, 0, 0), 0x000000u);
    EXPECT_EQ(at(image, 5, 5), 0xff0000u);
    EXPECT_EQ(at(image, 24, 14), 0xff0000u);
    EXPECT_EQ(at(image, 25, 15), 0x000000u);
}

TEST(KitRender, ScaleFactorScalesThePixels)
{
    kit::Tree tree;
    // In layout units the box runs from 10 to 20, which at 1.5 is 15 to 30 in pixels. The probed
    // points lie just inside and outside those edges, and the image itself grows from 30 to 45.
    QImage const image = kit::render_offscreen(kit::widget::container(filled_box(10, 10)).padding(10), tree, { 30, 30 }, test_theme(), 1.5f);
    ASSERT_EQ(image.size(), QSize(45, 45));
    EXPECT_EQ(at(image, 14, 14), 0x000000u);
    EXPECT_EQ(at(image, 16, 16), 0xff0000u);
    EXPECT_EQ(at(image, 29, 29), 0xff0000u);
    EXPECT_EQ(at(image, 31, 31), 0x000000u);
}

TEST(KitRender, QuadsLieUnderGeometryWithinALayer)
{
    kit::Tree tree;
    QImage const image = kit::render_offscreen(Overdraw {}, tree, { 40, 40 }, test_theme());
    EXPECT_EQ(at(image, 5, 5), 0x00ff00u);
    // The later layer's quad reaches to 40, 40, but only the clip from 10, 10 to 20, 20 shows it.
    // Within the clip it hides even the path.
    EXPECT_EQ(at(image, 15, 15), 0x0000ffu);
    // The later layer is clipped to its rectangle.
    EXPECT_EQ(at(image, 30, 30), 0x000000u);
}

TEST(KitRender, BordersRadiiAndShadows)
{
    // The green border, red fill and white shadow can be told apart by channel: white raises both
    // red and green where the box itself does not cover. Only the top-left corner is given a
    // radius.
    auto const style = [](kit::Theme const&) {
        return kit::widget::Container::Style {
            .text_color = std::nullopt,
            .background = kit::Color { 1, 0, 0, 1 },
            .border = { .color = kit::Color { 0, 1, 0, 1 }, .width = 2, .radius = kit::Radius(8, 0, 0, 0) },
            .shadow = { .color = kit::Color { 1, 1, 1, 1 }, .offset = { 0, 6 }, .blur = 6 },
        };
    };
    kit::Tree tree;
    // The box covers 20 to 60 both ways. Its shadow, moved down by 6, covers 26 to 66 before
    // blurring, so row 64 lies below the box but in the shadow, and row 89 is well beyond the
    // blur.
    QImage const image = kit::render_offscreen(kit::widget::container(filled_box(40, 40, style)).padding(20), tree, { 80, 90 }, test_theme());
    // The pixel's centre is about 10.6 from the centre of the corner's arc at 28, 28, beyond the
    // radius of 8. The bound is not zero because a trace of the blurred shadow may reach this far.
    EXPECT_LT(qRed(image.pixel(20, 20)), 0x20) << "rounded top-left corner stays empty";
    EXPECT_LT(qGreen(image.pixel(20, 20)), 0x20);
    EXPECT_EQ(at(image, 59, 20), 0x00ff00u) << "square top-right corner has its border";
    EXPECT_EQ(at(image, 40, 40), 0xff0000u);
    EXPECT_GT(qRed(image.pixel(40, 64)), 0x20) << "the shadow shows below the box";
    EXPECT_EQ(at(image, 40, 89), 0x000000u) << "and fades before the edge";
}

// Quads whose bounds or shadows only partly reach the window, some under a moved layer.
struct AtTheEdges final : kit::Widget {
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    // The first quad ends at y -10, but its shadow, moved by 35, covers 5 to 25. The second starts
    // at x 60 in a 40 wide window and lands at 10 to 30. Of the third only x 30 to 40 and y 40 to
    // 45 remain. A renderer that dropped quads by their untransformed bounds, or without counting
    // the shadow, would lose the first two.
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::core::Rectangle const&) const override
    {
        // Above the window; only its shadow falls inside.
        r.fill_quad({ { 0, -30, 40, 20 }, {}, { kit::Color { 0, 1, 0, 1 }, { 0, 35 }, 0 }, false }, kit::Color { 1, 1, 1, 1 });
        // Right of the window until its layer moves it back in.
        r.with_translation({ -50, 0 }, [&] { r.fill_quad({ { 60, 30, 20, 10 }, {}, {}, false }, kit::Color { 1, 0, 0, 1 }); });
        // Across the bottom edge, inside a clip.
        r.with_layer({ 0, 0, 40, 45 }, [&] { r.fill_quad({ { 30, 40, 20, 10 }, {}, {}, false }, kit::Color { 0, 0, 1, 1 }); });
    }
};

TEST(KitRender, WhatReachesTheWindowIsDrawnWhereverItsBoundsStart)
{
    // The fractional factor repeats the checks with edges that need not fall on whole pixels.
    for (float scale : { 1.0f, 1.5f }) {
        kit::Tree tree;
        QImage const image = kit::render_offscreen(AtTheEdges {}, tree, { 40, 45 }, test_theme(), scale);
        // Turns a layout point into a pixel, rounding down: 35, 42 at 1.5 becomes 52, 63. The
        // points lie away from the shapes' edges, so the rounding can't carry them across one.
        auto const px = [&](int x, int y) { return at(image, int(x * scale), int(y * scale)); };
        EXPECT_EQ(px(20, 10), 0x00ff00u) << "shadow at scale " << scale;
        EXPECT_EQ(px(15, 35), 0xff0000u) << "moved layer at scale " << scale;
        EXPECT_EQ(px(35, 42), 0x0000ffu) << "edge in a clip at scale " << scale;
        EXPECT_EQ(px(5, 42), 0x000000u);
    }
}

TEST(KitRender, ImagesAreDrawnWithOpacity)
{
    // Four bytes for each of the 4 × 4 pixels, all zero at first. Setting the first and fourth
    // byte of each pixel leaves it opaque red.
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 3] = 255;
    }
    auto const handle = kit::Image::from_rgba(4, 4, pixels);
    kit::Tree tree;
    // The 4 × 4 image is stretched to 10 × 10, so the point read is in its middle, away from any
    // edge.
    QImage const full = kit::render_offscreen(kit::widget::image(handle).width(kit::Length(10)).height(kit::Length(10)), tree, { 10, 10 }, test_theme());
    EXPECT_EQ(at(full, 5, 5), 0xff0000u);
    QImage const half = kit::render_offscreen(kit::widget::image(handle).width(kit::Length(10)).height(kit::Length(10)).opacity(0.5f), tree, { 10, 10 }, test_theme());
    // Half of 255 over black is 127.5; the tolerance takes in either rounding.
    EXPECT_NEAR(qRed(half.pixel(5, 5)), 128, 2);
    // A buffer too short for its size is refused, not read past its end.
    auto const broken = kit::Image::from_rgba(100, 100, std::vector<std::uint8_t>(16));
    // The size asks for 100 × 100 × 4 = 40000 bytes and gets 16. A refused image reports no width.
    EXPECT_EQ(broken.width(), 0u);
}

namespace {

// Counts the pixels of an area that pass a test. QRect's bottom and right are the last row and
// column inside it, hence the inclusive loops: a top of 40 and a height of 20 mean rows 40 to 59.
// The area must lie within the image.
int pixels_of(QImage const& image, QRect area, std::function<bool(QRgb)> const& is)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += is(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool reddish(QRgb c)
{
    // Over black, red text gives a red value that grows with how much of the pixel a glyph covers,
    // so pixels covered by about half or less don't count. The limits on green and blue keep out
    // white and other colours.
    return qRed(c) > 0x80 && qGreen(c) < 0x40 && qBlue(c) < 0x40;
}

using KitRenderText = test::Gui;

// Draws "Hello" at (5, 5) of its own coordinates, in a layer over the widget's bounds
// moved to where the widget lies, culled by the renderer's current clip as canvases do.
struct MovedText final : kit::Widget {
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout l, kit::Cursor, kit::core::Rectangle const&) const override
    {
        text::ParagraphSettings settings;
        settings.size = 20;
        auto const paragraph = text::Paragraph::make("Hello", settings);
        auto const bounds = l.bounds();
        r.with_layer(bounds, [&] {
            // The translation sits inside the layer, so the layer's rectangle is in window
            // coordinates and the text's position in the widget's own. The clip has to be asked
            // for within the translation too, to be in the same coordinates as the text it culls.
            r.with_translation({ bounds.x, bounds.y }, [&] { kit::draw_paragraph(r, paragraph, { 5, 5 }, kit::Color { 1, 0, 0, 1 }, r.current_clip()); });
        });
    }
};

}

TEST_F(KitRenderText, OneLineIsSizeTimesFactorHigh)
{
    kit::Element root = kit::widget::text("Height").size(14).line_height(text::LineHeight::relative(1.4f));
    // Layout works on a tree made for the same widgets, so it is built from the root first.
    kit::Tree tree = kit::Tree::of(root);
    auto const n = root.widget().layout(tree, kit::Limits({}, { 500, 500 }));
    // 14 × 1.4, compared exactly: the height must not be rounded to whole pixels. The width check
    // only makes sure that the text was measured at all.
    EXPECT_EQ(n.size.height, 19.6f);
    EXPECT_GT(n.size.width, 20);
}

TEST_F(KitRenderText, TextTakesTheInheritedColourAndStaysInItsBox)
{
    // The text gets no colour of its own, so red pixels can only come from the container.
    auto const style = [](kit::Theme const&) { return kit::widget::Container::Style { .text_color = kit::Color { 1, 0, 0, 1 }, .background = std::nullopt }; };
    kit::Tree tree;
    QImage const image = kit::render_offscreen(kit::widget::container(kit::widget::text("Hello").size(20)).padding(10).style(style), tree, { 120, 60 }, test_theme());
    EXPECT_GT(pixels_of(image, QRect(10, 10, 60, 26), reddish), 20);
    // Rows 40 to 59 lie under the single line, so glyphs that landed too low would be counted.
    EXPECT_EQ(pixels_of(image, QRect(0, 40, 120, 20), reddish), 0);
}

TEST_F(KitRenderText, RightAlignedUnwrappedTextShowsItsEnd)
{
    auto const view = [](std::string content) {
        // The text is wider than its 60 pixel box, which covers x 20 to 80 after the padding.
        // Aligned right and not wrapped, it overflows to the left, where the clip has to cut it
        // off.
        return kit::widget::container(kit::widget::container(kit::widget::text(std::move(content)).size(16).color({ 1, 0, 0, 1 }).wrapping(text::Wrap::None).align_x(text::Align::Right).width(kit::Fill))
                                  .width(kit::Length(60))
                                  .clip())
            .padding(20);
    };
    kit::Tree tree;
    QImage const image = kit::render_offscreen(view("/a/very/long/path/to/some/file.md"), tree, { 100, 60 }, test_theme());
    // The end of the path is drawn up to the right edge; nothing spills out of the box.
    EXPECT_GT(pixels_of(image, QRect(60, 20, 20, 22), reddish), 5);
    // The strips left and right of the box. The left one is where the start of the path would show
    // without the clip.
    EXPECT_EQ(pixels_of(image, QRect(0, 0, 20, 60), reddish), 0);
    EXPECT_EQ(pixels_of(image, QRect(80, 0, 20, 60), reddish), 0);
}

// An elided text too wide for its box is drawn as a start of itself and "…", fitting the
// box; one that fits is drawn as it is, aligned as asked.
TEST_F(KitRenderText, AnElidedTextLosesItsEndToAnEllipsis)
{
    // With elide false it draws the same text, font and box without shortening. That provides the
    // reference pictures, so the test needs no glyph widths of its own.
    auto const draw = [](std::string content, bool elide) {
        auto shown = kit::widget::text(std::move(content)).size(16).color({ 1, 0, 0, 1 }).wrapping(text::Wrap::None).align_x(text::Align::Right).width(kit::Fill);
        if (elide)
            shown = std::move(shown).elide();
        kit::Tree tree;
        return kit::render_offscreen(kit::widget::container(kit::widget::container(std::move(shown)).width(kit::Length(90)).clip()).padding(20), tree, { 130, 60 },
            test_theme());
    };
    std::string const whole = "Writing and formatting";
    QImage const elided = draw(whole, true);
    std::optional<std::string> start;
    // Tries each start of the text, shortest first, until one with an ellipsis added gives exactly
    // the elided picture. Cutting at any byte is fine because the text is plain ASCII.
    for (std::size_t cut = 1; cut < whole.size() && !start; ++cut)
        if (draw(whole.substr(0, cut) + "\xE2\x80\xA6", false) == elided)
            start = whole.substr(0, cut);
    ASSERT_TRUE(start) << "no start of the text and an ellipsis draws the same";
    // Asks for at least three letters, so that an ellipsis after almost nothing does not pass.
    EXPECT_TRUE(start->starts_with("Wri")) << *start;
    EXPECT_EQ(pixels_of(elided, QRect(0, 0, 20, 60), reddish), 0) << "nothing left of the box";
    // Two letters fit the 90 pixel box, so asking for elision must change no pixel.
    EXPECT_TRUE(draw("en", true) == draw("en", false));
}

TEST_F(KitRenderText, RichTextSpansTakeTheParagraphFontWhateverTheOrder)
{
    // Returns the laid-out width under limits far wider than the text, so that no line breaks and
    // a difference in width comes from the font.
    auto measure = [](kit::Element root) {
        kit::Tree tree = kit::Tree::of(root);
        return root.widget().layout(tree, kit::Limits({}, { 1000, 100 })).size.width;
    };
    text::FontDescriptor literata { "Literata" };
    float const plain = measure(kit::widget::text("Wide words").size(20).font(literata));
    // The font is set after the spans were handed over, which is the order in question. Spans that
    // kept the font from their creation would be measured in the default one.
    float const spans = measure(kit::widget::rich_text({ kit::widget::Span { .text = "Wide " }, kit::widget::Span { .text = "words" } }).size(20).font(literata));
    float const inter = measure(kit::widget::text("Wide words").size(20));
    EXPECT_FLOAT_EQ(spans, plain);
    // Guards the check before it: if both fonts measured the same, equal widths would prove
    // nothing.
    EXPECT_NE(spans, inter);
}


TEST_F(KitRenderText, EmojiAreDrawnInTheirOwnColours)
{
    // White is the colour the glyphs would take if they were tinted like ordinary text, so
    // colourful pixels have to come from the emoji themselves.
    auto const style = [](kit::Theme const&) { return kit::widget::Container::Style { .text_color = kit::Color { 1, 1, 1, 1 }, .background = std::nullopt }; };
    kit::Tree tree;
    QImage const image = kit::render_offscreen(kit::widget::container(kit::widget::text("\xF0\x9F\x99\x82\xF0\x9F\x9A\x80").size(24)).padding(8).style(style), tree, { 100, 50 }, test_theme());
    EXPECT_GT(pixels_of(image, QRect(0, 0, 100, 50), test::colourful), 100);
}

TEST_F(KitRenderText, TextUnderATransformIsCulledByTheClipInItsOwnCoordinates)
{
    kit::Tree tree;
    // The padding moves the widget to 150, 100. Its text lies near 5, 5 in its own coordinates,
    // far outside a clip that starts at 150, 100, so culling against the window's coordinates
    // would drop it and leave no red pixels.
    QImage const image = kit::render_offscreen(kit::widget::container(MovedText {}).padding(kit::Padding(100, 0, 0, 150)), tree, { 300, 160 }, test_theme());
    EXPECT_GT(pixels_of(image, QRect(150, 100, 80, 40), reddish), 20);
}


// A grid gives the pixels of its squares filled one by one, whether its rows are
// blitted (a step of whole device pixels) or its squares filled: at fractional
// corners, under a scale factor, on a device with its own pixel ratio (as a window's
// backing store on a high-density screen is), and clipped by its layer. A wrong
// phase, step, count or resolution moves or blurs whole squares, which is far more
// than the level of rounding allowed.
TEST(KitRender, AGridDrawsTheSameAsItsSquaresOneByOne)
{
    struct Case {
        char const* name;
        kit::Point first;
        float step;
        float scale;
        kit::core::Rectangle clip;
        float ratio = 1; // the image's own device pixel ratio
    };
    // What decides is the step in device pixels. 24 × 1.5 = 36 and 14.4 × 2.5 = 36 are whole,
    // while 14.4 at scale 1 is not. The negative corners make the first row and column start
    // outside the clip.
    Case const cases[] = {
        { "whole pixels", { -1, -1 }, 24, 1, { 0, 0, 200, 120 } },
        { "fractional corner", { -13.3f, 4.6f }, 24, 1, { 0, 0, 200, 120 } },
        { "scaled to whole device steps", { -5.25f, -7.5f }, 24, 1.5f, { 0, 0, 200, 120 } },
        { "a step of fractional pixels", { -3.1f, -2.2f }, 14.4f, 1, { 0, 0, 200, 120 } },
        { "clipped by its layer", { -7.7f, -9.45f }, 19, 2, { 31.5f, 17.25f, 101, 77 } },
        { "a device of two pixels a pixel", { -5.25f, -7.5f }, 24, 2, { 0, 0, 200, 120 }, 2 },
        { "a device of one and a half", { -13.3f, 4.6f }, 24, 1.5f, { 0, 0, 200, 120 }, 1.5f },
        { "whole device steps only on the device", { -3.1f, -2.2f }, 14.4f, 2.5f, { 0, 0, 200, 120 }, 2.5f },
    };
    // Not fully opaque, so a square painted twice shows: its green would go from about 184 to 202,
    // far over the allowed level.
    kit::Color const colour { 0.3f, 0.8f, 0.5f, 0.9f };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends short of the 200 × 120 area, so that a wrong count is visible. With a first corner
        // of -1 and a step of 24 the columns start at -1 to 167; a ninth would start at 191, still
        // inside the picture.
        kit::Point const end { 190, 110 };
        auto paint = [&](std::function<void(kit::Renderer&)> const& draw) {
            QImage image(int(200 * c.scale), int(120 * c.scale), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            // A new QImage has undefined contents, and both pictures need the same ground to be
            // compared.
            image.fill(Qt::black);
            kit::Renderer renderer;
            renderer.with_layer(c.clip, [&] { draw(renderer); });
            QPainter painter(&image);
            // The calls above were only recorded; flush paints them. The scale is passed
            // separately from the image's pixel ratio, and the image has 200 × 120 times the scale
            // in pixels whatever the ratio.
            renderer.flush(painter, c.scale);
            return image;
        };
        QImage const grid = paint([&](kit::Renderer& r) { r.fill_grid({ c.first, end, c.step, 2 }, colour); });
        QImage const squares = paint([&](kit::Renderer& r) {
            // Each corner is computed from its index instead of by adding up steps, so no error
            // builds up along a row. A square belongs to the grid if its corner lies before the
            // end, even if its body reaches past it.
            for (int j = 0; c.first.y + float(j) * c.step < end.y; ++j)
                for (int i = 0; c.first.x + float(i) * c.step < end.x; ++i)
                    r.fill_quad({ { c.first.x + float(i) * c.step, c.first.y + float(j) * c.step, 2, 2 } }, colour);
        });
        // A blitted row's soft edges may round one level apart from a square filled
        // at the same place: its corner is written as another sum of the same numbers.
        int worst = 0;
        for (int y = 0; y < grid.height(); ++y)
            for (int x = 0; x < grid.width(); ++x) {
                QRgb const a = grid.pixel(x, y), b = squares.pixel(x, y);
                // Compares the four 8-bit channels one by one. They are turned into int before
                // subtracting, since unsigned values would wrap around when the second is larger.
                for (int shift : { 0, 8, 16, 24 })
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
            }
        EXPECT_LE(worst, 1);
        // Not an empty picture twice.
        EXPECT_NE(grid, paint([](kit::Renderer&) {}));
    }
}
