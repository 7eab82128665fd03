// The store of unsaved work: the fingerprint and the paths of what is unsaved, the
// backup collected from the panes and the kept documents, the documents windows show,
// and the tick that writes unsaved.json once that set has stayed the same for a second;
// a write that failed is told once and made again when the set or the disk changes.

#include "app/state/app.hpp"
#include "app/base/msg/unsaved_stored.hpp"
#include "app/unsaved/store.hpp"
#include "app/base/report_error.hpp"
#include "base/heap.hpp"
#include "base/paths.hpp"
#include "base/siphash.hpp"
#include "mindmap/writer.hpp"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace app {

namespace {

// Numbers go in as 8 bytes, least significant first; a path as the hash equal paths share.
struct Feed {
    std::string bytes;
    void number(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    void path(Path const& path) { number(base::paths::hash(path)); }
    void map(mindmap::editor::MapEditor const& map)
    {
        number(map.path ? 1 : 0);
        if (map.path)
            path(*map.path);
        number(map.revision);
    }
};

// The document a window's focused pane shows, and whether it has unsaved changes; none
// for a view, a New Pane, the document chooser and an untitled map.
struct Shown {
    Path const* path;
    bool unsaved;
};

std::optional<Shown> focused_document(Window const& window)
{
    auto const& pane = window.active_tab().focused_pane();
    if (pane.view || pane.new_pane)
        return std::nullopt;
    if (!pane.note) {
        if (pane.chooser || !pane.map.path)
            return std::nullopt;
        return Shown { &*pane.map.path, pane.map.has_unsaved_changes() };
    }
    // A note card stands for its map: the map's changes decide, the note is named.
    return Shown { &pane.note->path, pane.note_panel ? pane.map.has_unsaved_changes() : pane.note->has_unsaved_changes() };
}

void add_path_once(std::vector<Path>& list, std::optional<Path> path)
{
    if (path && std::ranges::none_of(list, [&](Path const& entry) { return base::paths::same(entry, *path); }))
        list.push_back(std::move(*path));
}

// Every document with unsaved changes, shown or kept, once: the notes, then the maps.
// Two walks of the panes, as a note shown in several panes is one document (visited at
// its first pane) while every pane holds a map of its own.
void for_each_unsaved(App const& app, std::function<void(note::doc::Doc const&)> const& visit_note,
    std::function<void(mindmap::editor::MapEditor const&)> const& visit_map)
{
    app.for_each_note([&](PaneAddress, Pane const& pane) {
        if (pane.note_has_unsaved_changes())
            visit_note(*pane.note);
    });
    for (auto const& note : app.saving.kept_notes)
        visit_note(note);
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        if (pane.map.has_unsaved_changes())
            visit_map(pane.map);
    });
    for (auto const& kept : app.saving.kept_maps)
        if (kept.map.has_unsaved_changes())
            visit_map(kept.map);
}

// A note's unsaved work as the main thread hands it to the writer: the text its edits
// started from, shared, and its content as it stands. Writing a large note's text and
// the file takes long, so both happen on the blocking pool.
struct NoteToKeep {
    Path path;
    note::doc::SharedText base;
    note::doc::ContentSnapshot content;
};

// What one store writes, collected on the main thread.
struct Collected {
    std::vector<NoteToKeep> notes;
    std::vector<unsaved::KeptMap> maps;
    std::vector<Path> windows;
};

// An untitled map goes with an empty path (writing a map into memory cannot fail).
Collected collect(App const& app)
{
    Collected collected;
    for_each_unsaved(
        app, [&](note::doc::Doc const& note) { collected.notes.push_back({ note.path, note.saved_text, note.content() }); },
        [&](mindmap::editor::MapEditor const& map) {
            auto known = map.known ? std::optional(map.known->value) : std::nullopt;
            collected.maps.push_back({ map.path.value_or(Path {}), known, mindmap::serialize_map(map.map) });
        });
    // The windows remembered at quit come back whether or not work is kept with them.
    collected.windows = app.saving.window_documents;
    if (collected.notes.empty() && collected.maps.empty())
        return collected;
    for (auto const& [id, w] : app.windows) {
        // A window that stays open comes back after a crash with what it shows, saved or
        // not; one that closes keeps only its unsaved document.
        auto shown = focused_document(w);
        if (shown && (shown->unsaved || !w.closing))
            add_path_once(collected.windows, *shown->path);
    }
    return collected;
}

// The records of the file, the notes' texts written out.
unsaved::Backup backup_of(Collected const& collected)
{
    unsaved::Backup backup;
    for (auto const& note : collected.notes)
        backup.notes.push_back({ note.path, std::string(*note.base), note.content.text() });
    backup.maps = collected.maps;
    backup.windows = collected.windows;
    return backup;
}

// Takes what the store of the work of `fingerprint` ended in: true when it failed after
// stores that worked. A store that a later one followed leaves the telling to that one.
bool store_ended(Saving& saving, std::uint64_t fingerprint, std::optional<storage::FailedWrite> failure)
{
    if (saving.saved_fingerprint != fingerprint)
        return false;
    bool const first_failure = failure && !saving.failed_store;
    saving.failed_store = std::move(failure);
    return first_failure;
}

}

