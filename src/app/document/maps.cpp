#include "app/document/maps.hpp"

#include "app/document/document.hpp"
#include "app/base/msg/note_links_updated.hpp"
#include "app/document/notebook.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/split/split.hpp"
#include "app/document/open.hpp"
#include "app/indexes/library_model.hpp"
#include "base/paths.hpp"
#include "library/link_keys.hpp"
#include "library/link_rewrites.hpp"
#include "library/linked_note.hpp"
#include "note/relative_links.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace app::document {

using mindmap::Map;
using mindmap::NodeKey;
namespace editor = mindmap::editor;

namespace {

using app::Path;

std::vector<std::vector<library::TreeEntry> const*> notebook_trees(app::App const& app)
{
    std::vector<std::vector<library::TreeEntry> const*> trees;
    for (auto const& notebook : app.library->notebooks)
        trees.push_back(&notebook->tree);
    return trees;
}

// Whether opening the link from `from` reaches `target`: from a map, among notes only.
bool resolves_to(std::vector<std::vector<library::TreeEntry> const*> const& trees, std::optional<Path> const& from,
    std::string const& link, Path const& target, library::LinkTargets targets = library::LinkTargets::NotesOnly)
{
    auto const* file = library::resolve_note_link(trees, from, link, targets);
    return file && base::paths::same(file->path, target);
}

// One undo step when a link changed; nothing recorded otherwise.
void rename_links(app::Pane& pane, std::string const& old_stem, std::string const& new_stem)
{
    auto& editor = pane.map;
    editor.commit_rename();
    editor.begin_change();
    if (!editor.map.rename_note_links(old_stem, new_stem)) {
        editor.discard_change();
        return;
    }
    editor.record_change();
    editor.lay_out();
}

app::Task links_rewritten(kit::core::Task<library::RewriteResult> task)
{
    return std::move(task).map([](library::RewriteResult result) -> app::Message { return app::msg::NoteLinksUpdated { std::move(result) }; });
}

// The notes of the notebook the entry moved in, where each lies now and where it
// was read from, for their relative links.
std::vector<library::MovedNote> notes_after_move(app::App const& app, Path const& old_path, Path const& new_path)
{
    std::vector<library::MovedNote> notes;
    auto const* notebook = app::indexes::notebook_for_path(app.library->notebooks, old_path);
    if (!notebook)
        return notes;
    std::vector<library::TreeEntry::File const*> files;
    library::collect_files(notebook->tree, files);
    note::relative_links::Move const move { old_path, new_path };
    for (auto const* file : files)
        if (file->kind == library::DocumentKind::Note)
            notes.push_back({ note::relative_links::follow(file->path, move), file->path.parent_path() });
    return notes;
}

// Where a note moved to another folder is named from its notebook, and whether a bare
// link that reached it would reach another note of its name once it is gone.
std::optional<note::wiki::MovedTo> moved_to(app::App const& app, Path const& old_path, Path const& new_path)
{
    auto const* notebook = app::indexes::notebook_for_path(app.library->notebooks, new_path);
    if (!notebook)
        return std::nullopt;
    Path const folder = new_path.parent_path().lexically_relative(notebook->folder);
    note::wiki::MovedTo moved;
    if (!folder.empty() && folder != ".")
        moved.target = unicode::from_utf8_lossy(folder.generic_string()) + "/";
    moved.target += new_path.stem().string();
    auto const name = unicode::to_lower(old_path.stem().string());
    for (auto const& other : app.library->notebooks) {
        std::vector<library::TreeEntry::File const*> files;
        library::collect_files(other->tree, files);
        moved.bare_links = moved.bare_links || std::ranges::any_of(files, [&](auto const* file) {
            return file->kind == library::DocumentKind::Note && unicode::to_lower(file->path.stem().string()) == name
                && !base::paths::same(file->path, old_path) && !base::paths::same(file->path, new_path);
        });
    }
    return moved;
}

}

app::Task reveal_node_by_key(app::App& app, app::PaneAddress address, Path const& path, NodeKey key, app::RevealZoom zoom)
{
    if (auto shown = app::document::find_map_pane(app, address, path)) {
        auto open = app.open_path(address, path);
        if (auto* pane = app.pane(*shown))
            pane->select_and_reveal_node(key);
        return open;
    }
    // Stored before the open: a kept map is put into the pane at once, and takes the
    // reveal as it is installed.
    app.pending_work.reveal = PendingWork::Reveal { path, address, key, zoom };
    return app.open_path(address, path);
}

