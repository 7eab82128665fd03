/*
 * Compares the looks returned by the style functions with colours looked up in the application's
 * palette. Most tests build a table of cases inside `for_every_theme`, which makes each theme
 * current in turn, and pass each row to `expect_button` or `expect_container`. Both the style
 * calls and the expected colours read the current theme while the table is being built, so a table
 * must be made inside the callback and not shared between themes. Fixed colours, such as the red
 * of a close button, are written out as numbers.
 */
#include "style.hpp"

#include "paint.hpp"
#include "theme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::Color;
using Status = style::ButtonStatus;
using theme::ColorRole;
using Kind = style::CaptionButtonKind;

// All four channels are zero, so this equals only a colour that is transparent black, not one that
// merely has no alpha.
Color const NONE { 0, 0, 0, 0 };
Color const WHITE { 1, 1, 1, 1 };

Color at(ColorRole role, float alpha = 1)
{
    Color c = theme::current_palette()[role];
    c.a *= alpha;
    return c;
}

// For colours that stay the same in every theme; unlike `at`, it reads no palette.
Color hex(std::uint32_t rgb, float alpha = 1)
{
    return Color::from_rgb8(rgb).with_alpha(alpha);
}

// The style functions take a toolkit theme as an argument, but the expected colours come from the
// application's palette. One fixed object therefore serves all themes, and a style that took its
// colours from it would fail under them.
kit::Theme const& toolkit_theme()
{
    static kit::Theme const t("Test", {});
    return t;
}

// `got` holds a finished style, computed when the row is built. An empty `background` means that
// none is painted, which differs from a transparent colour.
struct ButtonCase {
    std::string name;
    kit::widget::Button::Style got;
    std::optional<Color> background;
    Color text;
    Color border_color;
    float border_width;
    float radius;
};

// Takes no expected shadow, since every button here must have none: transparent colour and zero
// blur.
void expect_button(ButtonCase const& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got.background, c.background);
    EXPECT_EQ(c.got.text_color, c.text);
    EXPECT_EQ(c.got.border.color, c.border_color);
    EXPECT_EQ(c.got.border.width, c.border_width);
    EXPECT_EQ(c.got.border.radius, kit::Radius(c.radius));
    EXPECT_EQ(c.got.shadow.color, NONE);
    EXPECT_EQ(c.got.shadow.blur, 0);
}

// Every theme, so a style that reads a fixed palette instead of the current one shows.
template<typename F>
void for_every_theme(F check)
{
    // Theme ids run from 0 to one below `COUNT`, so a newly added theme is covered without a
    // change here.
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        SCOPED_TRACE(theme::key(id));
        // Has to outlive the call to `check`, as both the styles and the expected values are
        // worked out in there.
        test::ThemeScope scope(id);
        check();
    }
}

// The primary button keeps its accent colour and fades it, to 0.85 when hovered and 0.7 when
// pressed, while the ghost button moves from one palette role to another. The secondary button
// alone has a border, and it looks the same hovered and pressed.
TEST(StyleButtons, EveryStatusOfThePlainButtons)
{
    for_every_theme([] {
        auto const& t = toolkit_theme();
        std::vector<ButtonCase> const cases {
            { "primary active", style::primary_button(t, Status::Active), at(ColorRole::Accent), at(ColorRole::Bg), NONE, 0, 8 },
            { "primary hovered", style::primary_button(t, Status::Hovered), at(ColorRole::Accent, 0.85f), at(ColorRole::Bg), NONE, 0, 8 },
            { "primary pressed", style::primary_button(t, Status::Pressed), at(ColorRole::Accent, 0.7f), at(ColorRole::Bg), NONE, 0, 8 },
            { "primary disabled", style::primary_button(t, Status::Disabled), at(ColorRole::Border), at(ColorRole::Bg), NONE, 0, 8 },
            { "secondary active", style::secondary_button(t, Status::Active), std::nullopt, at(ColorRole::Text), at(ColorRole::Border), 1, 8 },
            { "secondary hovered", style::secondary_button(t, Status::Hovered), at(ColorRole::SurfaceHi), at(ColorRole::Text), at(ColorRole::Border), 1, 8 },
            { "secondary pressed", style::secondary_button(t, Status::Pressed), at(ColorRole::SurfaceHi), at(ColorRole::Text), at(ColorRole::Border), 1, 8 },
            { "secondary disabled", style::secondary_button(t, Status::Disabled), std::nullopt, at(ColorRole::Comment), at(ColorRole::Border), 1, 8 },
            { "ghost active", style::ghost_button(t, Status::Active), std::nullopt, at(ColorRole::Muted), NONE, 0, 6 },
            { "ghost hovered", style::ghost_button(t, Status::Hovered), at(ColorRole::SurfaceHi), at(ColorRole::Text), NONE, 0, 6 },
            { "ghost pressed", style::ghost_button(t, Status::Pressed), at(ColorRole::Border), at(ColorRole::Text), NONE, 0, 6 },
            { "ghost disabled", style::ghost_button(t, Status::Disabled), std::nullopt, at(ColorRole::Comment), NONE, 0, 6 },
        };
        for (auto const& c : cases)
            expect_button(c);
    });
}

