#pragma once

// The sidebar's messages for a window, and what the application derives for the
// sidebar after every message.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "app/sidebar/model/message.hpp"

#include <chrono>

namespace app {
struct App;
}

namespace app::dispatch {

// A message of a window's sidebar, from the pane it addresses.
Task update_window_sidebar(App& app, PaneAddress address, sidebar::SidebarMessage message);
// What the sidebar derives from the rest after every message.
void refresh_sidebar(App& app, std::chrono::steady_clock::time_point now);

}
