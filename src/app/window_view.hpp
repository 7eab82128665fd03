#pragma once

// The whole main view of one window: its title row, tabs, panes, sidebar, menus and palette.

#include "app/base/pane_address.hpp"
#include "kit/element.hpp"

namespace app {

struct App;
struct Window;

kit::Element window_view(App const& app, Window const& window, WindowId id);

}
