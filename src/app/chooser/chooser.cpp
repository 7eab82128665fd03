#include "app/chooser/chooser.hpp"

#include "app/state/app.hpp"

namespace app::chooser {

sidebar::BoardLookup board_lookup(App const& app)
{
    return [&app](Path const& path) { return app.todo_index.is_board(path); };
}

std::vector<Path> unsaved_paths(App const& app)
{
    std::vector<Path> paths(app.saving.unsaved_paths.begin(), app.saving.unsaved_paths.end());
    std::ranges::sort(paths, [](Path const& a, Path const& b) { return base::paths::compare(a, b) < 0; });
    return paths;
}

CommandPalette library_palette(App const& app, PaletteMode mode)
{
    return from_library(app.library ? &*app.library : nullptr, board_lookup(app), app.settings, mode, unsaved_paths(app));
}

CommandPalette start_chooser(App const& app)
{
    return library_palette(app, PaletteMode::of(PaletteMode::Tag::Chooser));
}

}
