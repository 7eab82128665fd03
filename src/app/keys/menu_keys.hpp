#pragma once

// The keys of the window's open context menu or New menu: Up, Down, Home and End light
// its rows in turn, past dividers and greyed-out rows, and Enter chooses the lit row.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "kit/core/event.hpp"

#include <optional>

namespace app {

struct App;

namespace keys {

// None while the window shows no menu; while one is open it takes every key it is
// given, doing nothing with the others.
std::optional<Task> menu_key(App& app, PaneAddress address, kit::core::keyboard::Key const& key);

}

}
