#pragma once

// What the application core runs of a command itself until the command executor
// lands: the notebook folder dialogs, saving, a new tab and quitting; pane commands
// reach no document yet.

#include "app/command.hpp"
#include "app/message.hpp"
#include "app/pane_address.hpp"

#include <optional>

namespace app {

struct App;

Task run_app_command(App& app, std::optional<PaneAddress> target, command::Command command);
Task run_pane_command(App& app, PaneAddress target, command::Command command);

}
