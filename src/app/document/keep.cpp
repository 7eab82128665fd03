// Keeping documents that leave their pane with unsaved changes, discarding notes,
// following a moved note, and the end of a closed window.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/conflict_copy_failed.hpp"
#include "app/base/msg/kept_note_reads_as_saved.hpp"
#include "app/split/split.hpp"
#include "app/document/close.hpp"
#include "app/document/document.hpp"
#include "app/base/report_error.hpp"
#include "app/document/keep.hpp"
#include "library/documents.hpp"
#include "library/file_names.hpp"
#include "library/new_files.hpp"
#include "note/board/edits.hpp"

namespace app {

namespace {

using settings::path_starts_with;
using settings::same_path;

Task blocking(std::function<void()> work)
{
    return Task::from_node({ kit::core::task::Blocking { [work = std::move(work)]() -> std::optional<kit::core::AnyMessage> {
                                                            work();
                                                            return std::nullopt;
                                                        },
        std::nullopt } });
}

// A draft goes only while it holds what it was made with: a draft saved in place or
// through the dialog keeps its file.
Task remove_draft(Path path)
{
    if (!library::is_draft(path))
        return Task::none();
    // A draft that cannot be removed stays an ordinary note in its notebook, where the
    // sidebar shows it, so nothing is lost and nothing needs saying.
    return blocking([path = std::move(path)] { (void)library::remove_draft_as_made(path); });
}

// The older unsaved copy of a note goes to a numbered file beside it, so that neither
// set of edits is lost when a newer copy of the same note is kept; a copy that cannot
// be written is reported, the newer copy stays kept. An older copy with the newer one's
// words makes no file: it would only be clutter. Both are written on the blocking pool,
// as a large note takes long to write.
Task save_conflict_copy(note::doc::Doc const& older, note::doc::Doc const& newer)
{
    auto const stem = library::name_on_disk(older.path).stem;
    return Task::from_node({ kit::core::task::Blocking {
        [path = older.path, content = older.content(), kept = newer.content(), stem]() -> std::optional<kit::core::AnyMessage> {
            auto const text = content.text();
            if (text == kept.text())
                return std::nullopt;
            auto saved = library::save_to_unique_path(path, text, stem, "md");
            if (saved.has_value())
                return std::nullopt;
            return kit::core::AnyMessage(Message(msg::ConflictCopyFailed { path, saved.error().message() }));
        },
        kit::core::AnyMessage(Message(msg::ConflictCopyFailed { older.path, "the copy did not complete" })) } });
}

// Whether a note with changes still differs from its file takes writing its text,
// which a large note takes long for: that happens on the blocking pool, and the note
// stays kept until the answer says it is its file's text byte for byte (blank lines
// added at the end are a change too).
Task weigh_kept_note(note::doc::Doc const& note)
{
    return Task::from_node({ kit::core::task::Blocking {
        [content = note.content(), saved = note.saved_text, document = note.doc_id, revision = note.revision]() -> std::optional<kit::core::AnyMessage> {
            if (content.text() != saved.view())
                return std::nullopt;
            return kit::core::AnyMessage(Message(msg::KeptNoteReadsAsSaved { document, revision }));
        },
        std::nullopt } });
}

}

namespace document {

void keep_note(App& app, note::doc::Doc note)
{
    // A title being typed on the board is part of the note's changes. A kept note is
    // shown nowhere: no view of it is left to follow.
    note::doc::DocView unshown;
    note::board::commit_title_edit(note, unshown);
    if (!note.has_unsaved_changes()) {
        app.side_tasks.push_back(remove_draft(note.path));
        return;
    }
    app.side_tasks.push_back(weigh_kept_note(note));
    for (auto it = app.saving.kept_notes.begin(); it != app.saving.kept_notes.end();) {
        if (same_path(it->path, note.path)) {
            app.side_tasks.push_back(save_conflict_copy(*it, note));
            it = app.saving.kept_notes.erase(it);
        } else {
            ++it;
        }
    }
    app.saving.kept_notes.push_back(std::move(note));
}

void keep_pane_content(App& app, Pane pane)
{
    if (auto note = pane.take_note())
        keep_note(app, std::move(*note));
    if (!pane.map.path || !pane.map.has_unsaved_changes())
        return;
    std::erase_if(app.saving.kept_maps, [&](Pane const& kept) { return kept.map.path && same_path(*kept.map.path, *pane.map.path); });
    app.saving.kept_maps.push_back(std::move(pane));
}

void forget_kept_under(App& app, Path const& path)
{
    std::erase_if(app.saving.kept_notes, [&](note::doc::Doc const& note) { return path_starts_with(note.path, path); });
    std::erase_if(app.saving.kept_maps, [&](Pane const& kept) { return kept.map.path && path_starts_with(*kept.map.path, path); });
}

void discard_note(App& app, PaneAddress address)
{
    auto* target = app.pane(address);
    if (!target)
        return;
    auto note = target->take_note();
    if (!note)
        return;
    auto const path = note->path;
    note.reset();
    forget_kept_under(app, path);
    // Its file goes: the next start has nothing to show for it.
    std::erase_if(app.saving.window_documents, [&](Path const& remembered) { return same_path(remembered, path); });
    app.side_tasks.push_back(remove_draft(path));
}

Task document_moved(App& app, PaneAddress address, Path old_path, AfterMove after, Path new_path, std::uint64_t revision)
{
    // What was typed while the file was written stays in the pane, unsaved, as the note
    // of the new file: reading that file again would drop it.
    bool typed_since = false;
    if (auto* target = app.pane(address); target && target->note && same_path(target->note->path, old_path)) {
        typed_since = target->note->revision != revision;
        if (typed_since)
            target->note->path = new_path;
        else
            (void)target->take_note();
    }
    forget_kept_under(app, old_path);
    // A window remembered for the next start shows the note where it is now.
    for (auto& remembered : app.saving.window_documents)
        if (same_path(remembered, old_path))
            remembered = new_path;
    // A file the save moved (a draft put in its place) takes every record naming it
    // along; one saved as a copy keeps them.
    std::error_code error;
    auto followed = std::filesystem::exists(old_path, error) ? Task::none() : app.follow_moved_path(old_path, new_path);
    // A pane that closes with the save does not open the note where it went: Recent gains
    // it here, as that opening would, so the saved note stays within reach.
    if (after == AfterMove::Close)
        return Task::batch(std::move(followed), recent_and_save(app, new_path), close_emptied_pane(app, address));
    if (typed_since)
        return Task::batch(std::move(followed), app.load_notebooks());
    auto open = app.open_path(address, std::move(new_path));
    return Task::batch(std::move(followed), std::move(open), app.load_notebooks());
}

}

Task handle(App& app, msg::KeptNoteReadsAsSaved&& m)
{
    auto& kept = app.saving.kept_notes;
    auto found = std::ranges::find_if(kept, [&](note::doc::Doc const& note) { return note.doc_id == m.document; });
    // One typed into since was weighed again as it left its pane; one being saved goes
    // when its save answers.
    if (found == kept.end() || found->revision != m.revision || found->saving)
        return Task::none();
    auto path = found->path;
    kept.erase(found);
    return remove_draft(std::move(path));
}

Task handle(App&, msg::ConflictCopyFailed&& m)
{
    // The copy is made as a pane closes, by work that ends on its own while the user
    // may type elsewhere.
    return report_notice("Could not save the note", "The older unsaved copy could not be saved beside it: " + m.error, m.note);
}

}
