/*
 * Builds the style records that widgets ask for, starting from a resting look and changing a few
 * fields for the status or flags given. Colours come from palette roles at the moment of the call,
 * apart from the fixed black, white and close-button reds, so a look must be asked for again after
 * a theme change. Some looks are made from others: the list-row button copies the list row, and
 * the opaque popup alters the popup, so a change to the base shows in both.
 */
#include "style.hpp"

#include "kit/widget/text.hpp"
#include "theme/theme.hpp"

namespace ui::style {

namespace {

using kit::Color;
using theme::ColorRole;
using theme::role;

// A palette role with its alpha multiplied by `alpha`.
Color role(ColorRole r, float alpha)
{
    Color const c = role(r);
    return c.with_alpha(c.a * alpha);
}

Color const WHITE { 1, 1, 1, 1 };
Color const TRANSPARENT { 0, 0, 0, 0 };
// Every shared look sits on whole device pixels.
constexpr bool SNAP = true;
Color const BLACK { 0, 0, 0, 1 };

// Gives a background rounded corners without a visible outline: the border has no width and no
// colour.
kit::Border radius_only(float radius)
{
    return { .color = TRANSPARENT, .width = 0, .radius = kit::Radius(radius) };
}

}

kit::widget::Button::Style primary_button(kit::Theme const&, ButtonStatus status)
{
    kit::widget::Button::Style const base {
        .background = role(ColorRole::Accent),
        .text_color = role(ColorRole::Bg),
        .border = radius_only(8),
        .snap = SNAP,
    };
    // Hovering and pressing let more of what lies behind show through the accent colour, at 0.85
    // and then 0.7 of its alpha. Disabled swaps the fill for the border colour and leaves the text
    // colour alone.
    kit::widget::Button::Style s = base;
    switch (status) {
    case ButtonStatus::Active:
        break;
    case ButtonStatus::Hovered:
        s.background = role(ColorRole::Accent, 0.85f);
        break;
    case ButtonStatus::Pressed:
        s.background = role(ColorRole::Accent, 0.7f);
        break;
    case ButtonStatus::Disabled:
        s.background = role(ColorRole::Border);
        break;
    }
    return s;
}

kit::widget::Button::Style secondary_button(kit::Theme const&, ButtonStatus status)
{
    kit::widget::Button::Style s {
        .background = std::nullopt,
        .text_color = role(ColorRole::Text),
        .border = { .color = role(ColorRole::Border), .width = 1, .radius = kit::Radius(8) },
        .snap = SNAP,
    };
    // Hovered and pressed look the same here; the outline stays in each status, and disabled fades
    // only the text.
    switch (status) {
    case ButtonStatus::Active:
        break;
    case ButtonStatus::Hovered:
    case ButtonStatus::Pressed:
        s.background = role(ColorRole::SurfaceHi);
        break;
    case ButtonStatus::Disabled:
        s.text_color = role(ColorRole::Comment);
        break;
    }
    return s;
}

kit::widget::Button::Style ghost_button(kit::Theme const&, ButtonStatus status)
{
    kit::widget::Button::Style s {
        .background = std::nullopt,
        .text_color = role(ColorRole::Muted),
        .border = radius_only(6),
        .snap = SNAP,
    };
    // At rest only the label shows, in the muted colour. The pointer brings both a fill and the
    // full text colour, and pressing swaps the fill for the border colour.
    switch (status) {
    case ButtonStatus::Active:
        break;
    case ButtonStatus::Hovered:
        s.background = role(ColorRole::SurfaceHi);
        s.text_color = role(ColorRole::Text);
        break;
    case ButtonStatus::Pressed:
        s.background = role(ColorRole::Border);
        s.text_color = role(ColorRole::Text);
        break;
    case ButtonStatus::Disabled:
        s.text_color = role(ColorRole::Comment);
        break;
    }
    return s;
}

kit::widget::Button::Style caption_button(CaptionButtonKind kind, ButtonStatus status, bool focused, CaptionRole role_of_button)
{
    bool const touched = status == ButtonStatus::Hovered || status == ButtonStatus::Pressed;
    // The pointer lifts the symbol to the full text colour even when the window is not focused.
    kit::widget::Button::Style s {
        .background = std::nullopt,
        .text_color = role(focused || touched ? ColorRole::Text : ColorRole::Muted),
        .snap = SNAP,
    };
    // Hovered and pressed tints of the text colour; the square and the small round
    // kinds turn their close button red instead.
    auto const under_pointer = [&](float hovered, float pressed, std::uint32_t close_red, float close_pressed) {
        // Without the pointer the background stays empty, for the close button too.
        if (!touched)
            return;
        bool const pressing = status == ButtonStatus::Pressed;
        if (role_of_button == CaptionRole::Close) {
            // The red is a fixed colour, not a palette role, so the symbol on it is fixed to white
            // as well. It is opaque on hover and lets a little through when pressed.
            s.background = Color::from_rgb8(close_red).with_alpha(pressing ? close_pressed : 1);
            s.text_color = WHITE;
        } else {
            s.background = role(ColorRole::Text, pressing ? pressed : hovered);
        }
    };
    switch (kind) {
    case CaptionButtonKind::Square:
        s.border = radius_only(0);
        // The tint is weaker when pressed than when hovered, 0.05 against 0.08, so pressing reads
        // as the highlight giving way.
        under_pointer(0.08f, 0.05f, 0xc42b1c, 0.9f);
        break;
    case CaptionButtonKind::Round12:
        s.border = radius_only(12);
        // This kind wears its disc at rest too, at 0.1, and grows stronger on hover and again on
        // press. It skips the shared helper, so its close button looks like the others.
        s.background = role(ColorRole::Text, status == ButtonStatus::Hovered ? 0.15f : status == ButtonStatus::Pressed ? 0.28f : 0.1f);
        break;
    case CaptionButtonKind::Round10:
        s.border = radius_only(10);
        under_pointer(0.2f, 0.15f, 0xda4453, 0.8f);
        break;
    }
    return s;
}

kit::widget::Container::Style list_row(ListRowFlags flags)
{
    // The border is one wide on every row and merely transparent until selected, so selecting a
    // row changes a colour and not a width.
    kit::widget::Container::Style s {
        .text_color = role(flags.dim ? ColorRole::Comment : ColorRole::Text),
        .background = std::nullopt,
        .border = { .color = TRANSPARENT, .width = 1, .radius = kit::Radius(6) },
        .snap = SNAP,
    };
    // The first flag that holds decides the background: selected, then highlighted, then hovered.
    // A selected row under the pointer keeps the selection colour. `dim` stands apart and affects
    // only the text.
    if (flags.selected) {
        s.background = role(ColorRole::Selection);
        s.border.color = role(ColorRole::Accent);
    } else if (flags.highlighted) {
        s.background = role(ColorRole::SurfaceHi);
    } else if (flags.hovered) {
        s.background = role(ColorRole::Surface);
    }
    return s;
}

kit::widget::Button::Style list_row_button(ListRowFlags flags)
{
    auto const row = list_row(flags);
    // `list_row` sets a text colour in every case; the fallback is there because the container's
    // field is optional while the button needs a colour.
    return {
        .background = row.background,
        .text_color = row.text_color.value_or(role(ColorRole::Text)),
        .border = row.border,
        .snap = row.snap,
    };
}

kit::widget::Container::Style panel(kit::Theme const&)
{
    return {
        .text_color = role(ColorRole::Muted),
        .background = role(ColorRole::SurfaceHi),
        .border = { .color = role(ColorRole::Border), .width = 1, .radius = kit::Radius(4) },
        .snap = SNAP,
    };
}

kit::widget::Container::Style popup(kit::Theme const&)
{
    // Slightly see-through, with the shadow moved 6 down so that the box seems to float above the
    // content.
    return {
        .text_color = role(ColorRole::Muted),
        .background = role(ColorRole::Surface, 0.92f),
        .border = { .color = role(ColorRole::Border), .width = 1, .radius = kit::Radius(10) },
        .shadow = { .color = BLACK.with_alpha(0.35f), .offset = { 0, 6 }, .blur = 18 },
        .snap = SNAP,
    };
}

kit::widget::Container::Style opaque_popup(kit::Theme const& theme)
{
    // Only the background differs, so border, radius and shadow follow the popup look.
    auto s = popup(theme);
    s.background = role(ColorRole::Surface);
    return s;
}

kit::widget::Container::Style bar(kit::Theme const&)
{
    return { .text_color = std::nullopt, .background = role(ColorRole::BgDark), .snap = SNAP };
}

kit::widget::Container::Style scrim(kit::Theme const&)
{
    // Fixed black at a fifth of full strength, so it darkens what lies behind under a light or a
    // dark theme.
    return { .text_color = std::nullopt, .background = BLACK.with_alpha(0.2f), .snap = SNAP };
}

kit::widget::Container::Style error_notice(kit::Theme const&)
{
    // Text and fill share one role; the fill at a tenth of its alpha keeps the text readable on
    // it.
    return {
        .text_color = role(ColorRole::Error),
        .background = role(ColorRole::Error, 0.1f),
        .border = radius_only(8),
        .snap = SNAP,
    };
}

kit::widget::TextInput::Style text_input(kit::Theme const&, TextInputStatus status, bool)
{
    bool const focused = status == TextInputStatus::Focused;
    // Without focus the border is transparent but still one wide, so gaining focus changes only
    // its colour.
    return {
        .background = role(ColorRole::Surface),
        .border = { .color = focused ? role(ColorRole::Accent) : TRANSPARENT, .width = 1, .radius = kit::Radius(6) },
        .icon = role(ColorRole::Comment),
        .placeholder = role(ColorRole::Comment),
        .value = role(ColorRole::Text),
        .selection = role(ColorRole::Selection),
    };
}

kit::widget::TextInput::Style bare_text_input(kit::Theme const&, TextInputStatus, bool)
{
    // No fill and no border, so the box around the field shows through.
    return {
        .background = TRANSPARENT,
        .border = {},
        .icon = role(ColorRole::Text),
        .placeholder = role(ColorRole::Comment),
        .value = role(ColorRole::Text),
        .selection = role(ColorRole::Selection),
    };
}

kit::Element text_button(std::string label, kit::AnyMessage on_press, kit::widget::Button::StyleFn style)
{
    // The fixed width keeps buttons with labels of different lengths equally wide.
    return kit::widget::button(kit::widget::text(std::move(label)).size(13).line_height(text::LineHeight::relative(1.3f)))
        .padding({ 10, 18 })
        .width(260)
        .style(std::move(style))
        .on_press(std::move(on_press));
}

}