namespace unsaved {

std::optional<Path> window_document(std::map<WindowId, Window> const& windows, WindowId id)
{
    auto found = windows.find(id);
    if (found == windows.end())
        return std::nullopt;
    auto shown = focused_document(found->second);
    if (!shown)
        return std::nullopt;
    return *shown->path;
}

std::uint64_t fingerprint(App const& app)
{
    Feed feed;
    for_each_unsaved(
        app,
        [&](note::doc::Doc const& note) {
            feed.path(note.path);
            feed.number(note.revision);
        },
        [&](mindmap::editor::MapEditor const& map) { feed.map(map); });
    // While there is work to keep, what the open windows show is kept with it, so a
    // window opened or a document shown after the last store is stored too.
    if (!feed.bytes.empty()) {
        for (auto const& [id, w] : app.windows)
            if (auto shown = focused_document(w); shown && !w.closing)
                feed.path(*shown->path);
    }
    return base::siphash13(feed.bytes);
}

void refresh_paths(App& app)
{
    using library::DocumentKind;
    std::vector<std::pair<Path, DocumentKind>> candidates;
    std::vector<std::pair<Path, std::string>> topic_names;
    for_each_unsaved(
        app, [&](note::doc::Doc const& note) { candidates.emplace_back(note.path, DocumentKind::Note); },
        [&](mindmap::editor::MapEditor const& map) {
            if (!map.path)
                return;
            candidates.emplace_back(*map.path, DocumentKind::Map);
            if (auto named = topic_name(map, app.settings))
                topic_names.emplace_back(*map.path, std::move(*named));
        });
    if (topic_names != app.saving.topic_names)
        app.saving.topic_names = std::move(topic_names);
    std::size_t held = 0;
    for (auto const& [path, kind] : candidates) {
        auto const found = app.saving.unsaved.find(path);
        if (found == app.saving.unsaved.end() || found->second != kind)
            break;
        ++held;
    }
    if (held == candidates.size() && candidates.size() == app.saving.unsaved.size())
        return;
    app.saving.unsaved = std::unordered_map<Path, library::DocumentKind, PathHash>(candidates.begin(), candidates.end());
}

Backup collect_backup(App const& app)
{
    return backup_of(collect(app));
}

void remember_window_document(App& app, WindowId id)
{
    add_path_once(app.saving.window_documents, window_document(app.windows, id));
}

Task store(App& app)
{
    auto const fingerprint = unsaved::fingerprint(app);
    app.saving.saved_fingerprint = fingerprint;
    if (!app.unsaved_file)
        return Task::none();
    auto collected = std::make_shared<Collected const>(collect(app));
    auto const generation = next_generation();
    auto const file = *app.unsaved_file;
    // A job that throws (no memory for the texts) or never runs has written nothing.
    msg::UnsavedStored unfinished { fingerprint, storage::FailedWrite { base::IoError::other("the write did not finish"), 0, storage::write_place(file) } };
    return Task::from_node({ kit::core::task::Blocking {
        [file, collected, generation, fingerprint]() mutable -> std::optional<kit::core::AnyMessage> {
            auto written = [&] {
                auto const backup = backup_of(*collected);
                collected.reset();
                return write_in_turn(generation, file, backup);
            }();
            // The texts of the store, and what the edits before it freed, stay with the
            // heaps of the threads that made them unless given back; the store runs once
            // typing has paused, so the pages the next keys take back are few.
            base::give_back_free_memory();
            if (written)
                return kit::core::AnyMessage(Message(msg::UnsavedStored { fingerprint }));
            return kit::core::AnyMessage(Message(msg::UnsavedStored { fingerprint, std::move(written).error() }));
        },
        kit::core::AnyMessage(Message(std::move(unfinished))) } });
}

StoreResult store_now(App& app)
{
    auto const fingerprint = unsaved::fingerprint(app);
    app.saving.saved_fingerprint = fingerprint;
    if (!app.unsaved_file)
        return base::Ok {};
    auto stored = write_in_turn(next_generation(), *app.unsaved_file, collect_backup(app));
    // The caller tells of a failure here; the tick then waits for a change as after any.
    (void)store_ended(app.saving, fingerprint, stored ? std::nullopt : std::optional(stored.error()));
    return stored;
}

Task stored(App& app, std::uint64_t fingerprint, std::optional<storage::FailedWrite> failure)
{
    if (!store_ended(app.saving, fingerprint, std::move(failure)))
        return Task::none();
    return report_store_failure(app, app.saving.failed_store->error);
}

Task report_store_failure(App const& app, base::IoError const& error)
{
    return report_notice("Could not keep the unsaved work", error.text, app.unsaved_file.value_or(Path {}));
}

Task autosave(App& app, std::chrono::steady_clock::time_point now)
{
    Task settings_save;
    if (app.settings_dirty) {
        app.settings_dirty = false;
        settings_save = app.save_settings();
    }
    auto const fingerprint = unsaved::fingerprint(app);
    Task storing;
    if (app.saving.saved_fingerprint == fingerprint) {
        app.saving.autosave_pending.reset();
        // The same work failed to be written: once the disk is other, it may work.
        if (app.saving.failed_store && app.unsaved_file) {
            auto const place = storage::write_place(*app.unsaved_file);
            if (storage::may_work_now(*app.saving.failed_store, place)) {
                // Until this store ends, the place it met is the one to compare with.
                app.saving.failed_store->place = place;
                storing = unsaved::store(app);
            }
        }
    } else if (app.saving.autosave_pending && app.saving.autosave_pending->first == fingerprint) {
        if (now >= app.saving.autosave_pending->second && now - app.saving.autosave_pending->second >= std::chrono::seconds(1)) {
            app.saving.autosave_pending.reset();
            storing = unsaved::store(app);
        }
    } else {
        app.saving.autosave_pending = { fingerprint, now };
    }
    return Task::batch(std::move(settings_save), std::move(storing));
}

}

}
