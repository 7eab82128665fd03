#pragma once

// The sidebar of every window: how the window view places it, and its slide and folds.

#include "app/sidebar/model/state.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "kit/element.hpp"

#include <chrono>

namespace app {

struct App;

namespace sidebar {

// A window's sidebar as the main window view places it: the search field over the
// sidebar's scrolling column, at the sidebar's width, its messages addressed to the
// window's focused pane.
kit::Element panel(App const& app, WindowId window);
// The row the sidebar lights as hovered: while a context menu is open on one of its
// entries, that entry, whatever the list moves under the pointer meanwhile.
std::optional<HoveredRow> lit_row(App const& app, WindowId window);
// Stacked over the whole window beside a shown sidebar: the handle on the sidebar's
// edge that a press starts resizing and a double click resets, or, while the edge is
// dragged, a layer that follows the pointer until the button goes up or it leaves.
kit::Element resize_layer(App const& app, WindowId window);

// Shows or hides the sidebar, sliding from where it stands now.
Task toggle(App& app, std::chrono::steady_clock::time_point now);
// Whether a fold, the Recent list or the sidebar itself moves in any window, so
// animation frames are wanted.
bool animates_anywhere(App const& app);

}

}
