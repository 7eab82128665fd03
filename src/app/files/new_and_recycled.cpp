// New notes and boards for a pane, and the moves of files and folders: to another
// folder or to the Recycle Bin. Neither move starts while a document at or under
// the path is being saved, as the save would make the file again behind it.

#include "app/state/app.hpp"
#include "app/document/notebook.hpp"
#include "app/files/files.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/board_created.hpp"
#include "app/base/msg/file_moved.hpp"
#include "app/base/msg/file_duplicated.hpp"
#include "app/base/msg/moved_to_recycle_bin.hpp"
#include "app/base/msg/recycle_answered.hpp"
#include "app/base/msg/untitled_note_created.hpp"
#include "app/base/report_error.hpp"
#include "library/file_moves.hpp"
#include "library/new_files.hpp"
#include "mindmap/writer.hpp"
#include "platform/dialog.hpp"
#include "platform/trash.hpp"
#include "platform/words.hpp"
#include "storage/storage.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {

constexpr std::string_view NOT_CREATED = "Could not create the note";
constexpr std::string_view BOARD_NOT_CREATED = "Could not create the board";
constexpr std::string_view NO_DRAFTS = "No notebook is open, and no data folder is known to keep the note in as a draft.";

// Where a new note or board goes: the chosen folder, else the pane's notebook, else
// the Drafts folder; none when not even that is known.
std::optional<Path> drafts_target(App const& app, PaneAddress address, std::optional<Path> folder)
{
    if (folder)
        return folder;
    if (auto notebook = document::notebook_for(app, address))
        return notebook;
    return library::drafts_folder();
}

}

Task files::new_note(App& app, PaneAddress address, std::optional<Path> folder)
{
    auto target = drafts_target(app, address, std::move(folder));
    // Asked for and not made: the user hears why, and the keys stay where they were.
    if (!target)
        return report_error(NOT_CREATED, NO_DRAFTS);
    return library::new_note(std::move(*target)).map([address](library::FileResult result) {
        return Message(msg::UntitledNoteCreated { address, std::move(result) });
    });
}

Task files::new_board(App& app, PaneAddress address, std::optional<Path> folder)
{
    auto target = drafts_target(app, address, std::move(folder));
    // Asked for and not made: the user hears why, and the keys stay where they were.
    if (!target)
        return report_error(BOARD_NOT_CREATED, NO_DRAFTS);
    return library::new_board(std::move(*target)).map([address](library::FileResult result) {
        return Message(msg::BoardCreated { address, std::move(result) });
    });
}

bool files::is_saving_under(App const& app, Path const& path)
{
    auto under = [&](Path const& file) { return base::paths::starts_with(file, path); };
    bool pane_saving = false;
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        if (pane.map.saving && pane.map.path && under(*pane.map.path))
            pane_saving = true;
        if (pane.note && pane.note->saving && under(pane.note->path))
            pane_saving = true;
    });
    if (pane_saving)
        return true;
    auto kept_note_saving = [&](note::doc::Doc const& note) { return note.saving && under(note.path); };
    auto kept_map_saving = [&](Pane const& kept) { return kept.map.saving && kept.map.path && under(*kept.map.path); };
    return std::any_of(app.saving.kept_notes.begin(), app.saving.kept_notes.end(), kept_note_saving) || std::any_of(app.saving.kept_maps.begin(), app.saving.kept_maps.end(), kept_map_saving);
}

namespace {

struct PendingText {
    Path path;
    std::string text;
};

// What every document at or under the path shows and its file does not hold yet.
std::vector<PendingText> unsaved_texts_under(App const& app, Path const& path)
{
    auto under = [&](Path const& file) { return base::paths::starts_with(file, path); };
    std::vector<PendingText> texts;
    auto take_map = [&](Pane const& pane) {
        if (pane.map.path && under(*pane.map.path) && pane.map.has_unsaved_changes())
            texts.push_back({ *pane.map.path, mindmap::serialize_map(pane.map.map) });
    };
    auto take_note = [&](note::doc::Doc const& note) {
        if (under(note.path) && note.has_unsaved_changes())
            texts.push_back({ note.path, note.current_text() });
    };
    app.for_each_pane([&](PaneAddress, Pane const& pane) {
        take_map(pane);
        if (pane.note)
            take_note(*pane.note);
    });
    std::for_each(app.saving.kept_maps.begin(), app.saving.kept_maps.end(), take_map);
    std::for_each(app.saving.kept_notes.begin(), app.saving.kept_notes.end(), take_note);
    return texts;
}

}

