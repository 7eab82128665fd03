// The arms of the pointer over a window's panes, which change the window's own record:
// a click focuses a pane, a drag resizes a split, the pointer lights a pane.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/mouse_released.hpp"
#include "app/base/msg/pane_clicked.hpp"
#include "app/base/msg/pane_hovered.hpp"
#include "app/base/msg/pane_resized.hpp"
#include "app/split/split.hpp"

namespace app {

Task handle(App& app, msg::PaneClicked&& m)
{
    auto* window = app.window(m.address.window);
    if (!window)
        return Task::none();
    auto const before = app.focused_pane(m.address.window);
    window->focus_pane(m.address.tab, m.address.pane);
    if (!before || *before == m.address)
        return Task::none();
    // What the press landed on took the keys, or nothing did and they go to the pane
    // as keys of the map; the pane left behind keeps none.
    return split::keyboard_leaves_pane(app, *before);
}

Task handle(App& app, msg::PaneResized&& m)
{
    if (auto* window = app.window(m.window))
        (void)window->active_tab().grid.resize(kit::core::SplitId { m.split }, m.ratio);
    return Task::none();
}

Task handle(App& app, msg::MouseReleased&& m)
{
    if (auto* window = app.window(m.window))
        window->pressed_tab.reset();
    return Task::none();
}

Task handle(App& app, msg::PaneHovered&& m)
{
    auto* window = app.window(m.window);
    if (!window || window->active_tab().id != m.tab)
        return Task::none();
    auto& hovered = window->hovered_pane;
    if (m.entered)
        hovered = m.pane;
    else if (hovered == m.pane)
        hovered.reset();
    return Task::none();
}

}
