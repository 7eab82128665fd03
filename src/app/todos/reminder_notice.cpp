/*
 * Builds the layer that shows a reminder inside a window, from the notice kept in app.reminders.
 * It only reads that state: the close button and a press on the box publish ReminderDismissed and
 * ReminderClicked, and their handlers clear the notice, after which no layer is returned.
 */
#include "app/todos/reminder_notice.hpp"

#include "app/base/msg/reminder.hpp"
#include "app/base/view_parts.hpp"
#include "app/state/app.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"

namespace app::todos {

namespace {

using namespace kit::widget;
using view_parts::message;
using view_parts::role;
using theme::ColorRole;

constexpr float NOTICE_WIDTH = 320;
// Below the title row, clear of the window's edge.
constexpr float FROM_TOP = 60;
constexpr float FROM_RIGHT = 16;

}

std::optional<kit::Element> reminder_notice_layer(App const& app, WindowId window)
{
    auto const& notice = app.reminders.notice;
    // One window alone carries the notice, the one chosen when the desktop's answer came in; the
    // others get no layer.
    if (!notice || app.reminders.notice_window != window)
        return std::nullopt;
    auto title = kit::widget::text(notice->title).size(13).font(view_parts::inter(600));
    auto body = kit::widget::text(notice->body).size(13).line_height(text::LineHeight::relative(1.3f));
    auto close = button(ui::icons::view(Icon::Close, 12)).padding(2).style(ui::style::ghost_button).on_press(message(msg::ReminderDismissed {}));
    // The stretching space between title and button pushes the button to the right edge.
    auto head = row(std::move(title), horizontal_space(), std::move(close)).spacing(8).width(kit::Fill).align_y(kit::Alignment::Center);
    kit::Padding inner;
    inner.top = inner.bottom = 10;
    inner.left = 14;
    inner.right = 8;
    auto box = container(column(std::move(head), std::move(body)).spacing(4).width(kit::Fill))
                   .width(kit::Length(NOTICE_WIDTH))
                   .padding(inner)
                   .style([](kit::Theme const& t) {
                       auto s = ui::style::popup(t);
                       s.text_color = role(ColorRole::Text);
                       return s;
                   });
    // Only the box is wrapped, so a press elsewhere in the filling container below does not count
    // as a click on the reminder.
    auto pressable = mouse_area(std::move(box)).on_press(message(msg::ReminderClicked {}));
    kit::Padding place;
    place.top = FROM_TOP;
    place.right = FROM_RIGHT;
    // Fills the whole window just to have room to align the box to the top right.
    return container(std::move(pressable)).width(kit::Fill).height(kit::Fill).align_x(kit::Alignment::End).align_y(kit::Alignment::Start).padding(place);
}

}
