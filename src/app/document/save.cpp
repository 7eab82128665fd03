// Saving documents: the map save task with its dialog, the note save start, and the
// outcomes that come back to the document wherever it is by then.

#include "app/state/app.hpp"
#include "app/document/document.hpp"
#include "library/file_names.hpp"
#include "app/base/msg/map_save_path_chosen.hpp"
#include "app/base/msg/map_saved.hpp"
#include "app/base/msg/map_saved_for_close.hpp"
#include "app/base/msg/note_saved.hpp"
#include "app/base/msg/pane.hpp"
#include "app/split/split.hpp"
#include "app/document/close.hpp"
#include "app/base/report_error.hpp"
#include "platform/dialog.hpp"
#include "library/documents.hpp"
#include "mindmap/editor/message.hpp"
#include "note/doc/replace.hpp"
#include "note/message.hpp"

#include <functional>

namespace app {

namespace {

Message outcome_message(std::optional<PaneAddress> for_close, std::uint64_t document, mindmap::editor::SaveAnswer answer)
{
    auto outcome = std::make_shared<MapSaveOutcome>(MapSaveOutcome { document, std::move(answer) });
    if (for_close)
        return msg::MapSavedForClose { *for_close, std::move(outcome) };
    return msg::MapSaved { std::move(outcome) };
}

mindmap::editor::SaveAnswer answer_of(library::SaveResult result, std::uint64_t revision)
{
    if (!result)
        return std::move(result).error();
    auto& saved = result.value();
    return mindmap::editor::SavedMap { saved.path, saved.previous_path, mindmap::editor::FileStamp { saved.hash, 0 }, revision };
}

}

namespace document {

Path with_map_extension(Path chosen)
{
    chosen.replace_extension(".tovra");
    return chosen;
}

Task save_map_as(mindmap::editor::SaveRequest request, std::optional<PaneAddress> for_close, std::optional<Path> folder)
{
    if (!request.path) {
        auto shared = std::make_shared<mindmap::editor::SaveRequest>(std::move(request));
        auto stem = library::file_name_from_title(shared->name);
        return Task::from_node(platform::dialog::pick_map_save_path(std::move(stem), std::move(folder), std::bind_front(library::chosen_on_disk, shared->source), [shared, for_close](std::optional<Path> chosen) {
            return kit::core::AnyMessage(Message(msg::MapSavePathChosen { shared, for_close, std::move(chosen) }));
        }));
    }
    auto const path = *request.path;
    auto shared = std::make_shared<mindmap::editor::SaveRequest const>(std::move(request));
    auto save = library::save_in_background(path, [shared, path] {
        return library::save_map(shared->known, path, shared->map, shared->in_notebook);
    });
    auto document = shared->document_id;
    auto revision = shared->revision;
    return std::move(save).map([for_close, document, revision](library::SaveResult result) -> Message {
        return outcome_message(for_close, document, answer_of(std::move(result), revision));
    });
}

Task save_map_task(mindmap::editor::SaveRequest request, Path folder)
{
    auto shared = std::make_shared<mindmap::editor::SaveRequest const>(std::move(request));
    auto save = library::save_in_background(folder, [shared, folder] { return library::save_new_map(folder, shared->map); });
    return std::move(save).map([shared](library::SaveResult result) -> Message {
        return msg::MapSaved { std::make_shared<MapSaveOutcome>(
            MapSaveOutcome { shared->document_id, answer_of(std::move(result), shared->revision), mindmap::editor::CREATE_FAILED }) };
    });
}

Task save_note_task(note::doc::Doc& note)
{
    note.saving = true;
    // The main thread takes the note's content as it stands and the text its edits
    // started from, both shared; the text is written from them on the blocking pool,
    // which a large note takes long for.
    auto content = std::make_shared<note::doc::ContentSnapshot const>(note.content());
    auto base = note.saved_text;
    auto text = std::make_shared<std::string>();
    auto path = note.path;
    auto revision = note.revision;
    auto document = note.doc_id;
    auto save = library::save_in_background(path, [content, base, text, path] {
        *text = content->text();
        return library::save_note(path, *text, std::make_shared<std::string const>(base.view()));
    });
    return std::move(save).map([=](library::SaveResult result) -> Message {
        auto outcome = std::make_shared<NoteSaveOutcome>();
        outcome->revision = revision;
        if (!result) {
            outcome->error = result.error().report();
        } else {
            auto& saved = result.value();
            // The texts are handed on, never copied: the main thread takes this answer.
            note::doc::SavedNote done;
            done.stamp = { saved.hash, saved.modified ? std::optional(std::chrono::file_clock::from_sys(*saved.modified)) : std::nullopt };
            if (saved.path != path)
                done.new_path = saved.path;
            if (saved.merged_text)
                done.written = note::doc::share(std::move(*saved.merged_text));
            done.handed = note::doc::share(std::move(*text));
            outcome->saved = std::make_shared<note::doc::SavedNote const>(std::move(done));
        }
        return msg::NoteSaved { document, std::move(outcome) };
    });
}

note::NoteMessage saved_message(NoteSaveOutcome const& outcome)
{
    auto m = note::NoteMessage::of(note::NoteMessage::Tag::Saved);
    m.index = outcome.revision;
    m.error = outcome.error;
    m.saved = outcome.saved;
    return m;
}

}

namespace {

constexpr std::string_view SAVED_BESIDE = "The note was saved beside its file";

// Where a text that had to go beside its file went, told in the pane as the map tells
// its own: under a note card in the map's notice, else in the note's. It takes no keys
// from the typing that goes on.
// Told once the save is applied, so that it outlives the save it tells about.
void report_saved_beside(App& app, PaneAddress shown, Path const& old_path, NoteSaveOutcome const& outcome)
{
    if (!outcome.saved || !outcome.saved->new_path)
        return;
    document::tell_about_note(app, shown, mindmap::editor::two_texts(old_path, *outcome.saved->new_path));
}

}

namespace document {

Task save_map_result(App& app, std::uint64_t document, mindmap::editor::SaveAnswer answer, std::string_view title)
{
    std::optional<PaneAddress> found;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (!found && pane.map.document_id == document)
            found = address;
    });
    if (found) {
        // A map that could not be made is told once, in a dialog, as a note that could
        // not be is; the map stays open, unsaved, for Save As.
        auto const* failed = std::get_if<mindmap::MapFileError>(&answer);
        if (failed && title != mindmap::editor::SAVE_FAILED) {
            auto report = report_error(title, failed->message() + "\n\nThe map stays open, unsaved: save it in another folder.", failed->file());
            return Task::batch(std::move(report),
                app.apply_map_message(*found, mindmap::editor::MapMessage { mindmap::editor::MapMessage::FileResult { document, std::monostate {} } }));
        }
        return app.apply_map_message(*found, mindmap::editor::MapMessage { mindmap::editor::MapMessage::FileResult { document, std::move(answer), title } });
    }
    auto kept = std::find_if(app.saving.kept_maps.begin(), app.saving.kept_maps.end(), [&](Pane const& p) { return p.map.document_id == document; });
    if (kept == app.saving.kept_maps.end())
        return Task::none();
    std::optional<mindmap::MapFileError> error;
    if (auto const* failed = std::get_if<mindmap::MapFileError>(&answer))
        error = *failed;
    auto const before = kept->map.path;
    kept->map.handle_file_result(std::move(answer));
    auto reload = app.follow_map_path(before, kept->map.path);
    if (!kept->map.has_unsaved_changes()) {
        auto index = static_cast<std::size_t>(kept - app.saving.kept_maps.begin());
        if (index + 1 != app.saving.kept_maps.size())
            app.saving.kept_maps[index] = std::move(app.saving.kept_maps.back());
        app.saving.kept_maps.pop_back();
    }
    if (error)
        return Task::batch(report_error(title, *error), std::move(reload));
    return reload;
}

