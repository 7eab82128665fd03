#include "theme/theme.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

theme::ThemeId by_key(std::string_view key) { return theme::from_key(key).value(); }

// A theme's key is its name in lower case, its letters without accents, its words
// joined by hyphens; a name or a key spelled otherwise names no theme.
TEST(Theme, KeysRoundTrip)
{
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        SCOPED_TRACE(theme::key(id));
        EXPECT_EQ(theme::from_key(theme::key(id)), id);
        std::string from_name;
        std::string_view const name = theme::display_name(id);
        for (std::size_t i = 0; i < name.size(); ++i)
            if (name.substr(i, 2) == "\u00e9")
                from_name += 'e', ++i;
            else
                from_name += name[i] == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(name[i])));
        EXPECT_EQ(theme::key(id), from_name);
    }
    EXPECT_EQ(theme::display_name(by_key("rose-pine")), "Ros\u00e9 Pine");
    EXPECT_EQ(theme::from_key("Tokyo Night"), std::nullopt);
    EXPECT_EQ(theme::from_key("rosé-pine"), std::nullopt);
    EXPECT_EQ(theme::from_key(""), std::nullopt);
}

// A theme is light where its background's luminance is half or more: the four light
// ones and no other.
TEST(Theme, LightThemesAreTheFourLightOnes)
{
    std::set<std::string_view> const light { "tokyo-night-day", "ayu-light", "catppuccin-latte", "solarized-light" };
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        SCOPED_TRACE(theme::key(id));
        EXPECT_EQ(theme::is_dark(theme::palette(id)), !light.contains(theme::key(id)));
    }
}

TEST(Theme, LuminanceOfExactlyHalfIsLight)
{
    theme::Palette palette = theme::palette(by_key("tokyo-night"));
    palette.colors[static_cast<std::size_t>(theme::ColorRole::Bg)] = { 0.5f, 0.5f, 0.5f, 1.0f };
    EXPECT_FALSE(theme::is_dark(palette));
}

// A dark theme's board lays its columns in the surface colour under a deep shadow; a
// light one's cards are the background three quarters of the way to white, under a faint one.
TEST(Theme, BoardColoursFollowTheSide)
{
    auto const& dark = theme::palette(by_key("tokyo-night"));
    auto board = theme::board_colors(dark);
    EXPECT_EQ(board.column, dark[theme::ColorRole::Surface]);
    EXPECT_EQ(board.shadow, (base::Color { 0, 0, 0, 0.3f }));
    EXPECT_FLOAT_EQ(board.edge.a, 0.9f);

    auto const& light = theme::palette(by_key("solarized-light"));
    auto light_board = theme::board_colors(light);
    auto bg = light[theme::ColorRole::Bg];
    EXPECT_FLOAT_EQ(light_board.card.r, bg.r + (1 - bg.r) * 0.75f);
    EXPECT_FLOAT_EQ(light_board.card.b, bg.b + (1 - bg.b) * 0.75f);
    EXPECT_EQ(light_board.shadow, (base::Color { 0, 0, 0, 0.08f }));
}

// Roles that share a colour in one theme are slots of their own: a theme's macro colour
// is its own, not the accent's that the function names share.
TEST(Theme, EachSlotKeepsItsOwnEntry)
{
    auto const& tokyo = theme::palette(by_key("tokyo-night"));
    EXPECT_EQ(tokyo[theme::ColorRole::Accent], tokyo[theme::ColorRole::B0]);
    EXPECT_EQ(tokyo[theme::ColorRole::Accent], tokyo[theme::ColorRole::Function]);
    EXPECT_EQ(tokyo[theme::ColorRole::Macro], base::Color::from_rgb8(0xe0af68));
    EXPECT_EQ(theme::palette(by_key("solarized-light"))[theme::ColorRole::Macro], base::Color::from_rgb8(0xcb4b16));
}

}
