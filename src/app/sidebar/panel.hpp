#pragma once

#include "app/pane_address.hpp"
#include "kit/element.hpp"

namespace app {

struct App;

namespace sidebar {

// A window's sidebar as the main window view places it: the search field over the
// sidebar's scrolling column, at the sidebar's width, its messages addressed to the
// window's focused pane.
kit::Element panel(App const& app, WindowId window);

}

}
