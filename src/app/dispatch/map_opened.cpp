// The arm of a map opened, which marks the notebook's maps that did not read and shows
// the map, or the notebook's documents, in its pane.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/map_opened.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/document/open.hpp"
#include "app/base/report_error.hpp"

namespace app {

namespace {

// A notebook's map that did not read is marked in the sidebar while its file stays
// as it was.
void mark_unreadable(App& app, Path const& path)
{
    if (!app.library)
        return;
    auto const* notebook = indexes::notebook_for_path(app.library->notebooks, path);
    auto const* entry = notebook ? sidebar::find_tree_entry(path, notebook->tree) : nullptr;
    if (entry)
        app.reads.unreadable_maps.insert_or_assign(path, entry->modified);
}

}

Task handle(App& app, msg::MapOpened&& m)
{
    for (auto const& path : m.unreadable)
        mark_unreadable(app, path);
    if (m.result.has_error())
        mark_unreadable(app, m.path);
    else
        app.reads.unreadable_maps.erase(m.path);
    if (m.result.has_error() && m.on_behalf) {
        // No map of the notebook reads: the pane offers the documents instead, and a
        // broken file is reported when the user opens it.
        auto const* pane = app.pane(m.address);
        if (!pane || pane->map.path || pane->map.has_unsaved_changes())
            return Task::none();
        return document::show_chooser(app, m.address);
    }
    if (m.result.has_error()) {
        // The error names its file, as the user may have handed several over.
        auto report = report_not_opened(m.result.error());
        return Task::batch(std::move(report), document::close_pane_if_marked(app, m.address));
    }
    return document::map_loaded(app, m.address, std::move(m.result).value());
}

}
