/*
 * Follows single glyphs from layout to outline and to pixel mask. A letter is laid out as a
 * paragraph, its first glyph becomes a GlyphKey, and that key gives an outline or, with a size and
 * a quarter-pixel position added, a mask. Outlines are judged by their bounding box and masks by
 * their pixels, so no reference images are needed. The last test repeats the same work on several
 * threads while the main thread lays out text.
 */
#include "text/font_system.hpp"
#include "text/glyph.hpp"
#include "text/paragraph.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Verb = text::PathCommand::Verb;

struct GlyphTest : testing::Test {
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }

    // Takes the first glyph of a laid-out paragraph, so the text must produce at least one; a
    // single space is expected to do so too.
    static text::Glyph glyph_of(std::string const& letter, std::string family = "Inter")
    {
        text::ParagraphSettings settings;
        settings.font.family = std::move(family);
        return Paragraph::make(letter, settings)->glyphs().front();
    }
    using Paragraph = text::Paragraph;

    // The weight is the one the glyph carries, and with flags left at 0 neither slant nor widening
    // is applied.
    static text::GlyphKey key_of(text::Glyph const& glyph, std::uint32_t flags = 0)
    {
        return { glyph.font, glyph.id, glyph.weight, flags };
    }

    struct Box {
        // Starts inside out, so the first point sets all four sides. An outline without points
        // would leave each minimum above its maximum.
        float min_x { 1e9f }, max_x { -1e9f }, min_y { 1e9f }, max_y { -1e9f };
    };
    static Box box_of(std::vector<text::PathCommand> const& outline)
    {
        Box box;
        for (auto const& command : outline) {
            // Close only ends a contour, so its coordinates must not stretch the box.
            if (command.verb == Verb::Close)
                continue;
            box.min_x = std::min(box.min_x, command.x);
            box.max_x = std::max(box.max_x, command.x);
            box.min_y = std::min(box.min_y, command.y);
            box.max_y = std::max(box.max_y, command.y);
        }
        return box;
    }
};

TEST_F(GlyphTest, OutlinesAreAtSize1000WithYUp)
{
    struct Case {
        char const* name;
        std::string letter;
        std::string family;
        Verb curve;
    };
    // Inter is CFF (cubic curves), Literata TrueType (quadratic).
    Case const cases[] = {
        { "cff", "o", "Inter", Verb::Cubic },
        { "truetype", "o", "Literata", Verb::Quad },
    };
    // The bounds are in thousandths of an em. The lower one leaves room for a round letter to dip
    // slightly below the baseline.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto outline = text::glyph_outline(key_of(glyph_of(c.letter, c.family)));
        ASSERT_TRUE(outline);
        EXPECT_EQ(outline->front().verb, Verb::Move);
        EXPECT_TRUE(std::any_of(outline->begin(), outline->end(), [&](auto const& command) { return command.verb == c.curve; }));
        EXPECT_TRUE(std::any_of(outline->begin(), outline->end(), [](auto const& command) { return command.verb == Verb::Close; }));
        auto box = box_of(*outline);
        // An x-height letter: above the baseline, about half an em high.
        EXPECT_GT(box.max_y, 400);
        EXPECT_LT(box.max_y, 700);
        EXPECT_GT(box.min_y, -50);
    }
}

TEST_F(GlyphTest, SyntheticItalicSlantsTheOutline)
{
    auto glyph = glyph_of("l");
    auto upright = box_of(*text::glyph_outline(key_of(glyph)));
    auto slanted = box_of(*text::glyph_outline(key_of(glyph, text::FLAG_SYNTHETIC_ITALIC)));
    // The slant moves a point right by 0.2 of its height: a top at 700 shifts by 140. The "l"
    // reaches its full height at the right edge, so its box shows the whole shift, while heights
    // stay as they were.
    EXPECT_NEAR(slanted.max_x - upright.max_x, upright.max_y * 0.2f, 1.0f);
    EXPECT_EQ(slanted.min_y, upright.min_y);
}

// A face a weight gap of 300 lighter than its glyphs widens them by 1/24 em, outline
// and mask alike; without the flag the weight alone changes nothing.
TEST_F(GlyphTest, SyntheticBoldWidensTheOutlineAndTheMask)
{
    auto glyph = glyph_of("l");
    std::uint16_t const face_weight = text::font_system().face(glyph.font)->weight;
    // Asks for 300 more than the face has, for instance 700 from a face of 400. Both keys share
    // this gap and differ only in the flag.
    text::GlyphKey const plain { glyph.font, glyph.id, std::uint16_t(face_weight + 300), 0 };
    text::GlyphKey bold = plain;
    bold.flags = text::FLAG_SYNTHETIC_BOLD;
    EXPECT_EQ(text::synthetic_bold(plain.font, plain.weight, plain.flags), 0);
    EXPECT_NEAR(text::synthetic_bold(bold.font, bold.weight, bold.flags), 1.0f / 24, 1e-6);
    auto const thin = box_of(*text::glyph_outline(plain));
    auto const wide = box_of(*text::glyph_outline(bold));
    // 1/24 em is about 41.7 units in an outline of 1000 units per em.
    EXPECT_NEAR((wide.max_x - wide.min_x) - (thin.max_x - thin.min_x), 1000.0f / 24, 2.0f);
    EXPECT_NEAR(wide.min_x, thin.min_x, 2.0f) << "it grows to the right, as the screen draws it";

    // Adds up the mask's pixel values as a measure of ink. At size 48 the widening is 48 / 24 = 2
    // pixels, enough to expect over a quarter more ink from a thin stem.
    auto coverage = [](text::GlyphKey const& key) {
        auto image = text::rasterize_glyph({ key.font, key.glyph, key.weight, key.flags, 48, 0 });
        long sum = 0;
        for (auto p : image->pixels)
            sum += p;
        return sum;
    };
    EXPECT_GT(coverage(bold), coverage(plain) * 5 / 4);
}

