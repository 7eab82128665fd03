#pragma once

// What context menus do in the application: a right press on a map or board opens
// the menu of what it hit, and a chosen entry runs for the target it was opened on.

#include "app/context_menu/model/items.hpp"
#include "app/context_menu/model/target.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <optional>

namespace app {
struct App;
}
namespace app::msg {
struct Pane;
}

namespace app::context_menu {

// A right press of a map canvas or a board: applied, then the menu of what it hit is
// opened. None for every other pane message.
std::optional<Task> open_on_press(App& app, msg::Pane& message);

// Builds the target's entries and opens them in the address's window; the task
// gives the menu the keys.
Task open(App& app, PaneAddress address, ContextMenuTarget target);
// Closes the window's context menu, forgetting its target, or else its New menu;
// the task gives the keys back. None when neither was open.
std::optional<Task> close_window_menu(App& app, WindowId window);

}