namespace {

// The entry goes now; the documents' unsaved text goes into their files first, so the
// Trash holds what the user saw and restoring the entry brings the edits back.
Task recycle_now(App& app, Path const& path)
{
    if (files::is_saving_under(app, path))
        return Task::none();
    auto trash = [texts = unsaved_texts_under(app, path)](Path const& recycled) -> base::Result<void, base::IoError> {
        for (auto const& pending : texts)
            if (auto written = storage::write_atomically(pending.path, pending.text); !written)
                return written;
        return platform::move_to_trash(recycled);
    };
    return library::move_to_trash(path, std::move(trash)).map([path](library::DoneResult result) {
        if (result.has_error())
            return Message(msg::MovedToRecycleBin { base::Err { std::move(result).error() } });
        return Message(msg::MovedToRecycleBin { path });
    });
}

}

std::string files::recycle_question(App const& app, Path const& path)
{
    auto quoted = [](Path const& name) { return "\u201c" + unicode::from_utf8_lossy(name.string()) + "\u201d"; };
    // A folder's question names the documents inside it that have the changes, as
    // their windows name them.
    std::vector<Path> inside;
    for (auto const& pending : unsaved_texts_under(app, path))
        if (!base::paths::same(pending.path, path) && std::find(inside.begin(), inside.end(), pending.path) == inside.end())
            inside.push_back(pending.path);
    auto const anyway = std::string(platform::words::MOVE_UNSAVED_TO_TRASH);
    if (inside.empty())
        return quoted(path.filename()) + " has unsaved changes. " + anyway;
    constexpr std::size_t NAMED = 3;
    auto const named = inside.size() > NAMED ? NAMED - 1 : inside.size();
    std::string names;
    for (std::size_t i = 0; i < named; ++i)
        names += (i == 0 ? "" : i + 1 == inside.size() ? " and " : ", ") + quoted(inside[i].stem());
    if (named < inside.size())
        names += fmt::format(" and {} more", inside.size() - named);
    return fmt::format("{} in {} {} unsaved changes. {}", names, quoted(path.filename()), inside.size() == 1 ? "has" : "have", anyway);
}

Task files::recycle(App& app, Path const& path)
{
    if (is_saving_under(app, path))
        return Task::none();
    // Edits nobody saved leave the user's sight with the entry: the user says so first.
    if (unsaved_texts_under(app, path).empty())
        return recycle_now(app, path);
    return Task::from_node(platform::dialog::confirm(recycle_question(app, path), std::string(platform::words::MOVE_TO_TRASH),
        std::string(platform::words::MOVE_TO_TRASH), [path](bool confirmed) { return kit::core::AnyMessage(Message(msg::RecycleAnswered { path, confirmed })); }));
}

Task handle(App& app, msg::RecycleAnswered&& m)
{
    return m.confirmed ? recycle_now(app, m.path) : Task::none();
}

Task files::duplicate(App& app, Path const& path)
{
    // The copy holds what the pane shows, not the older file under it.
    auto texts = unsaved_texts_under(app, path);
    std::optional<std::string> shown;
    for (auto& pending : texts)
        if (pending.path == path)
            shown = std::move(pending.text);
    return library::duplicate(path, std::move(shown)).map([](library::FileResult result) { return Message(msg::FileDuplicated { std::move(result) }); });
}

Task files::move_entry(App& app, Path source, Path folder)
{
    if (is_saving_under(app, source))
        return Task::none();
    if (source.has_parent_path() && base::paths::same(source.parent_path(), folder))
        return Task::none();
    // A folder never goes into itself or into a folder of its own.
    if (base::paths::starts_with(folder, source))
        return Task::none();
    return library::move_file(std::move(source), std::move(folder)).map([](library::MoveResult result) {
        if (result.has_error())
            return Message(msg::FileMoved { base::Err { std::move(result).error() } });
        auto& moved = result.value();
        return Message(msg::FileMoved { PathPair { moved.old_path, moved.new_path } });
    });
}

namespace {

// A draft only opens, with the caret at its end and the keyboard. A new file in a
// notebook also shows in the window's sidebar with its name open for renaming, which
// waits for a click: the keys typed at once go into the new document.
Task new_file_made(App& app, PaneAddress address, FileResult<Path> result, std::string_view headline)
{
    if (result.has_error())
        return report_error(headline, result.error());
    auto path = std::move(result).value();
    app.pending_work.new_note = std::pair { address, path };
    if (library::is_draft(path))
        return app.open_path(address, std::move(path));
    auto rename = files::start_sidebar_rename(app, address, path, files::Listing::NotYet);
    if (auto* w = app.window(address.window); w && w->sidebar.rename)
        w->sidebar.rename->shown = true;
    auto open = app.open_path(address, path);
    return Task::batch(std::move(rename), std::move(open), app.load_notebooks());
}

}

Task handle(App& app, msg::UntitledNoteCreated&& m)
{
    return new_file_made(app, m.address, std::move(m.result), NOT_CREATED);
}

Task handle(App& app, msg::BoardCreated&& m)
{
    return new_file_made(app, m.address, std::move(m.result), BOARD_NOT_CREATED);
}

}
