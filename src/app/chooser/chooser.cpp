#include "app/chooser/chooser.hpp"

#include "app/state/app.hpp"

namespace app::chooser {

sidebar::BoardLookup board_lookup(App const& app)
{
    return [&app](Path const& path) { return app.todo_index.is_board(path); };
}

std::function<bool(Path const&)> unsaved_lookup(App const& app)
{
    return [&app](Path const& path) { return app.saving.is_unsaved(path); };
}

CommandPalette library_palette(App const& app, PaletteMode mode)
{
    return from_library(app.library ? &*app.library : nullptr, board_lookup(app), app.settings, mode, unsaved_lookup(app));
}

CommandPalette start_chooser(App const& app)
{
    return library_palette(app, PaletteMode::of(PaletteMode::Tag::Chooser));
}

}
