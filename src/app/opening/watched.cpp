/*
 * Works out which folders need a watcher and turns watcher batches into application messages.
 * watch_subscriptions builds the list from the settings and the open tabs, with
 * open_document_folders supplying the folders of documents that no notebook covers. Symbolic links
 * are followed in both directions: the target's folder is watched as well, and
 * with_linked_documents translates a changed target back to the link that is open.
 */
#include "app/opening/watched.hpp"

#include "app/state/app.hpp"
#include "app/base/msg/config_folder_changed.hpp"
#include "app/base/msg/notebook_files_changed.hpp"
#include "app/base/msg/open_files_changed.hpp"
#include "library/watch.hpp"
#include "settings/settings.hpp"

namespace app::opening {

namespace {

using library::watch::WatchMode;

WatchBatch to_batch(library::watch::WatchBatch batch)
{
    return WatchBatch { std::move(batch.root), std::move(batch.paths) };
}

}

std::vector<Path> watched_paths(Tab const& tab)
{
    std::vector<Path> paths;
    for (auto const& [id, pane] : tab.grid.panes()) {
        if (pane.note)
            paths.push_back(pane.note->path);
        if (pane.map.path)
            paths.push_back(*pane.map.path);
    }
    return paths;
}

std::optional<Path> watched_folder(settings::Settings const& settings, Path const& document)
{
    // With a notebook at /notes, /notes/a/b.md gives none while /tmp/x.md goes on to give /tmp.
    for (auto const& notebook : settings.notebooks)
        if (settings::path_starts_with(document, notebook.path))
            return std::nullopt;
    // A bare file name has no parent, and the root directory is its own parent.
    if (!document.has_parent_path() || document.parent_path() == document)
        return std::nullopt;
    return document.parent_path();
}

std::optional<Path> link_target(Path const& document)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(document, error))
        return std::nullopt;
    // canonical resolves the whole chain of links and reports an error when the final file is
    // missing, so a dangling link gives none.
    auto target = std::filesystem::canonical(document, error);
    if (error)
        return std::nullopt;
    return target;
}

std::set<Path> open_document_folders(App const& app)
{
    std::set<Path> folders;
    for (auto const& [id, window] : app.windows)
        for (auto const& tab : window.tabs)
            for (auto const& path : watched_paths(tab)) {
                // The link and its target are judged separately: a link inside a notebook that
                // names /data/x.md adds nothing for itself but still adds /data.
                if (auto folder = watched_folder(app.settings, path))
                    folders.insert(std::move(*folder));
                // An edit of the file the link names touches nothing beside the link.
                if (auto target = link_target(path))
                    if (auto folder = watched_folder(app.settings, *target))
                        folders.insert(std::move(*folder));
            }
    return folders;
}

std::vector<Path> with_linked_documents(App const& app, std::vector<Path> changed)
{
    std::vector<Path> linked;
    // Captures the list by reference, so the list has to stay unextended until the loops below are
    // done; links are then matched only against the paths that came in.
    auto is_changed = [&](Path const& path) { return std::ranges::any_of(changed, [&](Path const& c) { return settings::same_path(c, path); }); };
    for (auto const& [id, window] : app.windows)
        for (auto const& tab : window.tabs)
            for (auto const& path : watched_paths(tab))
                if (auto target = link_target(path); target && is_changed(*target) && !is_changed(path))
                    linked.push_back(path);
    changed.insert(changed.end(), std::make_move_iterator(linked.begin()), std::make_move_iterator(linked.end()));
    return changed;
}

std::vector<kit::core::Subscription<Message>> watch_subscriptions(App const& app)
{
    std::vector<kit::core::Subscription<Message>> subs;
    for (auto const& notebook : app.settings.notebooks)
        subs.push_back(library::watch::watch(notebook.path, WatchMode::Recursive).map([](library::watch::WatchBatch batch) {
            return Message(msg::NotebookFilesChanged { to_batch(std::move(batch)) });
        }));
    // Single mode is enough here, as only the documents' own folders matter and not what lies
    // below them. The separate message type keeps these batches apart from those of the notebooks.
    for (auto const& folder : open_document_folders(app))
        subs.push_back(library::watch::watch(folder, WatchMode::Single).map([](library::watch::WatchBatch batch) {
            return Message(msg::OpenFilesChanged { to_batch(std::move(batch)) });
        }));
    if (app.config_dir)
        subs.push_back(library::watch::watch(*app.config_dir, WatchMode::Recursive).map([](library::watch::WatchBatch batch) {
            return Message(msg::ConfigFolderChanged { to_batch(std::move(batch)) });
        }));
    return subs;
}

}
