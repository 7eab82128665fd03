/*
 * Turns a row's state and its button status into a style, either by picking text colours here or
 * by passing flags to the shared list-row look. Hovered and pressed are first folded into one
 * touched state, so both look the same.
 */
#include "app/base/row_styles.hpp"
#include "app/base/view_parts.hpp"

#include "theme/theme.hpp"

namespace app::view_parts {

namespace {

using theme::ColorRole;

bool is_touched(ButtonStatus status)
{
    switch (status) {
    case ButtonStatus::Hovered:
    case ButtonStatus::Pressed:
        return true;
    case ButtonStatus::Active:
    case ButtonStatus::Disabled:
        return false;
    }
    // Reached only by a value outside the enumerators above, which counts as untouched.
    return false;
}

kit::widget::Button::Style hover_row(ButtonStatus status)
{
    return ui::style::list_row_button({ .hovered = is_touched(status) });
}

}

kit::widget::Container::Style guide_line_style(bool highlighted)
{
    kit::widget::Container::Style s;
    s.background = role(highlighted ? ColorRole::Comment : ColorRole::SurfaceHi);
    return s;
}

kit::widget::Button::Style link_button_style(kit::Theme const&, ButtonStatus status)
{
    return { .background = std::nullopt, .text_color = role(is_touched(status) ? ColorRole::Text : ColorRole::Comment), .snap = false };
}

kit::widget::Button::Style todo_text_button_style(bool checked, ButtonStatus status)
{
    auto colour = checked ? ColorRole::Comment : is_touched(status) ? ColorRole::Text : ColorRole::Muted;
    return { .background = std::nullopt, .text_color = role(colour), .snap = false };
}

kit::widget::Container::Style row_frame_style(ListRowFlags flags)
{
    return ui::style::list_row(flags);
}

kit::widget::Button::Style active_row_button_style(bool active, ButtonStatus status)
{
    return ui::style::list_row_button({ .highlighted = active, .hovered = is_touched(status) });
}

kit::widget::Button::Style hover_row_button_style(kit::Theme const&, ButtonStatus status)
{
    return hover_row(status);
}

kit::widget::Button::Style todo_row_button_style(bool checked, ButtonStatus status)
{
    auto s = hover_row(status);
    // Only the text colour is replaced, so a checked row still answers the pointer with the rest
    // of the hover look.
    if (checked)
        s.text_color = role(ColorRole::Comment);
    return s;
}

}
