/*
 * Builds document palettes from the app state, feeding one shared call the library, board lookup,
 * settings and unsaved documents.
 */
#include "app/chooser/chooser.hpp"

#include "app/state/app.hpp"

namespace app::chooser {

sidebar::BoardLookup board_lookup(App const& app)
{
    // The lookup keeps a reference to the app, so it must not outlive it.
    return [&app](Path const& path) { return app.todo_index.is_board(path); };
}

sidebar::UnsavedDocuments unsaved_documents(App const& app)
{
    sidebar::UnsavedDocuments documents;
    for (auto const& [path, kind] : app.saving.unsaved)
        documents.push_back({ path, kind });
    std::ranges::sort(documents, [](auto const& a, auto const& b) { return base::paths::compare(a.path, b.path) < 0; });
    return documents;
}

CommandPalette library_palette(App const& app, PaletteMode mode)
{
    // With no library open, a null pointer goes in its place.
    return from_library(app.library ? &*app.library : nullptr, board_lookup(app), app.settings, mode, unsaved_documents(app));
}

CommandPalette start_chooser(App const& app)
{
    return library_palette(app, PaletteMode::of(PaletteMode::Tag::Chooser));
}

}
