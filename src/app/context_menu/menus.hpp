#pragma once

// What context menus do in the application: a right press on a map or board opens
// the menu of what it hit, and a chosen entry runs for the target it was opened on.

#include "app/context_menu/model/items.hpp"
#include "app/base/message.hpp"

#include <optional>

namespace app {

struct App;
namespace msg {
struct Pane;
}

// A right press of a map canvas or a board: applied, then the menu of what it hit is
// opened. None for every other pane message.
std::optional<Task> context_menu_press(App& app, msg::Pane& message);

}
