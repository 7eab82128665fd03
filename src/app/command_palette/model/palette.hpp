#pragma once

// A window's command palette and a start pane's document chooser are one record.

#include "app/command_palette/model/model.hpp"

namespace app {

using command_palette::CommandPalette;

}
