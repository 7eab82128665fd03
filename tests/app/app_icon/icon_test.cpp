/*
 * Checks the application icon in three ways: the pixels rendered for each theme, the PNG output at
 * the built-in sizes, and which buffers icon_message accepts.
 */
#include "app/app_icon/icon.hpp"

#include "theme/theme.hpp"

#include <gtest/gtest.h>

namespace {

using namespace app::app_icon;

struct Pixel {
    std::uint8_t r, g, b, a;
};

Pixel at(std::vector<std::uint8_t> const& icon, std::uint32_t size, std::uint32_t x, std::uint32_t y)
{
    // Pixels lie row by row, four bytes each, so x = 2, y = 2 starts at byte (2 * size + 2) * 4.
    // Nothing is checked here: the caller must know the buffer is large enough.
    auto const* p = &icon[(std::size_t(y) * size + x) * 4];
    return { p[0], p[1], p[2], p[3] };
}

TEST(AppIcon, EveryThemeRendersInItsOwnColours)
{
    for (theme::ThemeId t = 0; t < theme::COUNT; ++t) {
        SCOPED_TRACE(std::string(theme::key(t)));
        auto const svg = svg_text(t);
        EXPECT_NE(svg.find(R"(viewBox="0 0 1024 1024")"), std::string::npos);
        EXPECT_NE(svg.find("<feTurbulence"), std::string::npos);
        EXPECT_NE(svg.find("<feGaussianBlur"), std::string::npos);
        auto const icon = render(t);
        // These two stop the test on failure, because the pixel reads below dereference the icon
        // and index into it.
        ASSERT_TRUE(icon);
        ASSERT_EQ(icon->size(), BYTES);
        // Outside the body (and its shadow) nothing is drawn; a fully transparent
        // pixel stays all zero.
        auto const corner = at(*icon, SIZE, 2, 2);
        // The bytes are added as int and cannot wrap, so a zero sum means all four are zero.
        EXPECT_EQ(corner.r + corner.g + corner.b + corner.a, 0);
        // The middle dot is the accent at full opacity, over an opaque body.
        auto const accent = theme::palette(t)[theme::ColorRole::Accent];
        auto const middle = at(*icon, SIZE, 128, 128);
        EXPECT_EQ(middle.a, 255);
        EXPECT_NEAR(middle.r, base::channel_byte(accent.r), 2);
        EXPECT_NEAR(middle.g, base::channel_byte(accent.g), 2);
        EXPECT_NEAR(middle.b, base::channel_byte(accent.b), 2);
    }
}

TEST(AppIcon, BuiltInSizesRenderAsPng)
{
    for (auto size : BUILT_IN_SIZES) {
        SCOPED_TRACE(size);
        auto const png = render_png(0, size);
        ASSERT_TRUE(png);
        // A PNG signature opens with the byte 0x89, so its letters start at index 1.
        EXPECT_EQ(png->substr(1, 3), "PNG");
    }
}

TEST(AppIcon, IconMessageOnlyForAWholeIcon)
{
    auto const whole = std::make_shared<std::vector<std::uint8_t> const>(BYTES, std::uint8_t(1));
    EXPECT_TRUE(icon_message(whole, kit::core::WindowId { 1 }));
    EXPECT_FALSE(icon_message(nullptr, kit::core::WindowId { 1 }));
    // One byte short and four bytes over are both refused, so the size must match exactly.
    EXPECT_FALSE(icon_message(std::make_shared<std::vector<std::uint8_t> const>(BYTES - 1), kit::core::WindowId { 1 }));
    EXPECT_FALSE(icon_message(std::make_shared<std::vector<std::uint8_t> const>(BYTES + 4), kit::core::WindowId { 1 }));
}

}
