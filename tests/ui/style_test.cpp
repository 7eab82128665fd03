/*
 * Compares what the style functions return with the expected looks, under each theme in turn. A
 * helper switches the theme and calls a check, the check builds its case list anew, and a shared
 * comparison takes the cases one by one. The popup's shadow and the extra colours of text inputs
 * are checked beside that comparison.
 */
#include "ui/style.hpp"

#include "../support/paint.hpp"
#include "style_cases.hpp"
#include "theme/theme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test::style_cases;

// Button, container and text input styles name their fields differently, so callers pass the
// common ones singly.
void expect_look(std::string const& name, std::optional<Color> background, std::optional<Color> text, kit::Border const& border,
    kit::Shadow const& shadow, bool snap, Look const& want)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(background, want.background);
    EXPECT_EQ(text, want.text);
    EXPECT_EQ(border.color, want.border_color);
    EXPECT_EQ(border.width, want.border_width);
    EXPECT_EQ(border.radius, kit::Radius(want.radius));
    // The popup is the one case allowed a shadow here. It is found by its name, so renaming the
    // case would make these two checks fail.
    if (name != "popup") {
        EXPECT_EQ(shadow.color, NONE);
        EXPECT_EQ(shadow.blur, 0);
    }
    EXPECT_TRUE(snap);
}

void expect_buttons(std::vector<ButtonCase> const& cases)
{
    for (auto const& c : cases) {
        auto const got = c.style(toolkit_theme(), c.status);
        expect_look(c.name, got.background, got.text_color, got.border, got.shadow, got.snap, c.look);
    }
}

void expect_containers(std::vector<ContainerCase> const& cases)
{
    for (auto const& c : cases)
        expect_look(c.name, c.got.background, c.got.text_color, c.got.border, c.got.shadow, c.got.snap, c.look);
}

// Every theme, so a style that reads a fixed palette instead of the current one shows.
template<typename F>
void for_every_theme(F check)
{
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        SCOPED_TRACE(theme::key(id));
        // Must be in place before the check runs, because the case lists read the current palette
        // while they are built.
        test::ThemeScope scope(id);
        check();
    }
}

TEST(StyleButtons, EveryStatusOfThePlainButtons)
{
    for_every_theme([] { expect_buttons(plain_buttons()); });
}

TEST(StyleButtons, CaptionButtonsByKindStatusFocusAndClose)
{
    for_every_theme([] { expect_buttons(caption_buttons()); });
}

TEST(StyleListRow, FlagsInTheirOrderOfPrecedence)
{
    for_every_theme([] { expect_containers(list_rows()); });
}

TEST(StyleContainers, FixedLooks)
{
    for_every_theme([] { expect_containers(containers()); });
    auto const shadow = ui::style::popup(toolkit_theme()).shadow;
    EXPECT_EQ(shadow.color, (Color { 0, 0, 0, 0.35f }));
    EXPECT_EQ(shadow.offset.x, 0);
    EXPECT_EQ(shadow.offset.y, 6);
    EXPECT_EQ(shadow.blur, 18);
}

TEST(StyleTextInputs, BorderShowsOnlyWithTheFocus)
{
    for_every_theme([] {
        for (auto const& c : text_inputs()) {
            auto const got = c.style(toolkit_theme(), c.status, c.hovered);
            // This test takes no shadow or snap flag from the text input style, so it passes an
            // empty shadow and true to satisfy those comparisons.
            expect_look(c.name, got.background, got.value, got.border, {}, true, c.look);
            bool const bare = c.name.starts_with("bare");
            EXPECT_EQ(got.icon, at(bare ? ColorRole::Text : ColorRole::Comment));
            EXPECT_EQ(got.placeholder, at(ColorRole::Comment));
            EXPECT_EQ(got.selection, at(ColorRole::Selection));
        }
    });
}

TEST(StyleButtons, PressedGhostFollowsTheThemeItIsCalledUnder)
{
    // The same function under a light and a dark theme: no view state is rebuilt.
    auto const& t = toolkit_theme();
    std::optional<Color> dark, light;
    {
        test::ThemeScope scope(0);
        dark = ui::style::ghost_button(t, Status::Pressed).background;
    }
    {
        test::ThemeScope scope(1);
        light = ui::style::ghost_button(t, Status::Pressed).background;
    }
    EXPECT_EQ(dark, theme::palette(0)[ColorRole::Border]);
    EXPECT_EQ(light, theme::palette(1)[ColorRole::Border]);
    // If both palettes had the same border colour, the two checks above could not tell whether the
    // style follows the switch.
    EXPECT_NE(dark, light);
}

}
