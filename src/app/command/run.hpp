#pragma once

// Application commands run in the executor with an optional target pane; everything
// else addressed to a pane's content goes through the pane runner (app/split/split.hpp)
// to the note shown in the pane or to its map.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "app/context_menu/model/items.hpp"
#include "command/command.hpp"

#include <optional>

namespace app {

struct App;

namespace command {

// Runs one application command; a command that is not one gives no task.
Task run(App& app, std::optional<PaneAddress> target, ::command::Command command);
// Flips a boolean setting, the one road of its command and of its Settings switch, and
// saves it with what follows from it: the sidebar slides, the app icon is drawn again,
// the reminders are taken up or left.
Task flip_setting(App& app, bool settings::Settings::*flag);
// Carries a context menu's entry out for the stored target, which it takes; without
// one, nothing.
Task run_menu_action(App& app, context_menu::ContextMenuAction action);

}

}