Task save_note_result(App& app, std::uint64_t document, NoteSaveOutcome const& outcome)
{
    auto report = outcome.error ? report_error("Could not save the note", *outcome.error) : Task::none();
    std::optional<PaneAddress> found;
    app.for_each_pane([&](PaneAddress address, Pane const& pane) {
        if (!found && pane.note && pane.note->doc_id == document)
            found = address;
    });
    if (found) {
        auto* shown = app.pane(*found);
        Path const old_path = shown->note->path;
        // A note card keeps the map in view: its failure also shows in the map's status line.
        if (outcome.error && shown->note_panel)
            shown->map.notice = "Could not save the note: " + *outcome.error;
        auto applied = split::apply_note_message(app, *found, saved_message(outcome));
        if (auto* still = app.pane(*found); still && still->note && still->note->doc_id == document)
            report_saved_beside(app, *found, old_path, outcome);
        return Task::batch(std::move(applied), std::move(report));
    }
    auto kept = std::find_if(app.saving.kept_notes.begin(), app.saving.kept_notes.end(), [&](note::doc::Doc const& n) { return n.doc_id == document; });
    if (kept == app.saving.kept_notes.end())
        return Task::none();
    // The note's own follow-up work needs its pane; a kept note has none. A merge left
    // undone keeps what the save was handed as its saved text, so the next save merges.
    note::doc::DocView unshown;
    Path const old_path = kept->path;
    (void)kept->update(unshown, saved_message(outcome));
    // No pane shows the note to tell it in: where its text went is said in a notice, as
    // a file written beside the one the user has is never left unsaid.
    if (outcome.saved && outcome.saved->new_path)
        report = Task::batch(std::move(report), report_notice(SAVED_BESIDE, mindmap::editor::two_texts(old_path, *outcome.saved->new_path), *outcome.saved->new_path));
    if (!kept->has_unsaved_changes()) {
        auto index = static_cast<std::size_t>(kept - app.saving.kept_notes.begin());
        if (index + 1 != app.saving.kept_notes.size())
            app.saving.kept_notes[index] = std::move(app.saving.kept_notes.back());
        app.saving.kept_notes.pop_back();
    }
    return report;
}

Task after_save_for_close(App& app, PaneAddress address, std::uint64_t document, mindmap::editor::SaveAnswer answer)
{
    auto const* target = app.pane(address);
    // The pane closes only when it still holds the map that was saved.
    bool const saved = std::holds_alternative<mindmap::editor::SavedMap>(answer) && target && target->map.document_id == document;
    Task applied = app.apply_map_message(address, mindmap::editor::MapMessage { mindmap::editor::MapMessage::FileResult { document, std::move(answer) } });
    if (saved)
        return Task::batch(std::move(applied), close_emptied_pane(app, address));
    cancel_close(app, address.window);
    return applied;
}

}

}
