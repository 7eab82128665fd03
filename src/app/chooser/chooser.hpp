#pragma once

// The palettes built from the state over the library's documents: the window palette's
// document modes and the start panes' document choosers.

#include "app/command_palette/model/entries.hpp"
#include "app/command_palette/model/model.hpp"

#include <functional>

namespace app {
struct App;
}

namespace app::chooser {

using command_palette::CommandPalette;
using command_palette::PaletteMode;

// A note is known as a board when its last scan found its front matter asking for one.
sidebar::BoardLookup board_lookup(App const& app);
// The documents with unsaved changes, shown in a pane or kept, with their kinds, in
// path order: what keeps a row in Recent, and what that row shows it as.
sidebar::UnsavedDocuments unsaved_documents(App const& app);

// A palette in the mode over the library's documents, as window palettes of the
// document modes and start panes' choosers are built.
CommandPalette library_palette(App const& app, PaletteMode mode);
// The document chooser of a start pane.
CommandPalette start_chooser(App const& app);

}
