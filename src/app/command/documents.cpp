// The commands on the document a pane shows: new, open, import, save, save-all
// and close, and the queries the executor asks first.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/document/document.hpp"
#include "app/command_palette/update.hpp"
#include "app/base/msg/import_paths.hpp"
#include "app/base/msg/note_save_as_chosen.hpp"
#include "app/base/msg/open_paths.hpp"
#include "app/document/notebook.hpp"
#include "app/split/split.hpp"
#include "app/document/close.hpp"
#include "app/state/palettes.hpp"
#include "app/document/open.hpp"
#include "app/split/window_setup.hpp"
#include "base/paths.hpp"
#include "platform/dialog.hpp"
#include "library/file_names.hpp"
#include "library/new_files.hpp"
#include "note/board/edits.hpp"

#include <functional>

namespace app::command {

namespace {

// The map is what the pane shows: no note, no view, no New Pane, no chooser.
bool shows_own_map(Pane const& pane)
{
    return !pane.note && !pane.view && !pane.new_pane && !pane.chooser;
}

// What the picked paths are for: opened as they are, or imported as new maps.
enum class PickedFor : std::uint8_t {
    Opening,
    Importing,
};

platform::dialog::Answer paths_chosen(std::optional<PaneAddress> target, PickedFor picked_for)
{
    return [target, picked_for](std::optional<Path> path) {
        if (picked_for == PickedFor::Importing)
            return kit::core::AnyMessage(Message(msg::ImportPaths { std::move(path), target }));
        return kit::core::AnyMessage(Message(msg::OpenPaths { std::move(path), target }));
    };
}

}

bool palette_allowed(App const& app, WindowId window)
{
    return !split::is_window_blank(app, window);
}

std::optional<PaneAddress> target_window(App const& app, std::optional<PaneAddress> target)
{
    if (!target || split::is_window_blank(app, target->window))
        return std::nullopt;
    return target;
}

std::optional<Path> focused_path(App const& app, std::optional<PaneAddress> target)
{
    auto const* pane = target ? app.pane(*target) : nullptr;
    if (!pane || pane->view)
        return std::nullopt;
    if (pane->note)
        return pane->note->path;
    return pane->map.path;
}

Task new_file(App& app, std::optional<PaneAddress> target)
{
    if (auto const* pane = target ? app.pane(*target) : nullptr) {
        if (pane->shows_chooser())
            return split::focus_pane_field(app, *target);
        if (pane->map.path || !pane->map.has_unsaved_changes())
            return document::show_chooser(app, *target);
    }
    // An untitled map with changes stays: the start pane gets a window of its own.
    return document::open_new_window(app);
}

Task new_tab(App& app, WindowId window)
{
    auto* w = app.window(window);
    if (!w)
        return Task::none();
    // The chooser lists the library's documents from the start: a refresh builds choosers
    // again only when the library or the recent list change.
    return split::focus_pane_field(app, w->insert_tab(window, Pane::new_start(start_chooser(app))));
}

Task open(App const& app, std::optional<PaneAddress> target)
{
    platform::dialog::Filter documents { "Mind map or Markdown note", { OPEN_EXTENSIONS.begin(), OPEN_EXTENSIONS.end() } };
    return Task::from_node(platform::dialog::pick_file("Open", { std::move(documents) }, document::notebook_for(app, target), paths_chosen(target, PickedFor::Opening)));
}

Task import(App const& app, std::optional<PaneAddress> target, bool markdown)
{
    auto folder = document::notebook_for(app, target);
    if (markdown)
        return Task::from_node(
            platform::dialog::pick_file("Import Markdown Outline as Map", { { "Markdown note", { "md", "markdown" } } }, std::move(folder), paths_chosen(target, PickedFor::Importing)));
    return Task::from_node(platform::dialog::pick_file("Import",
        {
            { "Outline or mind map", { "opml", "mm", "xmind", "md", "markdown" } },
            { "OPML outline", { "opml" } },
            { "FreeMind or Freeplane mind map", { "mm" } },
            { "XMind mind map", { "xmind" } },
            { "Markdown outline", { "md", "markdown" } },
        },
        std::move(folder), paths_chosen(target, PickedFor::Importing)));
}

namespace {

// Starts the save, or, while an earlier save of the document runs, marks it to be
// saved again once that one has ended.
Task save_note(App& app, note::doc::Doc& note)
{
    if (note.saving) {
        app.saving.note_saves_waiting.insert(note.doc_id);
        return Task::none();
    }
    return document::save_note_task(note);
}

// A card or column title being typed on a board is part of what is saved; the typing
// goes on in it.
Task settle_typed_title(Pane& pane, PaneAddress address)
{
    return split::note_stream_task(note::board::settle_title_edit(*pane.note, pane.note.view()), address);
}

Task save_map(App& app, mindmap::editor::MapEditor& map)
{
    if (map.saving) {
        app.saving.map_saves_waiting.insert(map.document_id);
        return Task::none();
    }
    return document::save_map_as(map.save_request(SaveMode::Save, in_a_notebook(app.settings, map.path)), std::nullopt, document::notebook_for(app, std::nullopt));
}

}

Task save(App& app, PaneAddress target, SaveMode mode)
{
    bool const save_as = mode == SaveMode::SaveAs;
    auto* pane = app.pane(target);
    if (!pane)
        return Task::none();
    if (pane->note) {
        auto const note_path = pane->note->path;
        Task typing = settle_typed_title(*pane, target);
        // A draft gets its place from the user before it is written anywhere else.
        if (save_as || library::is_draft(note_path))
            return Task::batch(std::move(typing), Task::from_node(platform::dialog::pick_note_save_path(library::shown_title(note_path), std::nullopt, std::bind_front(library::chosen_on_disk, note_path), [target, note_path](std::optional<Path> chosen) {
                return kit::core::AnyMessage(Message(msg::NoteSaveAsChosen { .after = AfterMove::Reopen, .address = target, .chosen = std::move(chosen), .note_path = note_path }));
            })));
        return Task::batch(std::move(typing), save_note(app, *pane->note));
    }
    if (!shows_own_map(*pane))
        return Task::none();
    if (save_as)
        return document::save_map_as(pane->map.save_request(SaveMode::SaveAs, in_a_notebook(app.settings, pane->map.path)), std::nullopt, document::notebook_for(app, target));
    return save_map(app, pane->map);
}

Task save_all(App& app)
{
    std::vector<Task> saves;
    app.for_each_pane([&](PaneAddress address, Pane& pane) {
        if (pane.note && pane.note->has_unsaved_changes()) {
            saves.push_back(settle_typed_title(pane, address));
            saves.push_back(save_note(app, *pane.note));
        }
        // Untitled maps would need a dialog each: save-all leaves them.
        if (pane.map.path && pane.map.has_unsaved_changes())
            saves.push_back(save_map(app, pane.map));
    });
    for (auto& note : app.saving.kept_notes)
        saves.push_back(save_note(app, note));
    for (auto& kept : app.saving.kept_maps)
        saves.push_back(save_map(app, kept.map));
    return Task::batch(std::move(saves));
}

Task start_waiting_saves(App& app)
{
    if (app.saving.note_saves_waiting.empty() && app.saving.map_saves_waiting.empty())
        return Task::none();
    std::vector<Task> saves;
    std::set<std::uint64_t> held_notes;
    std::set<std::uint64_t> held_maps;
    // A document whose save has ended is saved once more, when it still has changes.
    auto settle_note = [&](note::doc::Doc& note) {
        if (!app.saving.note_saves_waiting.contains(note.doc_id))
            return;
        held_notes.insert(note.doc_id);
        if (note.saving)
            return;
        app.saving.note_saves_waiting.erase(note.doc_id);
        if (note.has_unsaved_changes())
            saves.push_back(document::save_note_task(note));
    };
    auto settle_map = [&](mindmap::editor::MapEditor& map) {
        if (!app.saving.map_saves_waiting.contains(map.document_id))
            return;
        held_maps.insert(map.document_id);
        if (map.saving)
            return;
        app.saving.map_saves_waiting.erase(map.document_id);
        if (map.path && map.has_unsaved_changes())
            saves.push_back(save_map(app, map));
    };
    app.for_each_pane([&](PaneAddress, Pane& pane) {
        if (pane.note)
            settle_note(*pane.note);
        settle_map(pane.map);
    });
    for (auto& note : app.saving.kept_notes)
        settle_note(note);
    for (auto& kept : app.saving.kept_maps)
        settle_map(kept.map);
    // Documents that are gone have nothing left to save.
    std::erase_if(app.saving.note_saves_waiting, [&](std::uint64_t id) { return !held_notes.contains(id); });
    std::erase_if(app.saving.map_saves_waiting, [&](std::uint64_t id) { return !held_maps.contains(id); });
    return Task::batch(std::move(saves));
}

Task close(App& app, PaneAddress target)
{
    auto const* w = app.window(target.window);
    auto const* pane = app.pane(target);
    if (!w || !pane)
        return Task::none();
    // A changed map is asked about even under a note, which would otherwise hide it;
    // a changed draft too, since once put away it has no row to be found by.
    bool const changed_draft = pane->note_has_unsaved_changes() && library::is_draft(pane->note->path);
    if (w->pane_count() > 1 || pane->map.has_unsaved_changes() || pane->shows_chooser() || changed_draft)
        return document::close_pane_document(app, target);
    // The window's last document goes; the window stays open on its start pane.
    return document::show_chooser(app, target);
}

}
