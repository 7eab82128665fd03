/*
 * Gathers the library, board lookup, settings and unsaved documents that a document palette is
 * built from.
 */
#include "app/state/palettes.hpp"

#include "app/state/app.hpp"

namespace app {

using command_palette::CommandPalette;
using command_palette::PaletteMode;

command_palette::CommandPalette library_palette(App const& app, PaletteMode mode)
{
    // The library is null until the notebooks are first loaded.
    return command_palette::from_library(app.library ? &*app.library : nullptr, indexes::board_lookup(app.todo_index), app.settings, mode, app.saving.unsaved_documents());
}

command_palette::CommandPalette start_chooser(App const& app)
{
    return library_palette(app, PaletteMode::of(PaletteMode::Tag::Chooser));
}

}
