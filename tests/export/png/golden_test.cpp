/*
 * Exports fixture maps to PNG files and compares single pixels with the theme's colours. The file
 * is read back with QImage, while a FixtureScene of the same name supplies the origin, size and
 * node boxes. places() picks map points whose colour is known, and at() turns them into pixels, so
 * both rest on the scene matching the exported map.
 */
#include "export/fixture_scene.hpp"
#include "export/outside_tool.hpp"
#include "export/png/rasterize.hpp"
#include "support/colourful.hpp"
#include "theme/theme.hpp"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using theme::ColorRole;

QRgb rgb(base::Color c)
{
    // Adding 0.5 before the cut to int rounds to the nearest byte, and the clamp keeps values
    // outside 0 to 1 in range: 0.5 gives 127.5 + 0.5 = 128.
    auto byte = [](float v) { return int(std::min(255.0f, std::max(0.0f, v * 255 + 0.5f))); };
    return qRgb(byte(c.r), byte(c.g), byte(c.b));
}

// A pixel of the picture at a map point.
QRgb at(QImage const& image, mindmap::scene::ExportScene const& scene, float x, float y)
{
    // The scale has to come from PixmapSize, since it is less than 2 for maps that would exceed
    // the size limits.
    float s = export_::png::PixmapSize::of(scene.size.width, scene.size.height).scale;
    return image.pixel(int((x - scene.origin.x) * s), int((y - scene.origin.y) * s));
}

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

struct Places {
    float dot_x, dot_y; // a grid point in the top-left margin
    float main_x, main_y; // inside the main topic's box, clear of its text
};

Places places(test::FixtureScene const& fixture)
{
    auto const& scene = fixture.scene;
    // Rounds up to a multiple of 24, the grid's spacing, starting 2 units inside the edge so that
    // the dot is not cut off. An origin of -38 gives ceil(-36 / 24) = -1, so the dot is at -24.
    float dot_x = 24 * std::ceil((scene.origin.x + 2) / 24);
    float dot_y = 24 * std::ceil((scene.origin.y + 2) / 24);
    auto const& main = *fixture.boxes.find(fixture.map.main_topic());
    return { dot_x, dot_y, main.x + 8, main.y + main.height / 2 };
}

class PngGolden : public testing::TestWithParam<char const*> { };

TEST_P(PngGolden, OpaqueExportOfAFixtureMap)
{
    test::TempDir dir;
    auto out = dir / "map.png";
    ASSERT_EQ(test::export_map(GetParam(), out), "");
    auto check = test::run_tool("pngcheck", { test::qpath(out) });
    EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
    EXPECT_NE(check.output.find("24-bit RGB"), std::string::npos) << check.output;

    test::FixtureScene fixture(GetParam());
    auto const& scene = fixture.scene;
    auto size = export_::png::PixmapSize::of(scene.size.width, scene.size.height);
    QImage image(test::qpath(out), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), int(size.width));
    EXPECT_EQ(image.height(), int(size.height));

    auto const& palette = theme::palette(0);
    auto p = places(fixture);
    EXPECT_EQ(at(image, scene, p.dot_x, p.dot_y), rgb(palette[ColorRole::Grid])) << "a grid dot";
    // 12 units both ways is the middle of a grid cell, as far from the dots as a point can be.
    EXPECT_EQ(at(image, scene, p.dot_x + 12, p.dot_y + 12), rgb(palette[ColorRole::Bg])) << "between dots";
    EXPECT_EQ(at(image, scene, p.main_x, p.main_y), rgb(palette[ColorRole::SurfaceHi])) << "inside the main topic";

    // Some pixel of the main topic's text comes close to the text colour.
    auto const& main = *fixture.boxes.find(fixture.map.main_topic());
    // The greatest distance two colours can have, so the first sampled pixel can only lower it or
    // leave it.
    int nearest = 255 * 3;
    for (float y = main.y; y < main.y + main.height; y += 0.5f)
        for (float x = main.x + 10; x < main.x + main.width - 10; x += 0.5f)
            nearest = std::min(nearest, distance(at(image, scene, x, y), rgb(palette[ColorRole::Text])));
    // The distance is summed over three channels, which leaves room for glyph edges blended with
    // the box behind them.
    EXPECT_LT(nearest, 40);
}

TEST_P(PngGolden, TransparentExportKeepsOnlyWhatIsDrawn)
{
    test::TempDir dir;
    auto out = dir / "map.png";
    ASSERT_EQ(test::export_map(GetParam(), out, { "--transparent" }), "");
    auto check = test::run_tool("pngcheck", { test::qpath(out) });
    EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
    EXPECT_NE(check.output.find("32-bit RGB+alpha"), std::string::npos) << check.output;

    test::FixtureScene fixture(GetParam());
    QImage image(test::qpath(out), "PNG");
    auto p = places(fixture);
    EXPECT_EQ(qAlpha(at(image, fixture.scene, p.dot_x + 12, p.dot_y + 12)), 0);
    // rgb() gives an alpha of 255 and the whole value is compared, so the dot must be fully opaque
    // as well as the right colour.
    EXPECT_EQ(at(image, fixture.scene, p.dot_x, p.dot_y), rgb(theme::palette(0)[ColorRole::Grid]));
    EXPECT_EQ(qAlpha(at(image, fixture.scene, p.main_x, p.main_y)), 255);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PngGolden,
    testing::Values("small", "both_sides", "connections", "long_texts", "pill_angled", "underline_angled"),
    [](auto const& info) { return std::string(info.param); });

// Emoji come from a colour font and keep their own colours.
TEST(PngEmoji, AreDrawnInTheirColours)
{
    test::TempDir dir;
    auto out = dir / "map.png";
    ASSERT_EQ(test::export_map("emoji", out), "");
    test::FixtureScene fixture("emoji");
    QImage image(test::qpath(out), "PNG");
    ASSERT_FALSE(image.isNull());
    auto const& main = *fixture.boxes.find(fixture.map.main_topic());
    int coloured = 0;
    for (float y = main.y + 6; y < main.y + main.height - 6; ++y)
        for (float x = main.x + 10; x < main.x + main.width - 10; ++x)
            coloured += test::colourful(at(image, fixture.scene, x, y)) ? 1 : 0;
    // Samples are one map unit apart, so this counts points of the map and not pixels of the
    // picture.
    EXPECT_GT(coloured, 60);
}

}
