/*
 * Publishes the message for a right press before handing the event on; the child receives every
 * event, and a press outside the bounds publishes nothing.
 */
#include "ui/right_press.hpp"

#include "kit/shell.hpp"

namespace ui {

void RightPress::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const& viewport)
{
    auto const* press = std::get_if<kit::mouse::ButtonPressed>(&event);
    if (press && press->button == kit::mouse::Button::Right) {
        if (auto const at = cursor.position_over(layout.bounds()))
            shell.publish(m_on_press(*at));
    }
    Wrapper::update(tree, event, layout, cursor, shell, viewport);
}

}
