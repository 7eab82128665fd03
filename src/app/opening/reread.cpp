/*
 * Reads the files behind open panes again, either because they changed on disk or because a pane
 * is being reverted. reload_changed and revert_pane pick the panes and start read tasks, which
 * answer with messages; note_reread, map_reread, note_reverted and map_reverted then put the
 * loaded content into the pane. A pane can be closed or given another document while a read runs,
 * so those four look it up again by address and compare paths before they touch it.
 * check_open_paths is a separate route that finds out whether open files have moved or are gone.
 */
#include "app/opening/reread.hpp"

#include "app/state/app.hpp"
#include "app/opening/opening.hpp"
#include "app/document/document.hpp"
#include "app/base/msg/existence_checked.hpp"
#include "app/base/msg/map_reread.hpp"
#include "app/base/msg/map_reverted.hpp"
#include "app/base/msg/note_reread.hpp"
#include "app/base/msg/note_reverted.hpp"
#include "app/split/split.hpp"
#include "library/file_moves.hpp"
#include "library/watch.hpp"
#include "note/doc/replace.hpp"
#include "settings/settings.hpp"

#include <algorithm>

namespace app {

namespace {

using settings::same_path;

// Compares with same_path and not with ==, so the match follows the settings' idea of equal paths;
// an empty list matches nothing.
bool is_among(Path const& path, std::vector<Path> const& changed)
{
    return std::any_of(changed.begin(), changed.end(), [&](Path const& p) { return same_path(p, path); });
}

using opening::map_is_rereadable;
using opening::map_reread_task;
using opening::note_is_rereadable;
using opening::note_reread_task;

}

// The path is tested here on purpose: when this returns true, callers such as reload_changed and
// map_reread dereference map.path without another check.
bool opening::map_is_rereadable(mindmap::editor::MapEditor const& map)
{
    return map.path && !map.has_unsaved_changes() && !map.saving && !map.rename_pending();
}

bool opening::note_is_rereadable(note::doc::Doc const& note)
{
    return !note.has_unsaved_changes() && !note.saving;
}

Task opening::map_reread_task(PaneAddress address, std::uint64_t document, Path path)
{
    // The lambda holds its own copies, since it may run after this call has returned and must not
    // depend on the pane. The document id travels with the answer so that map_reread can recognise
    // a pane that has been given another map meanwhile.
    return Task::perform([address, document, path = std::move(path)]() -> Message {
        auto read = document::read_map_file(path);
        return msg::MapReread { address, document, read ? std::optional(std::move(read).value()) : std::nullopt };
    });
}

Task opening::note_reread_task(PaneAddress address, Path path)
{
    // No document id goes along for a note; note_reread detects a replaced note by its path.
    return Task::perform([address, path = std::move(path)]() -> Message {
        auto read = document::read_note_file(path);
        return msg::NoteReread { address, read ? std::optional(std::move(read).value()) : std::nullopt };
    });
}

// Panes with unsaved changes or a save in flight are passed over, so a change on disk does not
// start a read that would compete with them. Reads are made per pane, each answering to its own
// address.
Task opening::reload_changed(App& app, std::vector<Path> const& changed)
{
    std::vector<Task> maps;
    std::vector<Task> notes;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (map_is_rereadable(pane.map) && is_among(*pane.map.path, changed))
            maps.push_back(map_reread_task(address, pane.map.document_id, *pane.map.path));
    });
    app.for_each_note([&](PaneAddress address, Pane const& pane) {
        if (note_is_rereadable(*pane.note) && is_among(pane.note->path, changed))
            notes.push_back(note_reread_task(address, pane.note->path));
    });
    std::move(notes.begin(), notes.end(), std::back_inserter(maps));
    return Task::batch(std::move(maps));
}

