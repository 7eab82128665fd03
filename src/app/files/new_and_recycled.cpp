// New notes and boards for a pane, and the moves of files and folders: to another
// folder or to the Recycle Bin. Neither move starts while a document at or under
// the path is being saved, as the save would make the file again behind it.

#include "app/app.hpp"
#include "app/dispatch/handlers.hpp"
#include "app/messages/board_created.hpp"
#include "app/messages/file_moved.hpp"
#include "app/messages/moved_to_recycle_bin.hpp"
#include "app/messages/untitled_note_created.hpp"
#include "app/split/split.hpp"
#include "library/file_moves.hpp"
#include "library/new_files.hpp"
#include "platform/trash.hpp"

namespace app {

std::optional<Path> split::drafts_target(App const& app, PaneAddress address, std::optional<Path> folder)
{
    if (folder)
        return folder;
    if (auto notebook = app.notebook_for(address))
        return notebook;
    return library::drafts_folder();
}

Task App::new_note_task(PaneAddress address, std::optional<Path> folder)
{
    auto target = split::drafts_target(*this, address, std::move(folder));
    if (!target)
        return Task::none();
    return library::new_note(std::move(*target)).map([address](library::FileResult result) {
        return Message(msg::UntitledNoteCreated { address, std::move(result) });
    });
}

Task App::new_board_task(PaneAddress address, std::optional<Path> folder)
{
    auto target = split::drafts_target(*this, address, std::move(folder));
    if (!target)
        return Task::none();
    return library::new_board(std::move(*target)).map([address](library::FileResult result) {
        return Message(msg::BoardCreated { address, std::move(result) });
    });
}

bool App::is_saving_under(Path const& path) const
{
    auto under = [&](Path const& file) { return base::paths::starts_with(file, path); };
    bool saving = false;
    for_each_pane([&](PaneAddress, Pane const& pane) {
        if (pane.map.saving && pane.map.path && under(*pane.map.path))
            saving = true;
        if (pane.note && pane.note->saving && under(pane.note->path))
            saving = true;
    });
    if (saving)
        return true;
    auto kept_note_saving = [&](note::doc::Doc const& note) { return note.saving && under(note.path); };
    auto kept_map_saving = [&](Pane const& kept) { return kept.map.saving && kept.map.path && under(*kept.map.path); };
    return std::any_of(kept_notes.begin(), kept_notes.end(), kept_note_saving) || std::any_of(kept_maps.begin(), kept_maps.end(), kept_map_saving);
}

Task App::recycle_task(Path const& path)
{
    if (is_saving_under(path))
        return Task::none();
    return library::move_to_trash(path, platform::move_to_trash).map([path](library::DoneResult result) {
        if (result.has_error())
            return Message(msg::MovedToRecycleBin { base::Err { std::move(result).error() } });
        return Message(msg::MovedToRecycleBin { path });
    });
}

Task App::move_entry(Path source, Path folder)
{
    if (is_saving_under(source))
        return Task::none();
    if (source.has_parent_path() && base::paths::same(source.parent_path(), folder))
        return Task::none();
    return library::move_file(std::move(source), std::move(folder)).map([](library::MoveResult result) {
        if (result.has_error())
            return Message(msg::FileMoved { base::Err { std::move(result).error() } });
        auto& moved = result.value();
        return Message(msg::FileMoved { PathPair { moved.old_path, moved.new_path } });
    });
}

Task handle(App& app, msg::UntitledNoteCreated&& m)
{
    if (m.result.has_error())
        return App::report_error("Could not create the note", m.result.error());
    return app.open_path(m.address, std::move(m.result).value());
}

Task handle(App& app, msg::BoardCreated&& m)
{
    if (m.result.has_error())
        return App::report_error("Could not create the note", m.result.error());
    return app.open_path(m.address, std::move(m.result).value());
}

}