TEST_F(GlyphTest, NothingToOutlineOrDraw)
{
    // Each case has to come back empty instead of failing: a glyph without contours, an unknown
    // font id, and below them a size of zero and one far too large for a mask.
    EXPECT_FALSE(text::glyph_outline(key_of(glyph_of(" "))));
    EXPECT_FALSE(text::glyph_outline({ 999999, 1, 400, 0 }));
    EXPECT_FALSE(text::rasterize_glyph({ 999999, 1, 400, 0, 16, 0 }));
    auto glyph = glyph_of("a");
    EXPECT_FALSE(text::rasterize_glyph({ glyph.font, glyph.id, 400, 0, 0, 0 }));
    EXPECT_FALSE(text::rasterize_glyph({ glyph.font, glyph.id, 400, 0, 1e9f, 0 }));
}

TEST_F(GlyphTest, MasksAtQuarterPixelPositions)
{
    struct Case {
        float x;
        int whole;
        std::uint8_t quarter;
    };
    // Positions round to the nearest quarter and split into a whole pixel and 0 to 3 quarters.
    // 10.9 * 4 = 43.6 rounds to 44, which carries over to pixel 11, quarter 0; -0.25 becomes -1
    // plus three quarters, so the quarter is never negative.
    Case const cases[] = { { 10.0f, 10, 0 }, { 10.3f, 10, 1 }, { 10.5f, 10, 2 }, { 10.9f, 11, 0 }, { -0.25f, -1, 3 } };
    auto glyph = glyph_of("H");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.x);
        int whole = 0;
        auto key = text::RasterKey::at(key_of(glyph), 20, c.x, whole);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(key.quarter, c.quarter);
    }
    int whole = 0;
    auto at0 = text::rasterize_glyph(text::RasterKey::at(key_of(glyph), 20, 0, whole));
    auto at2 = text::rasterize_glyph(text::RasterKey::at(key_of(glyph), 20, 0.5f, whole));
    ASSERT_TRUE(at0);
    ASSERT_TRUE(at2);
    EXPECT_EQ(at0->kind, text::GlyphImage::Kind::Mask);
    // A mask holds one byte of coverage for each pixel.
    EXPECT_EQ(at0->pixels.size(), static_cast<std::size_t>(at0->width * at0->height));
    EXPECT_LT(at0->top, 0) << "the mask lies above the baseline";
    // top counts downwards from the baseline, so it is negated here; 20 * 0.73 is 14.6 rows.
    EXPECT_NEAR(-at0->top, 20 * 0.73, 2) << "cap height of a 20 px H";
    // Half a pixel of shift changes how the stems' edges are covered, so equal masks would mean
    // the quarter was ignored.
    EXPECT_NE(at0->pixels, at2->pixels);
    EXPECT_TRUE(std::any_of(at0->pixels.begin(), at0->pixels.end(), [](std::uint8_t p) { return p == 255; }));
}

TEST_F(GlyphTest, CacheRendersOnce)
{
    auto glyph = glyph_of("a");
    text::GlyphImageCache cache;
    int whole = 0;
    auto key = text::RasterKey::at(key_of(glyph), 15, 3.25f, whole);
    auto const* first = cache.image(key);
    ASSERT_NE(first, nullptr);
    // The same address shows that the second call returned the stored image. A blank glyph gives
    // null, which callers must expect.
    EXPECT_EQ(cache.image(key), first);
    EXPECT_EQ(cache.image(text::RasterKey::at(key_of(glyph_of(" ")), 15, 0, whole)), nullptr);
}

TEST_F(GlyphTest, WorkersOutlineAndRasteriseWhileTextIsLaidOut)
{
    auto glyph = glyph_of("g", "Literata");
    // The reference results are made before any worker starts, and the workers only read them.
    auto expected_outline = text::glyph_outline(key_of(glyph));
    int whole = 0;
    auto expected_mask = text::rasterize_glyph(text::RasterKey::at(key_of(glyph), 24, 0, whole));
    ASSERT_TRUE(expected_outline);
    ASSERT_TRUE(expected_mask);
    std::vector<std::thread> workers;
    // The four workers and the main thread all count here, so it is atomic; the one expectation on
    // it runs after the joins.
    std::atomic<int> failures { 0 };
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // RasterKey::at writes the whole pixel through this argument, so each worker needs
                // its own variable instead of the shared whole.
                int x = 0;
                if (text::glyph_outline(key_of(glyph)) != expected_outline)
                    ++failures;
                auto mask = text::rasterize_glyph(text::RasterKey::at(key_of(glyph), 24, 0, x));
                if (!mask || mask->pixels != expected_mask->pixels)
                    ++failures;
                // Fallback faces load from the system on first use, from any thread.
                text::ParagraphSettings settings;
                settings.font.family = "Literata";
                if (Paragraph::make("worker \xD7\xA9\xE2\x88\x9E " + std::to_string(i), settings)->glyphs().empty())
                    ++failures;
            }
        });
    }
    // Runs on the main thread while the workers are busy, so layout overlaps with outlining and
    // rasterising. The number makes every string different.
    for (int i = 0; i < 200; ++i) {
        text::ParagraphSettings settings;
        settings.width = 100;
        if (Paragraph::make("Layout goes on meanwhile \xD0\x96 " + std::to_string(i), settings)->lines().empty())
            ++failures;
    }
    // Joining has to come before the count is read and before the locals captured by reference go
    // away.
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);
}

}
