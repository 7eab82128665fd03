/*
 * Draws small scenes built by hand and reads single pixels of the result, so each expectation can
 * be worked out from the scene's numbers. blank_scene() gives the base, a test adds its grid,
 * items or texts, draw() rasterizes it and pixel() reads it back. At the usual scale of 2, map
 * point (x, y) of a scene from (0, 0) is pixel (2x, 2y). The text tests build on a fixture that
 * registers the fonts first.
 */
#include "export/png/rasterize.hpp"
#include "export/text_error.hpp"
#include "mindmap/scene/scene.hpp"
#include "text/font_system.hpp"
#include "text/paragraph.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using png::MapImage;
using export_::png::PixmapSize;
using mindmap::scene::ExportItem;
using mindmap::scene::ExportScene;
using mindmap::scene::PathSegment;
using Rgba = std::array<int, 4>;

constexpr base::Color WHITE { 1, 1, 1, 1 };
constexpr base::Color BLACK { 0, 0, 0, 1 };
constexpr base::Color RED { 1, 0, 0, 1 };
constexpr base::Color BLUE { 0, 0, 1, 1 };

// A scene of 200 × 100 map units from (0, 0): drawn at twice its size.
ExportScene blank_scene(base::Color background = WHITE)
{
    ExportScene scene;
    scene.origin = { 0, 0 };
    scene.size = { 200, 100 };
    scene.background = background;
    scene.text_color = BLACK;
    return scene;
}

Rgba pixel(MapImage const& image, std::uint32_t x, std::uint32_t y)
{
    // Rows follow each other without padding, four bytes to a pixel, so pixel (10, 10) of a
    // picture 400 wide starts at byte (10 × 400 + 10) × 4 = 16040.
    auto const* p = image.pixels.data() + (std::size_t(y) * image.width + x) * 4;
    return { p[0], p[1], p[2], p[3] };
}

MapImage draw(ExportScene const& scene, bool transparent = false)
{
    auto image = export_::png::rasterize(scene, transparent);
    // A check that does not end the test, because gtest's ASSERT macros need a function returning
    // void; the caller gets an empty image instead.
    EXPECT_TRUE(image) << image.error();
    return image ? *image : MapImage {};
}

