// Opening a document at a place: a node of a map, or a range of a note.

#include "app/state/app.hpp"
#include "app/document/maps.hpp"
#include "app/split/split.hpp"

namespace app::document {

std::optional<PaneAddress> find_map_pane(App const& app, PaneAddress address, Path const& path)
{
    auto found = split::find_pane_showing(app, path);
    if (!found)
        return std::nullopt;
    if (*found == address)
        return found;
    auto const* pane = app.pane(*found);
    return pane && !pane->shows_something_over_map() ? found : std::nullopt;
}

Task open_at(App& app, PaneAddress address, Path const& path, library::DocumentKind kind, library::search::HitLocation place)
{
    // One place waits at a time: a newer open replaces what an older one left.
    app.pending_work.open.reset();
    if (auto const* key = std::get_if<mindmap::NodeKey>(&place); key && kind == library::DocumentKind::Map)
        return document::reveal_node_by_key(app, address, path, *key, RevealZoom::Readable);
    app.pending_work.reveal.reset();
    if (auto const* range = std::get_if<library::search::NoteRange>(&place); range && kind == library::DocumentKind::Note)
        app.pending_work.open = PendingWork::Open { path, address, *range };
    return app.open_path(address, path);
}

}
