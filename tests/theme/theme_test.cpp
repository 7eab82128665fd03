#include "theme/theme.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Theme, KeysRoundTrip)
{
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        SCOPED_TRACE(theme::key(id));
        EXPECT_EQ(theme::from_key(theme::key(id)), id);
    }
    EXPECT_EQ(theme::from_key("Tokyo Night"), std::nullopt);
    EXPECT_EQ(theme::from_key("rosé-pine"), std::nullopt);
    EXPECT_EQ(theme::from_key(""), std::nullopt);
    EXPECT_EQ(theme::display_name(11), "Ros\u00e9 Pine");
    EXPECT_EQ(theme::key(11), "rose-pine");
}

TEST(Theme, LightThemesAreTheFourLightOnes)
{
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        bool light = id == 1 || id == 4 || id == 6 || id == 12;
        SCOPED_TRACE(theme::key(id));
        EXPECT_EQ(theme::is_dark(theme::palette(id)), !light);
    }
}

TEST(Theme, LuminanceOfExactlyHalfIsLight)
{
    theme::Palette palette = theme::palette(0);
    palette.colors[0] = { 0.5f, 0.5f, 0.5f, 1.0f };
    EXPECT_FALSE(theme::is_dark(palette));
}

TEST(Theme, BoardColoursFollowTheSide)
{
    auto const& dark = theme::palette(0);
    auto board = theme::board_colors(dark);
    EXPECT_EQ(board.column, dark[theme::ColorRole::Surface]);
    EXPECT_EQ(board.shadow, (base::Color { 0, 0, 0, 0.3f }));
    EXPECT_FLOAT_EQ(board.edge.a, 0.9f);

    auto const& light = theme::palette(12);
    auto light_board = theme::board_colors(light);
    auto bg = light[theme::ColorRole::Bg];
    EXPECT_FLOAT_EQ(light_board.card.r, bg.r + (1 - bg.r) * 0.75f);
    EXPECT_FLOAT_EQ(light_board.card.b, bg.b + (1 - bg.b) * 0.75f);
    EXPECT_EQ(light_board.shadow, (base::Color { 0, 0, 0, 0.08f }));
}

TEST(Theme, EachSlotKeepsItsOwnEntry)
{
    auto const& tokyo = theme::palette(0);
    EXPECT_EQ(tokyo[theme::ColorRole::Accent], tokyo[theme::ColorRole::B0]);
    EXPECT_EQ(tokyo[theme::ColorRole::Accent], tokyo[theme::ColorRole::Function]);
    EXPECT_EQ(tokyo[theme::ColorRole::Macro], base::Color::from_rgb8(0xe0af68));
    EXPECT_EQ(theme::palette(12)[theme::ColorRole::Macro], base::Color::from_rgb8(0xcb4b16));
}

}