app::Task on_note_moved(app::App& app, Path const& old_path, Path const& new_path)
{
    std::vector<app::Task> tasks;
    auto const old_stem = old_path.stem().string();
    auto const new_stem = new_path.stem().string();
    bool const renamed = old_stem != new_stem;
    // Moved to another folder, the note is named by it in the links that name a folder.
    bool const refoldered = !base::paths::same(old_path.parent_path(), new_path.parent_path());
    if (old_path.extension() == ".md" && app.library && (renamed || refoldered)) {
        auto const trees = notebook_trees(app);
        auto const moved = refoldered ? moved_to(app, old_path, new_path) : std::nullopt;
        std::vector<Path> changed_in_memory;
        // A map's note links are names alone: only a new name changes them.
        auto follow = [&](app::Pane& pane) {
            if (!renamed || !pane.map.path || !resolves_to(trees, pane.map.path, old_stem, old_path))
                return;
            rename_links(pane, old_stem, new_stem);
            changed_in_memory.push_back(*pane.map.path);
        };
        app.for_each_pane([&](app::PaneAddress, app::Pane& pane) { follow(pane); });
        // Kept maps too: their next save would otherwise hold the old links.
        for (auto& kept : app.saving.kept_maps)
            follow(kept);
        auto const name = unicode::to_lower(old_stem);
        for (auto const& [file, scan] : app.todo_index.files) {
            if (std::ranges::any_of(changed_in_memory, [&](Path const& p) { return base::paths::same(p, file); }))
                continue;
            // The links of the file that opened the moved note, as opening them would
            // have: a note's among all files, a map node's among notes.
            bool const is_note = file.extension() == ".md";
            std::vector<std::string> keys;
            for (auto const& key : scan.link_names)
                if (library::link_keys::name(key) == name && resolves_to(trees, file, key, old_path, is_note ? library::LinkTargets::AnyDocument : library::LinkTargets::NotesOnly))
                    keys.push_back(key);
            if (keys.empty())
                continue;
            // The moved note's links to itself are in its new file.
            if (is_note)
                tasks.push_back(links_rewritten(library::rewrite_links_task(base::paths::same(file, old_path) ? new_path : file, old_stem, new_stem,
                    old_path.parent_path(), std::move(keys), moved)));
            else if (renamed)
                tasks.push_back(links_rewritten(library::update_map_file(file, old_stem, new_stem)));
        }
    }
    // Markdown links name files by path, so they follow any move, also one that kept the name.
    if (app.library && !base::paths::same(old_path, new_path))
        if (auto notes = notes_after_move(app, old_path, new_path); !notes.empty())
            tasks.push_back(links_rewritten(library::follow_relative_links(std::move(notes), { old_path, new_path })));
    // The open documents, favourites and recent entries follow the file, whatever it is.
    tasks.push_back(app.follow_moved_path(old_path, new_path));
    tasks.push_back(app.load_notebooks());
    return app::Task::batch(std::move(tasks));
}

app::Task open_map_in_new_window(app::App& app, app::Pane loaded)
{
    auto const path = *loaded.map.path;
    if (auto shown = document::detach_document(app, path))
        return split::focus_pane(app, *shown);
    auto kept = std::ranges::find_if(app.saving.kept_maps, [&](app::Pane const& pane) { return pane.map.path && base::paths::same(*pane.map.path, path); });
    if (kept != app.saving.kept_maps.end()) {
        loaded = std::move(*kept);
        app.saving.kept_maps.erase(kept);
    }
    return app.open_window(std::move(loaded), app::WindowPlacement::System).second;
}

}

namespace app::document {

app::Task start_rename_in_tab(app::App& app, app::PaneAddress address)
{
    auto* pane = app.pane(address);
    if (!pane)
        return app::Task::none();
    return app::split::pane_stream_task(pane->map.start_rename(pane->map.map.main_topic(), mindmap::editor::RenameOf::Existing), address);
}

app::Task save_new_map_task(app::App& app, app::PaneAddress address, std::optional<app::Path> folder)
{
    if (!folder)
        folder = document::notebook_for(app, address);
    auto* pane = app.pane(address);
    if (!folder || !pane)
        return app::Task::none();
    auto& editor = pane->map;
    editor.saving = true;
    // Built here rather than by `save_request`, which would end the rename just started.
    mindmap::editor::SaveRequest request { .known = std::nullopt, .map = editor.map, .name = pane->map_name(app.settings), .path = std::nullopt,
        .document_id = editor.document_id, .revision = editor.revision, .in_notebook = false, .rename_to_title = false };
    return app::document::save_map_task(std::move(request), std::move(*folder));
}

void open_tab_centred(app::Pane& pane, Map map, std::optional<app::Path> path, std::optional<editor::FileStamp> known)
{
    auto const viewport = pane.viewport;
    auto const scale = pane.scale;
    pane = app::Pane::of_map(std::move(map), std::move(path), known);
    pane.viewport = viewport;
    pane.scale = scale;
    fit_to_pane(pane);
}

void fit_to_pane(app::Pane& pane)
{
    auto& camera = pane.map.camera;
    camera.viewport_width = pane.viewport.width;
    camera.viewport_height = pane.viewport.height;
    // Without a viewport the first resize of the canvas places the camera.
    if (auto fit = pane.map.zoom_to_fit()) {
        camera.x = fit->x;
        camera.y = fit->y;
        camera.zoom = fit->zoom;
        camera.glide.reset();
    }
}

app::Task new_map(app::App& app, std::optional<app::PaneAddress> address, std::optional<app::Path> folder)
{
    if (!folder)
        folder = document::notebook_for(app, address);
    auto* pane = address ? app.pane(*address) : nullptr;
    app::PaneAddress target {};
    app::Task open;
    if (pane && !(pane->map.path == std::nullopt && pane->map.has_unsaved_changes())) {
        target = *address;
        document::reset_pane(app, target);
        open_tab_centred(*app.pane(target), Map::from_main_topic("Start"), std::nullopt, std::nullopt);
        if (app.pending_work.note_panel && app.pending_work.note_panel->first == target)
            app.pending_work.note_panel.reset();
    } else {
        // Untitled work in the pane stays where it is.
        std::tie(target, open) = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    }
    auto save = save_new_map_task(app, target, std::move(folder));
    return app::Task::batch(std::move(open), std::move(save), start_rename_in_tab(app, target));
}

}
