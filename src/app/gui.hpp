#pragma once

#include "platform/cli.hpp"

namespace app {

// Starts the windows and runs until the last one closes.
platform::cli::ModeResult run_gui(platform::cli::Args args);

}
