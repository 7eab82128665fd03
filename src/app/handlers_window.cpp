// The arms of the window events, the title bar, second starts and the modal.

#include "app/app.hpp"
#include "app/handlers.hpp"
#include "app/messages/activate_requested.hpp"
#include "app/messages/close_modal.hpp"
#include "app/messages/drag_resize_window.hpp"
#include "app/messages/drag_window.hpp"
#include "app/messages/maximized_changed.hpp"
#include "app/messages/minimize_window.hpp"
#include "app/messages/noop.hpp"
#include "app/messages/noop_with_value.hpp"
#include "app/messages/open_requested.hpp"
#include "app/messages/show_system_menu.hpp"
#include "app/messages/tick.hpp"
#include "app/messages/toggle_maximize.hpp"
#include "app/messages/window_close_requested.hpp"
#include "app/messages/window_closed.hpp"
#include "app/messages/window_focused.hpp"
#include "app/messages/window_moved.hpp"
#include "app/messages/window_opened.hpp"
#include "app/messages/window_rescaled.hpp"
#include "app/messages/window_resized.hpp"
#include "app/messages/window_unfocused.hpp"

namespace app {

Task handle(App& app, msg::WindowOpened&& m)
{
    if (app.windows.contains(m.window))
        app.last_focused_window = m.window;
    return Task::none();
}

Task handle(App& app, msg::WindowFocused&& m)
{
    if (!app.windows.contains(m.window))
        return Task::none();
    app.focused_window = m.window;
    app.last_focused_window = m.window;
    return Task::none();
}

Task handle(App& app, msg::WindowUnfocused&& m)
{
    if (app.focused_window == m.window)
        app.focused_window.reset();
    return Task::none();
}

Task handle(App& app, msg::WindowCloseRequested&& m)
{
    auto it = app.windows.find(m.window);
    if (it == app.windows.end() || it->second.closing)
        return Task::none();
    // FIXME: the save questions of unsaved documents come with the documents.
    it->second.closing = true;
    return kit::core::window::close(m.window);
}

Task handle(App& app, msg::WindowClosed&& m)
{
    app.windows.erase(m.window);
    if (app.focused_window == m.window)
        app.focused_window.reset();
    if (app.last_focused_window == m.window)
        app.last_focused_window = app.windows.empty() ? std::nullopt : std::optional(app.windows.begin()->first);
    if (app.windows.empty())
        return kit::core::exit();
    return Task::none();
}

Task handle(App& app, msg::ActivateRequested&&)
{
    auto target = app.focused_window;
    if (!target && !app.windows.empty())
        target = app.windows.begin()->first;
    if (!target)
        return Task::none();
    return kit::core::window::restore_and_raise(*target);
}

Task handle(App& app, msg::OpenRequested&& m)
{
    // A second start's document opens in the window used last, which comes forward.
    auto target = app.last_focused_window ? app.last_focused_window : app.focused_window;
    if (!target && !app.windows.empty())
        target = app.windows.begin()->first;
    if (!target)
        return app.open_argument(std::nullopt, m.text);
    auto address = app.focused_pane(*target);
    return Task::batch(app.open_argument(address, m.text), Task(kit::core::window::restore_and_raise(*target)));
}

Task handle(App& app, msg::MaximizedChanged&& m)
{
    auto it = app.windows.find(m.window);
    if (it == app.windows.end())
        return Task::none();
    (m.flag == 0 ? it->second.maximized : it->second.maximize_hovered) = m.value;
    return Task::none();
}

Task handle(App&, msg::MinimizeWindow&& m)
{
    return kit::core::window::minimize(m.window, true);
}

Task handle(App&, msg::DragWindow&& m)
{
    return kit::core::window::drag(m.window);
}

Task handle(App&, msg::ToggleMaximize&& m)
{
    return kit::core::window::toggle_maximize(m.window);
}

Task handle(App&, msg::DragResizeWindow&& m)
{
    return kit::core::window::drag_resize(m.window, m.edge);
}

Task handle(App&, msg::ShowSystemMenu&& m)
{
    return kit::core::window::show_system_menu(m.window);
}

Task handle(App&, msg::Noop&&)
{
    return Task::none();
}

Task handle(App&, msg::NoopWithValue&&)
{
    return Task::none();
}

Task handle(App&, msg::CloseModal&&)
{
    // FIXME: What's New, the one modal, comes with its changelog; nothing is open before.
    return Task::none();
}

Task handle(App&, msg::WindowResized&&)
{
    // The view lays itself out at the new size; nothing is kept of it.
    return Task::none();
}

Task handle(App&, msg::WindowRescaled&&)
{
    // The window icon is rendered again for the new scale once it exists.
    return Task::none();
}

Task handle(App&, msg::WindowMoved&&)
{
    // Nothing reads a window's position.
    return Task::none();
}

Task handle(App&, msg::Tick&&)
{
    // Nothing animates before the sidebar and the maps do.
    return Task::none();
}

}
