#include "kit/container.hpp"
#include "kit/image_view.hpp"
#include "kit/renderer.hpp"
#include "kit/space.hpp"
#include "kit/user_interface.hpp"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

kit::Theme test_theme()
{
    return kit::Theme("Test", { kit::Color::from_rgb8(0x000000), kit::Color::from_rgb8(0xffffff), kit::Color::from_rgb8(0x0000ff),
                                  kit::Color::from_rgb8(0x00ff00), kit::Color::from_rgb8(0xffff00), kit::Color::from_rgb8(0xff0000) });
}

kit::Container::Style red_box(kit::Theme const&)
{
    return { std::nullopt, kit::Color { 1, 0, 0, 1 }, {}, {} };
}

kit::Element filled_box(float w, float h, kit::Container::StyleFn style = red_box)
{
    return kit::container(kit::space(kit::Length(w), kit::Length(h))).style(std::move(style));
}

QRgb at(QImage const& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

// Draws a path first and a quad second over the same spot.
struct Overdraw final : kit::Widget {
    kit::Sizing size() const override { return { kit::Fill, kit::Fill }; }
    kit::layout::Node layout(kit::Tree&, kit::Limits const& l) const override { return kit::layout::Node(l.max()); }
    void draw(kit::Tree const&, kit::Renderer& r, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override
    {
        r.fill_path(kit::Path::of_rectangle({ 0, 0, 20, 20 }), kit::Color { 0, 1, 0, 1 });
        r.fill_quad({ { 0, 0, 20, 20 }, {}, {}, false }, kit::Color { 1, 0, 0, 1 });
        // A layer started later lies above both.
        r.with_layer({ 10, 10, 10, 10 }, [&] { r.fill_quad({ { 0, 0, 40, 40 }, {}, {}, false }, kit::Color { 0, 0, 1, 1 }); });
    }
};

}

TEST(KitRender, BackgroundsLandOnTheirPixels)
{
    kit::Tree tree;
    QImage const image = kit::render_offscreen(kit::container(filled_box(20, 10)).padding(5), tree, { 40, 30 }, test_theme());
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(at(image, 0, 0), 0x000000u);
    EXPECT_EQ(at(image, 5, 5), 0xff0000u);
    EXPECT_EQ(at(image, 24, 14), 0xff0000u);
    EXPECT_EQ(at(image, 25, 15), 0x000000u);
}

TEST(KitRender, ScaleFactorScalesThePixels)
{
    kit::Tree tree;
    QImage const image = kit::render_offscreen(kit::container(filled_box(10, 10)).padding(10), tree, { 30, 30 }, test_theme(), 1.5f);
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
    EXPECT_EQ(at(image, 15, 15), 0x0000ffu);
    // The later layer is clipped to its rectangle.
    EXPECT_EQ(at(image, 30, 30), 0x000000u);
}

TEST(KitRender, BordersRadiiAndShadows)
{
    auto const style = [](kit::Theme const&) {
        return kit::Container::Style { std::nullopt, kit::Color { 1, 0, 0, 1 }, { kit::Color { 0, 1, 0, 1 }, 2, kit::Radius(8, 0, 0, 0) },
            { kit::Color { 1, 1, 1, 1 }, { 0, 6 }, 6 } };
    };
    kit::Tree tree;
    QImage const image = kit::render_offscreen(kit::container(filled_box(40, 40, style)).padding(20), tree, { 80, 90 }, test_theme());
    EXPECT_LT(qRed(image.pixel(20, 20)), 0x20) << "rounded top-left corner stays empty";
    EXPECT_LT(qGreen(image.pixel(20, 20)), 0x20);
    EXPECT_EQ(at(image, 59, 20), 0x00ff00u) << "square top-right corner has its border";
    EXPECT_EQ(at(image, 40, 40), 0xff0000u);
    EXPECT_GT(qRed(image.pixel(40, 64)), 0x20) << "the shadow shows below the box";
    EXPECT_EQ(at(image, 40, 89), 0x000000u) << "and fades before the edge";
}

TEST(KitRender, ImagesAreDrawnWithOpacity)
{
    std::vector<std::uint8_t> pixels(4 * 4 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 255;
        pixels[i + 3] = 255;
    }
    auto const handle = kit::Image::from_rgba(4, 4, pixels);
    kit::Tree tree;
    QImage const full = kit::render_offscreen(kit::image(handle).width(kit::Length(10)).height(kit::Length(10)), tree, { 10, 10 }, test_theme());
    EXPECT_EQ(at(full, 5, 5), 0xff0000u);
    QImage const half = kit::render_offscreen(kit::image(handle).width(kit::Length(10)).height(kit::Length(10)).opacity(0.5f), tree, { 10, 10 }, test_theme());
    EXPECT_NEAR(qRed(half.pixel(5, 5)), 128, 2);
    // A buffer too short for its size is refused, not read past its end.
    auto const broken = kit::Image::from_rgba(100, 100, std::vector<std::uint8_t>(16));
    EXPECT_EQ(broken.width(), 0u);
}