TEST(PngPixmapSize, TwiceTheSizeWithinTheLimits)
{
    struct Case {
        float w, h;
        float scale;
        std::uint32_t width, height;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The scale is 2 unless a limit lowers it. A side of 20000 is held to 16384, giving 16384 /
    // 20000 = 0.8192, and the other side's 819.2 is rounded up to 820. A square of 10000 is held
    // by its area: a scale of √0.5 leaves 50 million pixels, and 7071.07 is rounded up to 7072. An
    // empty side still gets one pixel.
    Case const cases[] = {
        { 396, 196, 2, 792, 392 },
        { 20000, 1000, 0.8192f, 16384, 820 },
        { 10000, 10000, std::sqrt(0.5f), 7072, 7072 },
        { 96, 96, 2, 192, 192 },
        { 0, 0, 2, 1, 1 },
        // An undefined side counts as none, and gives one pixel.
        { nan, 50, 2, 1, 100 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        auto size = PixmapSize::of(c.w, c.h);
        EXPECT_FLOAT_EQ(size.scale, c.scale);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(PngRasterize, BackgroundOnlyWhenOpaque)
{
    auto scene = blank_scene({ 0.2f, 0.4f, 0.6f, 1 });
    auto opaque = draw(scene);
    EXPECT_EQ(opaque.width, 400u);
    EXPECT_EQ(opaque.height, 200u);
    EXPECT_TRUE(opaque.opaque);
    // The channels times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153.
    EXPECT_EQ(pixel(opaque, 0, 0), (Rgba { 51, 102, 153, 255 }));
    EXPECT_EQ(pixel(opaque, 399, 199), (Rgba { 51, 102, 153, 255 }));

    auto clear = draw(scene, true);
    EXPECT_FALSE(clear.opaque);
    // With transparency asked for, the scene's background is left out altogether, so even the
    // colour bytes stay 0.
    EXPECT_TRUE(std::all_of(clear.pixels.begin(), clear.pixels.end(), [](auto b) { return b == 0; }));

    // A translucent background is stored premultiplied; a colour that is no colour
    // at all is opaque black.
    EXPECT_EQ(pixel(draw(blank_scene({ 1, 0, 0, 0.5f })), 10, 10), (Rgba { 128, 0, 0, 128 }));
    EXPECT_EQ(pixel(draw(blank_scene({ 2, 0, 0, 1 })), 10, 10), (Rgba { 0, 0, 0, 255 }));
}

TEST(PngRasterize, ScenesAtTheSideLimitStillFit)
{
    auto scene = blank_scene();
    scene.size = { 20000, 1000 };
    scene.grid_shown = true;
    scene.grid_color = BLUE;
    auto image = draw(scene, true);
    EXPECT_EQ(image.width, 16384u);
    EXPECT_EQ(image.height, 820u);
    EXPECT_EQ(image.pixels.size(), 16384u * 820u * 4u);
}

TEST(PngRasterize, GridDotsSitOnMultiplesOf24)
{
    auto scene = blank_scene();
    scene.origin = { -48, -48 };
    scene.grid_shown = true;
    scene.grid_color = BLUE;
    auto image = draw(scene, true);
    // Map point (x, y) lands on pixel ((x + 48) × 2, (y + 48) × 2); a dot covers one
    // map unit around each multiple of 24.
    for (int mx : { -48, -24, 0, 24, 48 }) {
        SCOPED_TRACE(mx);
        auto px = std::uint32_t((mx + 48) * 2);
        // Row 96 is map y = 0, itself a row of dots. 24 pixels further is 12 map units, halfway to
        // the next dot, where nothing may be drawn.
        EXPECT_EQ(pixel(image, px, 96), (Rgba { 0, 0, 255, 255 }));
        EXPECT_EQ(pixel(image, px + 24, 96)[3], 0);
        EXPECT_EQ(pixel(image, px, 96 + 24)[3], 0);
    }
}

TEST(PngRasterize, ItemsFillAndStrokeByKind)
{
    auto scene = blank_scene();
    ExportItem box;
    box.kind = ExportItem::Kind::RoundRect;
    // Covers (10, 10) to (70, 50) on the map, so pixels (20, 20) to (140, 100): (80, 60) below is
    // its centre and (80, 20) lies on its top edge.
    box.rect = { 10, 10, 60, 40 };
    box.radius = 5;
    box.fill = RED;
    box.stroke = BLUE;
    box.stroke_width = 2;
    scene.items.push_back(box);
    // A filled triangle whose width of 0 must not stroke it.
    ExportItem head;
    head.kind = ExportItem::Kind::Fill;
    // The long side runs along x + y = 150. Pixel (210, 30) is map point (105, 15) with a sum of
    // 120, inside; pixel (270, 60) is (135, 30) with a sum of 165, outside.
    head.segments = { PathSegment::move_to({ 100, 10 }), PathSegment::line_to({ 140, 10 }),
        PathSegment::line_to({ 100, 50 }), PathSegment::close() };
    head.stroke = BLACK;
    head.stroke_width = 0;
    scene.items.push_back(head);
    // A stroke of width 0 draws nothing.
    ExportItem line;
    line.kind = ExportItem::Kind::Segment;
    line.start = { 150, 80 };
    line.end = { 190, 80 };
    line.stroke = BLACK;
    line.stroke_width = 0;
    scene.items.push_back(line);
    // The copy brings along the black stroke but also the width of 0, so the width must be set
    // again for the branch to show.
    ExportItem branch = line;
    branch.kind = ExportItem::Kind::Branch;
    branch.line_style = map_style::LineStyle::Straight;
    branch.start = { 150, 90 };
    branch.end = { 190, 90 };
    branch.stroke_width = 3;
    scene.items.push_back(branch);

    auto image = draw(scene);
    EXPECT_EQ(pixel(image, 80, 60), (Rgba { 255, 0, 0, 255 })) << "inside the box";
    EXPECT_EQ(pixel(image, 80, 20), (Rgba { 0, 0, 255, 255 })) << "on its top edge";
    EXPECT_EQ(pixel(image, 210, 30), (Rgba { 0, 0, 0, 255 })) << "inside the triangle";
    EXPECT_EQ(pixel(image, 270, 60), (Rgba { 255, 255, 255, 255 })) << "beyond its long side";
    EXPECT_EQ(pixel(image, 340, 160), (Rgba { 255, 255, 255, 255 })) << "a segment of width 0";
    EXPECT_EQ(pixel(image, 340, 180), (Rgba { 0, 0, 0, 255 })) << "a branch of width 3";
    // Round caps reach half the width beyond the ends.
    EXPECT_EQ(pixel(image, 298, 180), (Rgba { 0, 0, 0, 255 }));
}

struct PngRasterizeText : testing::Test {
    // The tests lay out real text, which needs the fonts. A fatal failure here makes gtest skip
    // the test's body.
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }

    static ExportScene scene_with(std::string const& words, base::Color marker_color)
    {
        auto scene = blank_scene();
        text::ParagraphSettings settings;
        settings.size = 20;
        auto paragraph = text::Paragraph::make(words, settings);
        mindmap::scene::ExportText entry;
        // The same glyphs are placed twice, at y = 20 for the text and y = 60 for the marker. The
        // 40 units between them are 80 pixels, which lets a test look at each run in a band of
        // rows of its own.
        entry.text = mindmap::scene::ExportText::TextPart { words, mindmap::scene::place_glyphs(*paragraph, { 20, 20 }) };
        entry.note_marker = mindmap::scene::ExportText::NoteMarker {
            mindmap::scene::place_glyphs(*paragraph, { 20, 60 }), 20, 60, 16, marker_color
        };
        scene.texts.push_back(std::move(entry));
        return scene;
    }

    // The darkest red, green and blue sum in a band of pixel rows.
    static int darkest(MapImage const& image, std::uint32_t top, std::uint32_t bottom)
    {
        // The sum for white, so a band in which nothing is drawn on the white background returns
        // 765.
        int least = 255 * 3;
        for (std::uint32_t y = top; y < bottom; ++y)
            for (std::uint32_t x = 0; x < image.width; ++x) {
                auto p = pixel(image, x, y);
                least = std::min(least, p[0] + p[1] + p[2]);
            }
        return least;
    }
};

TEST_F(PngRasterizeText, GlyphsBlendInTheirRunsColour)
{
    // The text run in black; the marker run (the same glyphs lower down) in black
    // at 0.6 alpha, which lets the white background show through.
    auto image = draw(scene_with("Hello", BLACK.with_alpha(0.6f)));
    // Rows 40 to 89 are map y 20 to 45, which holds the text run; rows 120 to 169 hold the marker
    // the same way.
    EXPECT_LT(darkest(image, 40, 90), 20);
    int marker = darkest(image, 120, 170);
    // Black at 0.6 over white leaves 255 × 0.4 = 102 in each channel, 306 in sum; the bounds allow
    // two steps of rounding either way.
    EXPECT_GE(marker, 3 * 100);
    EXPECT_LE(marker, 3 * 104);
    EXPECT_EQ(darkest(image, 0, 30), 255 * 3) << "nothing above the text";
}

TEST_F(PngRasterizeText, FailsWhenAFontIsUnknown)
{
    // A glyph whose font the font system does not hold would leave the node blank.
    auto scene = scene_with("Hello", BLACK);
    // One bad glyph among good ones is enough: the whole drawing fails, and no picture with part
    // of the text comes back.
    scene.texts.front().text->glyphs.front().font = 0xFFFF'FFFF;
    auto image = export_::png::rasterize(scene, false);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error(), export_::TEXT_CANNOT_BE_DRAWN);
}

}
