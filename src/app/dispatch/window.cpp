// The arms of the window events, the title bar, second starts and the modal.

#include "app/state/app.hpp"
#include "app/graph/pane.hpp"
#include "app/state/handlers.hpp"
#include "app/split/split.hpp"
#include "app/whats_new/modal.hpp"
#include "app/base/msg/activate_requested.hpp"
#include "app/base/msg/close_modal.hpp"
#include "app/base/msg/drag_window.hpp"
#include "app/base/msg/maximized_changed.hpp"
#include "app/base/msg/minimize_window.hpp"
#include "app/base/msg/noop.hpp"
#include "app/base/msg/open_requested.hpp"
#include "app/base/msg/show_system_menu.hpp"
#include "app/base/msg/tick.hpp"
#include "app/base/msg/toggle_maximize.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/base/msg/window_focused.hpp"
#include "app/base/msg/window_opened.hpp"
#include "app/base/msg/window_rescaled.hpp"
#include "app/base/msg/window_resized.hpp"
#include "app/base/msg/window_unfocused.hpp"
#include "app/document/close.hpp"
#include "app/document/open.hpp"
#include "app/split/window_setup.hpp"
#include "app/document/keep.hpp"

namespace app {

// Turns window, title bar and tick messages into changes of the app's window table and into tasks
// for the toolkit. Focus, size and maximize state are written straight into `App`, while opening,
// closing, rescaling and the modal are handed to other modules. The focus arms and the activation
// arm share `focused_window` and `last_focused_window`: the first empties when its window loses
// the focus, the second stays, so that a later activation knows which window to raise.
Task handle(App& app, msg::WindowOpened&& m)
{
    return split::window_opened(app, m.window);
}

Task handle(App& app, msg::WindowFocused&& m)
{
    // A focus event for a window not in the table is dropped, so neither field is set here to an
    // unknown id.
    if (!app.windows.contains(m.window))
        return Task::none();
    app.focused_window = m.window;
    app.last_focused_window = m.window;
    return Task::none();
}

Task handle(App& app, msg::WindowUnfocused&& m)
{
    // Compared first because the two events of a switch may come in either order: going from A to
    // B, a late unfocus of A must leave B in place.
    if (app.focused_window == m.window)
        app.focused_window.reset();
    return Task::none();
}

Task handle(App& app, msg::WindowCloseRequested&& m)
{
    // `close_window` does not stop at `closing` itself, since `close_tab` calls it again on a
    // closing window to go on to the next pane; the check has to stand here.
    auto const* window = app.window(m.window);
    // A close under way waits for its answers; asking again changes nothing.
    if (!window || window->closing)
        return Task::none();
    return document::close_window(app, m.window);
}

Task handle(App& app, msg::WindowClosed&& m)
{
    return document::window_closed(app, m.window);
}

Task handle(App& app, msg::ActivateRequested&&)
{
    // The window last focused is raised even when no window has the focus now.
    auto target = app.last_focused_window;
    if (target && !app.windows.contains(*target))
        target.reset();
    // With the remembered window gone, the first in the table's order stands in for it.
    if (!target && !app.windows.empty())
        target = app.windows.begin()->first;
    if (!target)
        return document::open_new_window(app);
    return kit::core::window::restore_and_raise(*target);
}

Task handle(App& app, msg::OpenRequested&& m)
{
    return document::open_requested(app, m.text);
}

Task handle(App& app, msg::MaximizedChanged&& m)
{
    // Flag 0 sets `maximized`, any other value `maximize_hovered`.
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

Task handle(App&, msg::ShowSystemMenu&& m)
{
    return kit::core::window::show_system_menu(m.window);
}

Task handle(App&, msg::Noop&&)
{
    return Task::none();
}

Task handle(App& app, msg::CloseModal&&)
{
    return whats_new::dismiss(app);
}

Task handle(App& app, msg::WindowResized&& m)
{
    if (auto* window = app.window(m.window))
        window->size = { m.width, m.height };
    return Task::none();
}

Task handle(App& app, msg::WindowRescaled&& m)
{
    document::rescale_window(app, m.window, m.scale);
    return Task::none();
}

Task handle(App& app, msg::Tick&& m)
{
    for (auto& [id, window] : app.windows) {
        window.for_each_pane([&](Tab&, PaneId, Pane& pane) { pane.map.tick(m.now); });
        window.sidebar.advance(m.now);
    }
    // This sidebar belongs to the app, not to a window: inside the loop it would advance once per
    // window.
    sidebar::advance(app.shared_sidebar, m.now);
    return graph::tick_graphs(app, m.now);
}

}
