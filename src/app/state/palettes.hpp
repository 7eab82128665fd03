#pragma once

// The palettes built from the state over the library's documents: the window palette's
// document modes and the start panes' document choosers.

#include "app/command_palette/model/model.hpp"

namespace app {

struct App;

// A palette in the mode over the library's documents, as window palettes of the
// document modes and start panes' choosers are built.
command_palette::CommandPalette library_palette(App const& app, command_palette::PaletteMode mode);
// The document chooser of a start pane.
command_palette::CommandPalette start_chooser(App const& app);

}