// The two flags after the status are focus and close, in that order. Focus decides between normal
// and muted text only while a button is active or disabled; hovered and pressed buttons use the
// normal text colour, or white on a red close button.
TEST(StyleButtons, CaptionButtonsByKindStatusFocusAndClose)
{
    for_every_theme([] {
        // Read inside the callback so that they follow the theme of this round; taken outside,
        // they would hold the colours of whichever theme was current before.
        Color const text = at(ColorRole::Text);
        Color const muted = at(ColorRole::Muted);
        std::vector<ButtonCase> const cases {
            { "square active unfocused", style::caption_button(Kind::Square, Status::Active, false, false), std::nullopt, muted, NONE, 0, 0 },
            { "square active focused", style::caption_button(Kind::Square, Status::Active, true, false), std::nullopt, text, NONE, 0, 0 },
            { "square hovered unfocused", style::caption_button(Kind::Square, Status::Hovered, false, false), at(ColorRole::Text, 0.08f), text, NONE, 0, 0 },
            { "square pressed", style::caption_button(Kind::Square, Status::Pressed, false, false), at(ColorRole::Text, 0.05f), text, NONE, 0, 0 },
            { "square disabled", style::caption_button(Kind::Square, Status::Disabled, true, false), std::nullopt, text, NONE, 0, 0 },
            { "square close active", style::caption_button(Kind::Square, Status::Active, false, true), std::nullopt, muted, NONE, 0, 0 },
            { "square close hovered", style::caption_button(Kind::Square, Status::Hovered, false, true), hex(0xc42b1c), WHITE, NONE, 0, 0 },
            { "square close pressed", style::caption_button(Kind::Square, Status::Pressed, true, true), hex(0xc42b1c, 0.9f), WHITE, NONE, 0, 0 },
            { "round 12 active", style::caption_button(Kind::Round12, Status::Active, true, false), at(ColorRole::Text, 0.1f), text, NONE, 0, 12 },
            { "round 12 hovered", style::caption_button(Kind::Round12, Status::Hovered, false, false), at(ColorRole::Text, 0.15f), text, NONE, 0, 12 },
            { "round 12 pressed", style::caption_button(Kind::Round12, Status::Pressed, false, false), at(ColorRole::Text, 0.28f), text, NONE, 0, 12 },
            { "round 12 disabled", style::caption_button(Kind::Round12, Status::Disabled, false, false), at(ColorRole::Text, 0.1f), muted, NONE, 0, 12 },
            // The round kind of radius 12 has no red close button.
            { "round 12 close hovered", style::caption_button(Kind::Round12, Status::Hovered, false, true), at(ColorRole::Text, 0.15f), text, NONE, 0, 12 },
            { "round 12 close pressed", style::caption_button(Kind::Round12, Status::Pressed, true, true), at(ColorRole::Text, 0.28f), text, NONE, 0, 12 },
            { "round 10 active", style::caption_button(Kind::Round10, Status::Active, false, false), std::nullopt, muted, NONE, 0, 10 },
            { "round 10 hovered", style::caption_button(Kind::Round10, Status::Hovered, false, false), at(ColorRole::Text, 0.2f), text, NONE, 0, 10 },
            { "round 10 pressed", style::caption_button(Kind::Round10, Status::Pressed, true, false), at(ColorRole::Text, 0.15f), text, NONE, 0, 10 },
            { "round 10 close hovered", style::caption_button(Kind::Round10, Status::Hovered, true, true), hex(0xda4453), WHITE, NONE, 0, 10 },
            { "round 10 close pressed", style::caption_button(Kind::Round10, Status::Pressed, false, true), hex(0xda4453, 0.8f), WHITE, NONE, 0, 10 },
        };
        for (auto const& c : cases)
            expect_button(c);
    });
}

// Walks all 3 × 4 × 2 × 2 = 48 combinations and compares the box with the button itself, not with
// a table. A changed caption colour thus needs new numbers only in the test above, while a box
// that drifts from its button fails here.
TEST(StyleButtons, CaptionBoxLooksLikeTheButton)
{
    for (auto kind : { Kind::Square, Kind::Round12, Kind::Round10 })
        for (auto status : { Status::Active, Status::Hovered, Status::Pressed, Status::Disabled })
            for (bool focused : { false, true })
                for (bool close : { false, true }) {
                    auto const button = style::caption_button(kind, status, focused, close);
                    auto const box = style::caption_button_box(kind, status, focused, close);
                    EXPECT_EQ(box.text_color, button.text_color);
                    EXPECT_EQ(box.background, button.background);
                    EXPECT_EQ(box.border.radius, button.border.radius);
                    EXPECT_EQ(box.border.width, 0);
                    EXPECT_EQ(box.shadow.color, NONE);
                }
}

