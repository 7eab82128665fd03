/*
 * Lists the expected looks of the shared style functions as named cases, each pairing a style
 * function or its result with a background, text colour, border and radius. Palette colours are
 * looked up while a list is being built, so a list fits only the theme current at that moment and
 * must be built again after a switch. Button and text input cases carry the function for the
 * caller to run, container cases a finished result. Some names also steer the value tests: "popup"
 * and the prefix "bare".
 */
#pragma once

// The shared looks as they should be, one case per style and status, read under the
// current theme: the value tests compare the style records with them and the
// gallery compares the drawn pixels.

#include "theme/theme.hpp"
#include "ui/style.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace test::style_cases {

using kit::Color;
using Status = ui::style::ButtonStatus;
using Kind = ui::style::CaptionButtonKind;
using theme::ColorRole;

// A transparent colour, which is not the same as an empty optional: a bare input is expected to
// have NONE as its background, an active ghost button no background at all.
inline Color const NONE { 0, 0, 0, 0 };
inline Color const WHITE { 1, 1, 1, 1 };

// The given alpha scales the palette entry's own alpha instead of replacing it: 0.5 on an entry of
// alpha 0.8 gives 0.4. The result is a copy and keeps the theme of the moment it was read.
inline Color at(ColorRole role, float alpha = 1)
{
    Color c = theme::current_palette()[role];
    c.a *= alpha;
    return c;
}

// Takes nothing from the palette, so the reds of the close buttons are expected to be the same
// under each theme.
inline Color hex(std::uint32_t rgb, float alpha = 1)
{
    return Color::from_rgb8(rgb).with_alpha(alpha);
}

// One instance, built at the first call, that fills the toolkit theme parameter of the style
// functions. It does not change when the application's theme does, so expected colours have to
// come from the palette and not from here.
inline kit::Theme const& toolkit_theme()
{
    static kit::Theme const t("Test", {});
    return t;
}

// Holds only what the cases describe. The shadow and the snap flag are not part of it and are
// checked apart by the value tests.
struct Look {
    std::optional<Color> background;
    // For containers, none leaves the inherited text colour.
    std::optional<Color> text;
    Color border_color;
    float border_width;
    float radius;
};

// The function runs only when the case is checked, while the look is fixed when the case is built.
// The same theme must therefore be current at both times.
struct ButtonCase {
    std::string name;
    kit::widget::Button::StyleFn style;
    Status status;
    Look look;
};

// The style's result is made together with the expected look, so both come from the same theme
// even if the comparison happens later.
struct ContainerCase {
    std::string name;
    kit::widget::Container::Style got;
    Look look;
};

// Hover has its own field because a focused input may be hovered or not, which the status alone
// does not tell.
struct TextInputCase {
    std::string name;
    kit::widget::TextInput::StyleFn style;
    ui::style::TextInputStatus status;
    bool hovered;
    // The text is the typed value's colour.
    Look look;
};

// Binds the kind, focus and role into a function with the button signature, so caption cases run
// through the same loop as the plain ones. The capture is by value because the function outlives
// this call. The toolkit theme handed to it is ignored.
inline kit::widget::Button::StyleFn caption(Kind kind, bool focused, bool close)
{
    return [=](kit::Theme const&, Status s) { return ui::style::caption_button(kind, s, focused, close ? ui::style::CaptionRole::Close : ui::style::CaptionRole::Other); };
}

