// Opening documents in panes: the one road every open takes, the answers of the load
// tasks, and what a loaded note or map does to the pane that waited for it.

#include "app/state/app.hpp"
#include "app/document/maps.hpp"
#include "app/document/document.hpp"
#include "app/base/msg/map_loaded_for_new_window.hpp"
#include "app/base/msg/map_opened.hpp"
#include "app/base/msg/note_opened.hpp"
#include "app/split/split.hpp"
#include "app/document/close.hpp"
#include "app/document/open.hpp"
#include "app/document/keep.hpp"
#include "library/documents.hpp"
#include "library/new_files.hpp"
#include "library/tree.hpp"
#include "note/board/edits.hpp"
#include "note/doc/replace.hpp"
#include "note/edit/apply.hpp"
#include "storage/temp_files.hpp"

namespace app {

namespace {

// The pane's pending todo, when it waits for this note in this pane: the caret goes
// to the end of that todo.
void take_pending_todo(App& app, PaneAddress address, PaneNote& shown)
{
    auto& note = *shown;
    auto const& pending = app.pending_work.todo;
    if (!pending || pending->address != address || !base::paths::same(pending->path, note.path))
        return;
    std::size_t wanted = pending->index;
    app.pending_work.todo.reset();
    std::size_t seen = 0;
    auto const& blocks = note.model.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i]->kind.is(note::doc::BlockKind::Tag::Todo))
            continue;
        if (seen++ == wanted) {
            note.set_selection(shown.view(), note::doc::DocSelection::at({ i, blocks[i]->text.size() }));
            return;
        }
    }
}

using settings::same_path;

}

MapResult document::read_map_file(Path const& path)
{
    auto loaded = library::load_map(path);
    if (!loaded)
        return base::Err { loaded.error().about(path) };
    auto& value = loaded.value();
    return LoadedMap { path, std::make_shared<mindmap::Map const>(std::move(value.map)), value.hash };
}

NoteResult document::read_note_file(Path const& path)
{
    auto read = library::read_text(path);
    if (!read)
        return base::Err { mindmap::MapFileError::access(std::move(read).error()).about(path) };
    auto& value = read.value();
    std::optional<std::filesystem::file_time_type> modified;
    if (value.modified)
        modified = std::chrono::file_clock::from_sys(*value.modified);
    return LoadedNote { path, std::move(value.text), modified };
}

MapResult document::open_map_file(Path const& path)
{
    storage::remove_stale_temp_files(path.parent_path());
    return read_map_file(path);
}

NoteResult document::open_note_file(Path const& path)
{
    storage::remove_stale_temp_files(path.parent_path());
    return read_note_file(path);
}

Task document::map_load_task(PaneAddress address, Path path)
{
    return Task::perform([address, path = std::move(path)]() -> Message {
        return msg::MapOpened { address, document::open_map_file(path), path };
    });
}

Task document::map_for_new_window_task(Path path)
{
    return Task::perform([path = std::move(path)]() -> Message { return msg::MapLoadedForNewWindow { document::open_map_file(path) }; });
}

Task document::first_readable_map_task(PaneAddress address, std::vector<Path> candidates)
{
    return Task::perform([address, candidates = std::move(candidates)]() -> Message {
        msg::MapOpened answer { .address = address, .result = document::open_map_file(candidates.front()), .path = candidates.front(), .on_behalf = true };
        for (std::size_t i = 1; answer.result.has_error() && i < candidates.size(); ++i) {
            answer.unreadable.push_back(std::move(answer.path));
            answer.result = document::open_map_file(candidates[i]);
            answer.path = candidates[i];
        }
        return answer;
    });
}