// Unlike in a button case, the text colour is optional: an empty one means the container sets none
// of its own.
struct ContainerCase {
    std::string name;
    kit::widget::Container::Style got;
    std::optional<Color> text;
    std::optional<Color> background;
    Color border_color;
    float border_width;
    float radius;
};

// Leaves the shadow out, because the containers differ in it; the test of the fixed looks checks
// those of the popup and the panel separately.
void expect_container(ContainerCase const& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got.text_color, c.text);
    EXPECT_EQ(c.got.background, c.background);
    EXPECT_EQ(c.got.border.color, c.border_color);
    EXPECT_EQ(c.got.border.width, c.border_width);
    EXPECT_EQ(c.got.border.radius, kit::Radius(c.radius));
}

// Selected wins over highlighted, and highlighted over hovered, for the background. Dim stands
// outside that order and changes only the text, so a dim selected row has comment-coloured text on
// the selection background. The border is 1 wide in every row and merely turns from transparent to
// accent on selection, so its width does not change.
TEST(StyleListRow, FlagsInTheirOrderOfPrecedence)
{
    using F = style::ListRowFlags;
    for_every_theme([] {
        Color const text = at(ColorRole::Text);
        Color const comment = at(ColorRole::Comment);
        std::vector<ContainerCase> const cases {
            { "plain", style::list_row(F {}), text, std::nullopt, NONE, 1, 6 },
            { "hovered", style::list_row(F { .hovered = true }), text, at(ColorRole::Surface), NONE, 1, 6 },
            { "highlighted and hovered", style::list_row(F { .highlighted = true, .hovered = true }), text, at(ColorRole::SurfaceHi), NONE, 1, 6 },
            { "selected and highlighted", style::list_row(F { .highlighted = true, .selected = true }), text, at(ColorRole::Selection), at(ColorRole::Accent), 1, 6 },
            { "dim selected", style::list_row(F { .dim = true, .selected = true }), comment, at(ColorRole::Selection), at(ColorRole::Accent), 1, 6 },
            { "dim", style::list_row(F { .dim = true }), comment, std::nullopt, NONE, 1, 6 },
        };
        for (auto const& c : cases)
            expect_container(c);
    });
}

// The scrim is the one look here with a fixed colour, black at 0.2, so it is the same under every
// theme.
TEST(StyleContainers, FixedLooks)
{
    for_every_theme([] {
        auto const& t = toolkit_theme();
        std::vector<ContainerCase> const cases {
            { "panel", style::panel(t), at(ColorRole::Muted), at(ColorRole::SurfaceHi), at(ColorRole::Border), 1, 4 },
            { "popup", style::popup(t), at(ColorRole::Muted), at(ColorRole::Surface, 0.92f), at(ColorRole::Border), 1, 10 },
            { "bar", style::bar(t), std::nullopt, at(ColorRole::BgDark), NONE, 0, 0 },
            { "scrim", style::scrim(t), std::nullopt, Color { 0, 0, 0, 0.2f }, NONE, 0, 0 },
            { "error notice", style::error_notice(t), at(ColorRole::Error), at(ColorRole::Error, 0.1f), NONE, 0, 8 },
        };
        for (auto const& c : cases)
            expect_container(c);
    });
    // The popup's shadow is plain black at 0.35 and not a palette colour, so one check outside the
    // theme loop is enough.
    auto const shadow = style::popup(toolkit_theme()).shadow;
    EXPECT_EQ(shadow.color, (Color { 0, 0, 0, 0.35f }));
    EXPECT_EQ(shadow.offset.x, 0);
    EXPECT_EQ(shadow.offset.y, 6);
    EXPECT_EQ(shadow.blur, 18);
    EXPECT_EQ(style::panel(toolkit_theme()).shadow.color, NONE);
}

TEST(StyleButtons, PressedGhostFollowsTheThemeItIsCalledUnder)
{
    // The same function under a light and a dark theme: no view state is rebuilt.
    auto const& t = toolkit_theme();
    // Optional like the style's background, so a missing background fails the comparisons below
    // instead of being read as a colour.
    std::optional<Color> dark, light;
    {
        // Each scope ends with its block, so the second call runs under theme 1 alone.
        test::ThemeScope scope(0);
        dark = style::ghost_button(t, Status::Pressed).background;
    }
    {
        test::ThemeScope scope(1);
        light = style::ghost_button(t, Status::Pressed).background;
    }
    // Reads the palettes by id, since neither scope is active any more and `at` would use the
    // current theme.
    EXPECT_EQ(dark, theme::palette(0)[ColorRole::Border]);
    EXPECT_EQ(light, theme::palette(1)[ColorRole::Border]);
    // Without this, two themes sharing one border colour would let a style that ignores the theme
    // pass.
    EXPECT_NE(dark, light);
}

}
