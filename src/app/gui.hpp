#pragma once

#include "platform/cli.hpp"

namespace app {

// Starts the windows and runs until the last one closes.
cli::ModeResult run_gui(cli::Args args);

}