namespace {

Task note_load_task(PaneAddress address, Path path)
{
    return Task::perform([address, path = std::move(path)]() -> Message {
        return msg::NoteOpened { address, document::open_note_file(path), path };
    });
}

// Takes the entry out by moving the last one into its place.
template<typename T>
T take_swapped(std::vector<T>& list, std::size_t index)
{
    T taken = std::move(list[index]);
    if (index + 1 != list.size())
        list[index] = std::move(list.back());
    list.pop_back();
    return taken;
}

std::optional<std::size_t> kept_note_index(App const& app, Path const& path)
{
    for (std::size_t i = 0; i < app.saving.kept_notes.size(); ++i)
        if (same_path(app.saving.kept_notes[i].path, path))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> kept_map_index(App const& app, Path const& path)
{
    for (std::size_t i = 0; i < app.saving.kept_maps.size(); ++i)
        if (app.saving.kept_maps[i].map.path && same_path(*app.saving.kept_maps[i].map.path, path))
            return i;
    return std::nullopt;
}

// A place found by a search or a tag waiting for this note in this pane, to be
// selected when its text is still there (else where the text is found first).
std::optional<library::search::NoteRange> take_pending_open(App& app, PaneAddress address, Path const& path)
{
    auto const& pending = app.pending_work.open;
    if (!pending || pending->address != address || !same_path(pending->path, path))
        return std::nullopt;
    auto place = std::move(pending->place);
    app.pending_work.open.reset();
    if (!place.matched)
        return std::nullopt;
    return place;
}

}

namespace document {

// Every note that shows in a pane holds the keyboard, as an editor does with a file it
// opens: the page, or the Markdown source editor. A board takes its keys through the
// window, so no field of that window (the chooser's it was picked in) keeps them.
note::doc::DocTask take_keyboard(PaneNote& shown, WindowId window)
{
    auto& note = *shown;
    auto& view = shown.view();
    if (note.is_board_note())
        return note::doc::DocTask(kit::core::unfocus(window));
    if (note.mode.is_source())
        return kit::core::focus(view.source_id);
    return note.focus(view).chain(note.scroll_to_caret(view));
}

}

namespace {

// A board just made takes typing as its first card: a card added to its first column,
// below the board's heading, with its title open. Until a title is typed and
// committed the card is no part of the board's text, so the board reads as its file.
note::doc::DocTask first_card_waits(PaneNote& shown, WindowId window)
{
    auto& note = *shown;
    if (note.board->columns.empty())
        return document::take_keyboard(shown, window);
    bool const was_saved = !note.has_unsaved_changes();
    using note::board::BoardAction;
    auto open = note::board::apply_action(note, shown.view(), BoardAction::of(BoardAction::Kind::AddCard, note.board->columns.front().id));
    if (was_saved)
        note.mark_saved();
    return open;
}

// A note just made takes typing at its end; after a heading, in a new block below it.
note::doc::DocTask caret_at_end(PaneNote& shown, WindowId window)
{
    auto& note = *shown;
    if (note.board)
        return first_card_waits(shown, window);
    if (note.is_board_note() || note.mode.is_source())
        return document::take_keyboard(shown, window);
    auto const last = note.model.blocks.size() - 1;
    note.set_selection(shown.view(), note::doc::DocSelection::at({ last, note.model.blocks[last]->text.size() }));
    note::doc::DocTask enter;
    if (note.model.blocks[last]->kind.is(note::doc::BlockKind::Tag::Heading)) {
        bool const was_saved = !note.has_unsaved_changes();
        enter = note::edit::apply(note, shown.view(), note::edit::EditAction::of(note::edit::EditAction::Kind::Enter));
        // The empty block waits for typing; it is not a change of the note.
        if (was_saved)
            note.mark_saved();
    }
    return std::move(enter).chain(document::take_keyboard(shown, window));
}

bool take_pending(std::optional<std::pair<PaneAddress, Path>>& pending, PaneAddress address, Path const& path)
{
    if (!pending || pending->first != address || !same_path(pending->second, path))
        return false;
    pending.reset();
    return true;
}


}

Task document::recent_and_save(App& app, Path const& path)
{
    if (library::is_draft(path))
        return Task::none();
    app.settings.add_recent(path);
    return app.save_settings();
}

std::optional<Pane> document::take_kept_map(App& app, Path const& path)
{
    auto kept = kept_map_index(app, path);
    if (!kept)
        return std::nullopt;
    return take_swapped(app.saving.kept_maps, *kept);
}

Task App::open_path(PaneAddress address, Path path)
{
    path = document::opened_name(*this, path);
    // A kept note opens as the note it is, whatever its path names now (a folder, a
    // name that reads as a map's): its text is there only.
    if (auto kept = kept_note_index(*this, path))
        return document::show_loaded_note(*this, address, take_swapped(saving.kept_notes, *kept));
    if (library::kind_by_name(path) == library::DocumentKind::Note) {
        // The note this pane shows is read again, into the same document; one that
        // another pane shows is that pane's document, shown here too.
        auto const* target = pane(address);
        bool const here = target && target->note && same_path(target->note->path, path);
        if (auto shown = here ? std::nullopt : split::find_pane_showing_note(*this, path))
            return document::share_note(*this, address, *shown);
        return note_load_task(address, std::move(path));
    }
    if (auto showing = split::find_pane_showing(*this, path); showing && *showing == address) {
        document::show_pane_map(*this, address);
        return Task::none();
    }
    if (auto plain = document::detach_document(*this, path); plain && *plain != address)
        return Task::batch(document::close_pane_if_marked(*this, address), split::focus_pane(*this, *plain));
    if (auto kept = kept_map_index(*this, path))
        return document::install_map(*this, address, take_swapped(saving.kept_maps, *kept));
    return document::map_load_task(address, std::move(path));
}

Task document::map_loaded(App& app, PaneAddress address, LoadedMap loaded)
{
    if (auto plain = document::detach_document(app, loaded.path))
        return Task::batch(document::close_pane_if_marked(app, address), split::focus_pane(app, *plain));
    if (auto kept = kept_map_index(app, loaded.path))
        return document::install_map(app, address, take_swapped(app.saving.kept_maps, *kept));
    std::optional<mindmap::editor::FileStamp> known;
    if (loaded.known)
        known = mindmap::editor::FileStamp { *loaded.known, 0 };
    return document::install_map(app, address, Pane::of_map(*loaded.map, loaded.path, known));
}

namespace {

// Reveals the node waiting for this map in this pane, if one does.
void apply_pending_reveal(App& app, PaneAddress address, Path const& path)
{
    auto& pending = app.pending_work;
    if (!pending.reveal || pending.reveal->address != address || !same_path(pending.reveal->path, path))
        return;
    auto key = pending.reveal->key;
    auto const zoom = pending.reveal->zoom;
    pending.reveal.reset();
    auto* target = app.pane(address);
    if (!target)
        return;
    if (zoom == RevealZoom::Readable) {
        target->select_and_reveal_node(key);
        return;
    }
    // The map keeps the zoom it was opened at, so a large map stays whole in view;
    // the camera only pans to the node.
    if (auto node = target->select_node(key))
        target->map.reveal_node(*node);
}

}

Task document::install_map(App& app, PaneAddress address, Pane loaded)
{
    if (auto const* target = app.pane(address); target && !target->map.path && target->map.has_unsaved_changes()) {
        // The untitled work stays where it is; the map goes to a window of its own.
        auto [opened, open] = app.open_window(std::move(loaded), WindowPlacement::System);
        (void)opened;
        return open;
    }
    auto const path = loaded.map.path;
    document::reset_pane(app, address);
    auto* target = app.pane(address);
    if (!target)
        return Task::none();
    auto const viewport = target->viewport;
    auto const scale = target->scale;
    *target = std::move(loaded);
    target->note.reset();
    target->note_panel = false;
    target->chooser.reset();
    target->view.reset();
    target->new_pane = false;
    target->viewport = viewport;
    target->scale = scale;
    // A map just read has no view yet; one kept from another pane keeps its own.
    if (!target->map.camera.has_viewport())
        document::fit_to_pane(*target);
    // An imported map that went to no notebook has no file to reveal in or remember.
    if (!path)
        return Task::none();
    apply_pending_reveal(app, address, *path);
    return document::recent_and_save(app, *path);
}

void document::show_pane_map(App& app, PaneAddress address)
{
    auto* target = app.pane(address);
    if (!target)
        return;
    if (auto note = target->take_note())
        document::keep_note(app, std::move(*note));
}

Task document::note_loaded(App& app, PaneAddress address, LoadedNote loaded)
{
    if (auto kept = kept_note_index(app, loaded.path))
        return document::show_loaded_note(app, address, take_swapped(app.saving.kept_notes, *kept));
    if (auto* target = app.pane(address); target && target->note && same_path(target->note->path, loaded.path)) {
        // Moved out of the pane with its view, not taken: another pane may show it too.
        PaneNote note = std::move(target->note);
        auto reload = split::note_stream_task(note->set_text(note::doc::DiskText::of(std::move(loaded))), address);
        return Task::batch(document::show_loaded_note(app, address, std::move(note)), std::move(reload));
    }
    // Another pane came to show the note while it was read.
    if (auto shown = split::find_pane_showing_note(app, loaded.path); shown && *shown != address)
        return document::share_note(app, address, *shown);
    return document::show_loaded_note(app, address, note::doc::Doc::create(std::move(loaded)));
}

Task document::close_pane_if_marked(App& app, PaneAddress address)
{
    auto const* target = app.pane(address);
    auto const* window = app.window(address.window);
    if (!target || !window)
        return Task::none();
    // A chooser whose pick showed in another pane opened nothing in its own; the
    // window's last pane stays, as its start page.
    bool const chose_elsewhere = target->shows_chooser() && window->pane_count() > 1;
    if (!target->new_pane && !chose_elsewhere)
        return Task::none();
    return document::close_tab(app, address);
}

namespace document {

Task show_loaded_note(App& app, PaneAddress address, PaneNote note)
{
    Path const path = note->path;
    Task save = recent_and_save(app, path);
    bool const made = take_pending(app.pending_work.new_note, address, path);
    bool const as_panel = take_pending(app.pending_work.note_panel, address, path);
    auto* target = app.pane(address);
    if (!target) {
        if (auto alone = note.release())
            document::keep_note(app, std::move(*alone));
        return save;
    }
    target->map.commit_rename();
    target->new_pane = false;
    target->view.reset();
    target->note_panel = false;
    target->chooser.reset();
    auto before = target->note.release();
    target->note = std::move(note);
    target->note_panel = as_panel;
    auto& shown = *target->note;
    take_pending_todo(app, address, target->note);
    auto const place = take_pending_open(app, address, shown.path);
    std::vector<Task> tasks;
    tasks.push_back(std::move(save));
    if (made)
        tasks.push_back(split::note_stream_task(caret_at_end(target->note, address.window), address));
    else if (place)
        tasks.push_back(split::note_stream_task(shown.select_matching(target->note.view(), place->line, place->start, place->end, *place->matched), address));
    else
        tasks.push_back(split::note_stream_task(take_keyboard(target->note, address.window), address));
    if (before)
        document::keep_note(app, std::move(*before));
    return Task::batch(std::move(tasks));
}

}

}