// Primary buttons show hover and press by fading the accent to 0.85 and 0.7 of its alpha.
// Secondary buttons look alike in both states, while ghost buttons go from SurfaceHi to Border.
inline std::vector<ButtonCase> plain_buttons()
{
    return {
        { "primary active", ui::style::primary_button, Status::Active, { at(ColorRole::Accent), at(ColorRole::Bg), NONE, 0, 8 } },
        { "primary hovered", ui::style::primary_button, Status::Hovered, { at(ColorRole::Accent, 0.85f), at(ColorRole::Bg), NONE, 0, 8 } },
        { "primary pressed", ui::style::primary_button, Status::Pressed, { at(ColorRole::Accent, 0.7f), at(ColorRole::Bg), NONE, 0, 8 } },
        { "primary disabled", ui::style::primary_button, Status::Disabled, { at(ColorRole::Border), at(ColorRole::Bg), NONE, 0, 8 } },
        { "secondary active", ui::style::secondary_button, Status::Active, { std::nullopt, at(ColorRole::Text), at(ColorRole::Border), 1, 8 } },
        { "secondary hovered", ui::style::secondary_button, Status::Hovered, { at(ColorRole::SurfaceHi), at(ColorRole::Text), at(ColorRole::Border), 1, 8 } },
        { "secondary pressed", ui::style::secondary_button, Status::Pressed, { at(ColorRole::SurfaceHi), at(ColorRole::Text), at(ColorRole::Border), 1, 8 } },
        { "secondary disabled", ui::style::secondary_button, Status::Disabled, { std::nullopt, at(ColorRole::Comment), at(ColorRole::Border), 1, 8 } },
        { "ghost active", ui::style::ghost_button, Status::Active, { std::nullopt, at(ColorRole::Muted), NONE, 0, 6 } },
        { "ghost hovered", ui::style::ghost_button, Status::Hovered, { at(ColorRole::SurfaceHi), at(ColorRole::Text), NONE, 0, 6 } },
        { "ghost pressed", ui::style::ghost_button, Status::Pressed, { at(ColorRole::Border), at(ColorRole::Text), NONE, 0, 6 } },
        { "ghost disabled", ui::style::ghost_button, Status::Disabled, { std::nullopt, at(ColorRole::Comment), NONE, 0, 6 } },
    };
}

// Focus picks between the text and muted colours only while a button is active or disabled; hover
// and press use the full text colour, or white on a red close button. Press is not stronger than
// hover in each kind: the square one goes from 0.08 down to 0.05 and round 10 from 0.2 to 0.15,
// but round 12 rises from 0.15 to 0.28.
inline std::vector<ButtonCase> caption_buttons()
{
    Color const text = at(ColorRole::Text);
    Color const muted = at(ColorRole::Muted);
    return {
        { "square active unfocused", caption(Kind::Square, false, false), Status::Active, { std::nullopt, muted, NONE, 0, 0 } },
        { "square active focused", caption(Kind::Square, true, false), Status::Active, { std::nullopt, text, NONE, 0, 0 } },
        { "square hovered unfocused", caption(Kind::Square, false, false), Status::Hovered, { at(ColorRole::Text, 0.08f), text, NONE, 0, 0 } },
        { "square pressed", caption(Kind::Square, false, false), Status::Pressed, { at(ColorRole::Text, 0.05f), text, NONE, 0, 0 } },
        { "square disabled", caption(Kind::Square, true, false), Status::Disabled, { std::nullopt, text, NONE, 0, 0 } },
        { "square close active", caption(Kind::Square, false, true), Status::Active, { std::nullopt, muted, NONE, 0, 0 } },
        { "square close hovered", caption(Kind::Square, false, true), Status::Hovered, { hex(0xc42b1c), WHITE, NONE, 0, 0 } },
        { "square close pressed", caption(Kind::Square, true, true), Status::Pressed, { hex(0xc42b1c, 0.9f), WHITE, NONE, 0, 0 } },
        { "round 12 active", caption(Kind::Round12, true, false), Status::Active, { at(ColorRole::Text, 0.1f), text, NONE, 0, 12 } },
        { "round 12 hovered", caption(Kind::Round12, false, false), Status::Hovered, { at(ColorRole::Text, 0.15f), text, NONE, 0, 12 } },
        { "round 12 pressed", caption(Kind::Round12, false, false), Status::Pressed, { at(ColorRole::Text, 0.28f), text, NONE, 0, 12 } },
        { "round 12 disabled", caption(Kind::Round12, false, false), Status::Disabled, { at(ColorRole::Text, 0.1f), muted, NONE, 0, 12 } },
        // The round kind of radius 12 has no red close button.
        { "round 12 close hovered", caption(Kind::Round12, false, true), Status::Hovered, { at(ColorRole::Text, 0.15f), text, NONE, 0, 12 } },
        { "round 12 close pressed", caption(Kind::Round12, true, true), Status::Pressed, { at(ColorRole::Text, 0.28f), text, NONE, 0, 12 } },
        { "round 10 active", caption(Kind::Round10, false, false), Status::Active, { std::nullopt, muted, NONE, 0, 10 } },
        { "round 10 hovered", caption(Kind::Round10, false, false), Status::Hovered, { at(ColorRole::Text, 0.2f), text, NONE, 0, 10 } },
        { "round 10 pressed", caption(Kind::Round10, true, false), Status::Pressed, { at(ColorRole::Text, 0.15f), text, NONE, 0, 10 } },
        { "round 10 disabled", caption(Kind::Round10, false, false), Status::Disabled, { std::nullopt, muted, NONE, 0, 10 } },
        { "round 10 close hovered", caption(Kind::Round10, true, true), Status::Hovered, { hex(0xda4453), WHITE, NONE, 0, 10 } },
        { "round 10 close pressed", caption(Kind::Round10, false, true), Status::Pressed, { hex(0xda4453, 0.8f), WHITE, NONE, 0, 10 } },
    };
}

