/*
 * Runs a view without a window: each event, operation or render builds the elements anew over the
 * one kept tree, which is what carries over between calls. The pointer, key and frame helpers all
 * go through event(), which keeps the cursor, messages, redraw request and input method for the
 * caller to read.
 */
#include "kit/simulator.hpp"

#include "kit/core/operation.hpp"
#include "kit/user_interface.hpp"

#include <QImage>

namespace kit {

Simulator::Simulator(std::function<Element()> view, Size size, Theme theme)
    : m_view(std::move(view))
    , m_size(size)
    , m_theme(std::move(theme))
{
}

Status Simulator::event(Event const& e)
{
    // Set before the update, so widgets handling the move already get the new position.
    if (auto const* moved = std::get_if<mouse::CursorMoved>(&e))
        m_cursor = Cursor(moved->position);
    else if (std::holds_alternative<mouse::CursorLeft>(e))
        m_cursor = Cursor::unavailable();
    UserInterface ui(m_view(), m_tree, m_size);
    Shell shell(m_messages, m_clipboard);
    shell.set_now(m_now);
    auto const statuses = ui.update(std::span(&e, 1), m_cursor, shell);
    // Replaced by each event, not merged with the request before it.
    m_redraw = shell.redraw_request();
    // Other events keep the last frame's report; a frame without one clears it.
    if (std::holds_alternative<window_event::RedrawRequested>(e))
        m_input_method = shell.input_method();
    return statuses.front();
}

Status Simulator::move_to(Point p)
{
    return event(mouse::CursorMoved { p });
}

void Simulator::click(Point p)
{
    move_to(p);
    press(mouse::Button::Left);
    release(mouse::Button::Left);
}

Status Simulator::press(mouse::Button b)
{
    return event(mouse::ButtonPressed { b });
}

Status Simulator::release(mouse::Button b)
{
    return event(mouse::ButtonReleased { b });
}

Status Simulator::leave()
{
    return event(mouse::CursorLeft {});
}

Status Simulator::key(keyboard::KeyPressed k)
{
    return event(std::move(k));
}

Status Simulator::frame()
{
    return event(window_event::RedrawRequested { m_now });
}

void Simulator::advance(std::chrono::milliseconds d)
{
    // Sends no event: widgets get the new time with the next one, such as frame().
    m_now += d;
}

void Simulator::operate(Operation& op)
{
    UserInterface ui(m_view(), m_tree, m_size);
    operation::run(op, [&](Operation& pass) { ui.operate(pass); }, [&](AnyMessage m) { m_messages.push_back(std::move(m)); });
}

Interaction Simulator::interaction()
{
    UserInterface ui(m_view(), m_tree, m_size);
    return ui.mouse_interaction(m_cursor);
}

QImage Simulator::render(float scale)
{
    return render_offscreen(m_view(), m_tree, m_size, m_theme, scale, m_cursor);
}

}
