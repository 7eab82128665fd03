/*
 * Turns theme roles, and for some widgets their status, into the colours and borders of the card
 * panel's editors, task fields and progress bar. The colours are looked up at each call, so a
 * style built after a theme change uses the new ones.
 */
#include "note/view/board/editor_styles.hpp"

#include "theme/theme.hpp"

namespace note::view::board {

namespace {

using theme::ColorRole;
using theme::role;
using Status = kit::widget::TextInput::Status;

// Scales the role's own alpha instead of replacing it: a role at 0.8 faded by 0.5 ends at 0.4.
kit::Color faded(ColorRole r, float a)
{
    kit::Color const c = role(r);
    return c.with_alpha(c.a * a);
}

}

// The status is ignored, so focusing this editor changes nothing in its look.
kit::widget::TextEditor::Style plain_editor_style(kit::Theme const&, kit::widget::TextEditor::Status)
{
    return {
        .background = std::nullopt,
        .border = {},
        .placeholder = role(ColorRole::Comment),
        .value = role(ColorRole::Text),
        .selection = role(ColorRole::Selection),
    };
}

kit::widget::TextEditor::Style details_editor_style(kit::Theme const&, kit::widget::TextEditor::Status status)
{
    kit::Color const border = status == Status::Focused ? role(ColorRole::Accent) : faded(ColorRole::Border, 0.6f);
    return {
        .background = faded(ColorRole::Bg, 0.5f),
        .border = { .color = border, .width = 1, .radius = kit::Radius(8) },
        .placeholder = role(ColorRole::Comment),
        .value = role(ColorRole::Text),
        .selection = role(ColorRole::Selection),
    };
}

kit::widget::TextInput::Style task_input_style(bool done, kit::widget::TextInput::Status status, bool)
{
    kit::Border border { .color = {}, .width = 1, .radius = kit::Radius(6) };
    switch (status) {
    case Status::Active:
        // The border colour is still empty here, so the zero width is what keeps an idle field
        // frameless.
        border.width = 0;
        break;
    case Status::Hovered:
        border.color = role(ColorRole::Border);
        break;
    // A disabled field shares the focused look.
    case Status::Focused:
    case Status::Disabled:
        border.color = role(ColorRole::Accent);
        break;
    }
    return {
        .background = std::nullopt,
        .border = border,
        .icon = role(ColorRole::Text),
        .placeholder = role(ColorRole::Comment),
        .value = role(done ? ColorRole::Muted : ColorRole::Text),
        .selection = role(ColorRole::Selection),
    };
}

kit::widget::ProgressBar::Style progress_style(kit::Theme const&)
{
    return { .track = faded(ColorRole::Text, 0.08f), .bar = role(ColorRole::Accent), .radius = kit::Radius(3), .border = {} };
}

}
