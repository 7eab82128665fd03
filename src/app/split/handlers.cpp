// The arms of the window events that change a window's own record: opened, focused,
// sized, rescaled, and the title bar's buttons.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/drag_window.hpp"
#include "app/base/msg/maximized_changed.hpp"
#include "app/base/msg/minimize_window.hpp"
#include "app/base/msg/show_system_menu.hpp"
#include "app/base/msg/toggle_maximize.hpp"
#include "app/base/msg/window_focused.hpp"
#include "app/base/msg/window_opened.hpp"
#include "app/base/msg/window_rescaled.hpp"
#include "app/base/msg/window_resized.hpp"
#include "app/base/msg/window_unfocused.hpp"
#include "app/split/window_setup.hpp"

namespace app {

Task handle(App& app, msg::WindowOpened&& m)
{
    return split::window_opened(app, m.window);
}

// An event for a window no longer in the table is dropped, or both records would name a window
// that is gone. focused_window is emptied when focus is lost, while last_focused_window stays.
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
    // Events can cross when focus moves from one window to another: if the new window's arrival
    // came first, the old one's departure must not wipe it.
    if (app.focused_window == m.window)
        app.focused_window.reset();
    return Task::none();
}

Task handle(App& app, msg::WindowRescaled&& m)
{
    split::rescale_window(app, m.window, m.scale);
    return Task::none();
}

Task handle(App& app, msg::MaximizedChanged&& m)
{
    // One message serves two flags: the Maximized kind sets maximized, and any other kind writes
    // maximize_hovered.
    auto it = app.windows.find(m.window);
    if (it == app.windows.end())
        return Task::none();
    (m.kind == platform::title_bar::EventKind::Maximized ? it->second.maximized : it->second.maximize_hovered) = m.value;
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

// Just asks the system; the window's maximized flag is written by the MaximizedChanged arm.
Task handle(App&, msg::ToggleMaximize&& m)
{
    return kit::core::window::toggle_maximize(m.window);
}

Task handle(App&, msg::ShowSystemMenu&& m)
{
    return kit::core::window::show_system_menu(m.window);
}

Task handle(App& app, msg::WindowResized&& m)
{
    if (auto* window = app.window(m.window))
        window->size = { m.width, m.height };
    return Task::none();
}

}
