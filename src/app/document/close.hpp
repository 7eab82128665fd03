#pragma once

// Closing from the outside in: a window walks its panes and asks about unsaved work one
// pane at a time.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

namespace app {
struct App;
}

namespace app::document {

// Closes the window, asking about unsaved work one pane at a time.
Task close_window(App& app, WindowId window);
// Removes the pane, its tab with its last pane, and closes the window with its last.
Task close_tab(App& app, PaneAddress address);
// Closes what the pane shows, asking first where work would be lost.
Task close_pane_document(App& app, PaneAddress address);

}
