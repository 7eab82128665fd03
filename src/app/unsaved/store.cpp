// The store of unsaved work: the fingerprint of what is unsaved, the backup collected
// from the panes and the kept documents, the documents windows show, and the tick that
// writes unsaved.json once that set has stayed the same for a second; a write that
// failed is told once and made again when the set or the disk changes.

#include "app/state/app.hpp"
#include "app/base/msg/unsaved_stored.hpp"
#include "app/unsaved/store.hpp"
#include "app/base/report_error.hpp"
#include "base/heap.hpp"
#include "base/paths.hpp"
#include "base/siphash.hpp"
#include "mindmap/writer.hpp"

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

void add_path_once(std::vector<Path>& list, std::optional<Path> path)
{
    if (path && std::ranges::none_of(list, [&](Path const& entry) { return base::paths::same(entry, *path); }))
        list.push_back(std::move(*path));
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

void add_note(Collected& collected, note::doc::Doc const& note)
{
    collected.notes.push_back({ note.path, note.saved_text, note.content() });
}

// Every map with unsaved changes, an untitled one with an empty path (writing a map
// into memory cannot fail).
void add_map(Collected& collected, Pane const& pane)
{
    if (!pane.map.has_unsaved_changes())
        return;
    auto known = pane.map.known ? std::optional(pane.map.known->value) : std::nullopt;
    collected.maps.push_back({ pane.map.path.value_or(Path {}), known, mindmap::serialize_map(pane.map.map) });
}

Collected collect(App const& app)
{
    Collected collected;
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        if (pane.note_has_unsaved_changes())
            add_note(collected, *pane.note);
    });
    for (auto const& note : app.saving.kept_notes)
        add_note(collected, note);
    app.for_each_pane([&](PaneAddress, Pane const& pane) { add_map(collected, pane); });
    for (auto const& kept : app.saving.kept_maps)
        add_map(collected, kept);
    collected.windows = app.saving.window_documents;
    for (auto const& [id, w] : app.windows)
        add_path_once(collected.windows, unsaved::window_document(app.windows, id));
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
    auto const& pane = found->second.active_tab().focused_pane();
    if (pane.view || pane.new_pane)
        return std::nullopt;
    if (!pane.note) {
        if (pane.chooser || !pane.map.has_unsaved_changes())
            return std::nullopt;
        return pane.map.path;
    }
    // A note card stands for its map: the map's changes decide, the note is named.
    bool const unsaved = pane.note_panel ? pane.map.has_unsaved_changes() : pane.note->has_unsaved_changes();
    if (!unsaved)
        return std::nullopt;
    return pane.note->path;
}

}

std::uint64_t App::unsaved_fingerprint() const
{
    Feed feed;
    for_each_pane([&](PaneAddress, Pane const& pane) {
        if (pane.map.has_unsaved_changes())
            feed.map(pane.map);
        if (pane.note_has_unsaved_changes()) {
            feed.path(pane.note->path);
            feed.number(pane.note->revision);
        }
    });
    for (auto const& note : saving.kept_notes) {
        feed.path(note.path);
        feed.number(note.revision);
    }
    for (auto const& kept : saving.kept_maps)
        feed.map(kept.map);
    return base::siphash13(feed.bytes);
}

unsaved::Backup App::collect_backup() const
{
    return backup_of(collect(*this));
}

void App::remember_window_document(WindowId id)
{
    add_path_once(saving.window_documents, unsaved::window_document(windows, id));
}

Task App::store_unsaved()
{
    auto const fingerprint = unsaved_fingerprint();
    saving.saved_fingerprint = fingerprint;
    if (!unsaved_file)
        return Task::none();
    auto collected = std::make_shared<Collected const>(collect(*this));
    auto const generation = unsaved::next_generation();
    auto const file = *unsaved_file;
    // A job that throws (no memory for the texts) or never runs has written nothing.
    msg::UnsavedStored unfinished { fingerprint, storage::FailedWrite { base::IoError::other("the write did not finish"), 0, storage::write_place(file) } };
    return Task::from_node({ kit::core::task::Blocking {
        [file, collected, generation, fingerprint]() mutable -> std::optional<kit::core::AnyMessage> {
            auto written = [&] {
                auto const backup = backup_of(*collected);
                collected.reset();
                return unsaved::write_in_turn(generation, file, backup);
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

unsaved::StoreResult App::store_unsaved_now()
{
    auto const fingerprint = unsaved_fingerprint();
    saving.saved_fingerprint = fingerprint;
    if (!unsaved_file)
        return base::Ok {};
    auto stored = unsaved::write_in_turn(unsaved::next_generation(), *unsaved_file, collect_backup());
    // The caller tells of a failure here; the tick then waits for a change as after any.
    (void)store_ended(saving, fingerprint, stored ? std::nullopt : std::optional(stored.error()));
    return stored;
}

Task App::unsaved_stored(std::uint64_t fingerprint, std::optional<storage::FailedWrite> failure)
{
    if (!store_ended(saving, fingerprint, std::move(failure)))
        return Task::none();
    return report_store_failure(saving.failed_store->error);
}

Task App::report_store_failure(base::IoError const& error) const
{
    return report_error("Could not keep the unsaved work", error.text, unsaved_file.value_or(Path {}));
}

Task App::autosave(std::chrono::steady_clock::time_point now)
{
    Task settings_save;
    if (settings_dirty) {
        settings_dirty = false;
        settings_save = save_settings();
    }
    auto const fingerprint = unsaved_fingerprint();
    Task store;
    if (saving.saved_fingerprint == fingerprint) {
        saving.autosave_pending.reset();
        // The same work failed to be written: once the disk is other, it may work.
        if (saving.failed_store && unsaved_file) {
            auto const place = storage::write_place(*unsaved_file);
            if (storage::may_work_now(*saving.failed_store, place)) {
                // Until this store ends, the place it met is the one to compare with.
                saving.failed_store->place = place;
                store = store_unsaved();
            }
        }
    } else if (saving.autosave_pending && saving.autosave_pending->first == fingerprint) {
        if (now >= saving.autosave_pending->second && now - saving.autosave_pending->second >= std::chrono::seconds(1)) {
            saving.autosave_pending.reset();
            store = store_unsaved();
        }
    } else {
        saving.autosave_pending = { fingerprint, now };
    }
    return Task::batch(std::move(settings_save), std::move(store));
}

}
