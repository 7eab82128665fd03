#include "app/document/open.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/state/app.hpp"
#include "base/paths.hpp"
#include "storage/storage.hpp"

#include <vector>

namespace app {

namespace {

// The paths of the documents that are open or kept: the few a second name could
// reach, so that the file is one document whatever name it was opened by.
std::vector<Path> open_documents(App const& app)
{
    std::vector<Path> paths;
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        if (pane.note)
            paths.push_back(pane.note->path);
        if (pane.map.path)
            paths.push_back(*pane.map.path);
    });
    for (auto const& note : app.saving.kept_notes)
        paths.push_back(note.path);
    for (auto const& map : app.saving.kept_maps)
        if (map.map.path)
            paths.push_back(*map.map.path);
    return paths;
}

// A link's last name followed to the file it names, its folders left as they are, so
// the file is named as the notebook lists it before the notebook is read. A link to
// nothing stays itself, so what cannot be opened is the name the user gave.
Path followed_link(Path path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return path;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
        auto target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = base::paths::normal(target.is_absolute() ? target : path.parent_path() / target);
    }
    return path;
}

}

Path document::opened_name(App const& app, Path const& path)
{
    auto const open = open_documents(app);
    for (auto const& name : open)
        if (base::paths::same(name, path))
            return path;
    // Identities are read now, not taken from the tree: a save gives the file a new one.
    auto const info = storage::metadata(path);
    if (info && !info->is_folder && info->id != storage::Metadata::Id {})
        for (auto const& name : open)
            if (auto const other = storage::metadata(name); other && other->id == info->id)
                return name;
    if (!app.library)
        return followed_link(path);
    auto const& notebooks = app.library->notebooks;
    if (auto own = sidebar::own_name(notebooks, path); own != path)
        return own;
    if (auto const* notebook = indexes::notebook_for_path(notebooks, path); notebook && sidebar::find_tree_entry(path, notebook->tree))
        return path;
    return followed_link(path);
}

}