// For the background, selected wins over highlighted and highlighted over hovered; the cases with
// two of these flags pin that order. Dim changes only the text, so a dim selected row keeps its
// selection background and accent border. The border is 1 wide in each row and shows by its colour
// alone, so selecting a row leaves the width as it was.
inline std::vector<ContainerCase> list_rows()
{
    using F = ui::style::ListRowFlags;
    Color const text = at(ColorRole::Text);
    Color const comment = at(ColorRole::Comment);
    return {
        { "row plain", ui::style::list_row(F {}), { std::nullopt, text, NONE, 1, 6 } },
        { "row hovered", ui::style::list_row(F { .hovered = true }), { at(ColorRole::Surface), text, NONE, 1, 6 } },
        { "row highlighted and hovered", ui::style::list_row(F { .highlighted = true, .hovered = true }), { at(ColorRole::SurfaceHi), text, NONE, 1, 6 } },
        { "row selected and highlighted", ui::style::list_row(F { .highlighted = true, .selected = true }),
            { at(ColorRole::Selection), text, at(ColorRole::Accent), 1, 6 } },
        { "row dim selected", ui::style::list_row(F { .dim = true, .selected = true }), { at(ColorRole::Selection), comment, at(ColorRole::Accent), 1, 6 } },
        { "row dim", ui::style::list_row(F { .dim = true }), { std::nullopt, comment, NONE, 1, 6 } },
    };
}

// The scrim's black at 0.2 is the same in each theme. The popup also has a shadow, which a look
// cannot hold, so its numbers are checked in the value test for containers.
inline std::vector<ContainerCase> containers()
{
    auto const& t = toolkit_theme();
    return {
        { "panel", ui::style::panel(t), { at(ColorRole::SurfaceHi), at(ColorRole::Muted), at(ColorRole::Border), 1, 4 } },
        { "bar", ui::style::bar(t), { at(ColorRole::BgDark), std::nullopt, NONE, 0, 0 } },
        { "scrim", ui::style::scrim(t), { Color { 0, 0, 0, 0.2f }, std::nullopt, NONE, 0, 0 } },
        { "error notice", ui::style::error_notice(t), { at(ColorRole::Error, 0.1f), at(ColorRole::Error), NONE, 0, 8 } },
        { "popup", ui::style::popup(t), { at(ColorRole::Surface, 0.92f), at(ColorRole::Muted), at(ColorRole::Border), 1, 10 } },
    };
}

// Hover is expected to change nothing: the accent border comes with the focus, with or without the
// pointer over the input.
inline std::vector<TextInputCase> text_inputs()
{
    using S = ui::style::TextInputStatus;
    Color const text = at(ColorRole::Text);
    Color const accent = at(ColorRole::Accent);
    Color const surface = at(ColorRole::Surface);
    std::vector<TextInputCase> out {
        { "input active", ui::style::text_input, S::Active, false, { surface, text, NONE, 1, 6 } },
        { "input hovered", ui::style::text_input, S::Hovered, true, { surface, text, NONE, 1, 6 } },
        { "input focused", ui::style::text_input, S::Focused, false, { surface, text, accent, 1, 6 } },
        { "input focused and hovered", ui::style::text_input, S::Focused, true, { surface, text, accent, 1, 6 } },
        { "input disabled", ui::style::text_input, S::Disabled, false, { surface, text, NONE, 1, 6 } },
    };
    // The braced list needs elements of one type. The tuples have it although the names differ in
    // length, because deduction turns the literals into pointers. Both names must begin with
    // "bare", since the value test picks the expected icon colour by that prefix.
    for (auto [status, hovered, name] : { std::tuple { S::Active, false, "bare input active" }, { S::Focused, true, "bare input focused" } })
        out.push_back({ name, ui::style::bare_text_input, status, hovered, { NONE, text, NONE, 0, 0 } });
    return out;
}

}
