/*
 * Decides which notebook a document belongs to, and wraps an outline import as a task whose end
 * comes back as a message. The choice reads the settings and the addressed pane and changes
 * neither. The import does not make that choice: its caller passes the notebook in.
 */
#include "app/document/notebook.hpp"

#include "app/base/msg/imported.hpp"
#include "app/state/app.hpp"
#include "base/paths.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <memory>

namespace app {

bool document::is_listed(settings::Settings const& settings, Path const& folder)
{
    return std::any_of(settings.notebooks.begin(), settings.notebooks.end(), [&](auto const& n) { return base::paths::same(n.path, folder); });
}

// Empty only when no notebooks are set. With notebooks /a and /a/b, a note /a/b/c.md gives /a/b in
// whichever order they are listed.
std::optional<Path> document::notebook_for(App const& app, std::optional<PaneAddress> address)
{
    auto const& settings = app.settings;
    auto const* shown = address ? app.pane(*address) : nullptr;
    std::optional<Path> document;
    if (shown && shown->note)
        document = shown->note->path;
    else if (shown)
        document = shown->map.path;
    // An untitled map has no path, so it falls through to the current notebook.
    if (document) {
        // The deepest notebook holding the document, the later one on equal depth.
        settings::Notebook const* found = nullptr;
        for (auto const& notebook : settings.notebooks) {
            if (base::paths::starts_with(*document, notebook.path) && (!found || base::paths::depth(notebook.path) >= base::paths::depth(found->path)))
                found = &notebook;
        }
        if (found)
            return found->path;
    }
    if (settings.notebooks.empty())
        return std::nullopt;
    // A current notebook no longer in the list is passed over for the first one listed.
    if (settings.notebook && is_listed(settings, *settings.notebook))
        return settings.notebook;
    return settings.notebooks.front().path;
}

Message document::imported_message(import_::Imported imported, std::optional<PaneAddress> into, ImportOpens opens)
{
    return Message(msg::Imported { std::make_shared<ImportOutcome>(ImportOutcome { std::move(imported.result) }), std::move(imported.name), into, opens });
}

Task document::import_path(Path path, import_::ImportFormat format, std::optional<Path> notebook, std::optional<PaneAddress> into, ImportOpens opens)
{
    // Taken before the path is moved from below.
    auto name = path.has_filename() ? unicode::from_utf8_lossy(path.filename().string()) : std::string();
    return import_::import_file(name, std::move(path), std::move(notebook), format).map([into, opens](import_::Imported imported) {
        return imported_message(std::move(imported), into, opens);
    });
}

}