Task opening::check_open_paths(App& app, std::shared_ptr<std::vector<Path> const> const& changed)
{
    std::vector<library::OpenDocument> items;
    // A changed path may be a folder, so a document is concerned when it lies at or below one: a
    // change of /a/b concerns /a/b/c.md. reload_changed instead needs the document's own path in
    // the list.
    auto concerned = [&](Path const& path) {
        return std::any_of(changed->begin(), changed->end(), [&](Path const& p) { return settings::path_starts_with(path, p); });
    };
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        // A map without a known stamp has no value to hand to the check and is left out.
        if (pane.map.path && pane.map.known && concerned(*pane.map.path))
            items.push_back({ *pane.map.path, pane.map.known->value });
    });
    app.for_each_note([&](PaneAddress, Pane const& pane) {
        if (concerned(pane.note->path))
            items.push_back({ pane.note->path, pane.note->disk_stamp.hash });
    });
    if (items.empty())
        return Task::none();
    // A file deleted and written again by a program saving it is back within a window.
    return library::check_paths(changed, std::move(items), library::watch::WINDOW).map([](library::CheckedPaths found) {
        std::vector<PathPair> pairs;
        for (auto& pair : found.moved)
            pairs.emplace_back(std::move(pair.old_path), std::move(pair.new_path));
        return Message(msg::ExistenceChecked { std::move(pairs), std::move(found.gone) });
    });
}

Task opening::note_reread(App& app, PaneAddress address, LoadedNote loaded)
{
    auto* target = app.pane(address);
    // While the file was read the pane may have closed, lost its note or been given a different
    // one; the text read is then dropped.
    if (!target || !target->note || !same_path(target->note->path, loaded.path))
        return Task::none();
    return split::note_stream_task(target->note->set_text(note::doc::DiskText::of(std::move(loaded))), address);
}

void opening::map_reread(App& app, PaneAddress address, std::uint64_t document, LoadedMap loaded)
{
    auto* target = app.pane(address);
    // Rereadability is asked again because an edit, a save or a rename may have begun during the
    // read. It must stand before same_path, as it establishes that the path can be dereferenced.
    if (!target || target->map.document_id != document || !map_is_rereadable(target->map) || !same_path(*target->map.path, loaded.path))
        return;
    std::optional<mindmap::editor::FileStamp> known;
    if (loaded.known)
        known = mindmap::editor::FileStamp { *loaded.known, 0 };
    target->map.replace_map(*loaded.map, known);
}

}

namespace app {

Task opening::revert_pane(App& app, PaneAddress address)
{
    auto const* target = app.pane(address);
    if (!target || target->view)
        return Task::none();
    // While a save is in flight its late result would overwrite the reverted state.
    if (target->note) {
        if (target->note->saving)
            return Task::none();
        return Task::perform([address, path = target->note->path]() -> Message { return msg::NoteReverted { address, document::read_note_file(path) }; });
    }
    // A map without a file has nothing to go back to. Unsaved changes are no obstacle here, unlike
    // in map_is_rereadable, because a revert is meant to replace them.
    if (!target->map.path || target->map.saving || target->new_pane || target->chooser)
        return Task::none();
    return Task::perform([address, document = target->map.document_id, path = *target->map.path]() -> Message {
        return msg::MapReverted { address, document, document::read_map_file(path) };
    });
}

Task opening::note_reverted(App& app, PaneAddress address, LoadedNote loaded)
{
    auto* target = app.pane(address);
    // The saving flag is tested a second time, since a save may have started after revert_pane
    // looked at it.
    if (!target || !target->note || target->note->saving || !same_path(target->note->path, loaded.path))
        return Task::none();
    return split::note_stream_task(target->note->revert_to(note::doc::DiskText::of(std::move(loaded))), address);
}

void opening::map_reverted(App& app, PaneAddress address, std::uint64_t document, LoadedMap loaded)
{
    auto* target = app.pane(address);
    // The id rejects an answer meant for a map the pane no longer holds, and the path is tested
    // before it is dereferenced.
    if (!target || target->map.document_id != document || target->map.saving || !target->map.path || !same_path(*target->map.path, loaded.path))
        return;
    std::optional<mindmap::editor::FileStamp> known;
    if (loaded.known)
        known = mindmap::editor::FileStamp { *loaded.known, 0 };
    target->map.revert_to(*loaded.map, known);
}

}
