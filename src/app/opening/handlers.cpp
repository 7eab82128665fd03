// The arms of the messages that carry changes on disk and what was read again.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/existence_checked.hpp"
#include "app/base/msg/images_loaded.hpp"
#include "app/base/msg/map_reread.hpp"
#include "app/base/msg/map_reverted.hpp"
#include "app/base/msg/moved_to_recycle_bin.hpp"
#include "app/base/msg/note_reread.hpp"
#include "app/base/msg/note_reverted.hpp"
#include "app/base/report_error.hpp"
#include "app/base/msg/notebook_files_changed.hpp"
#include "app/base/msg/open_files_changed.hpp"
#include "app/opening/watched.hpp"
#include "app/opening/opening.hpp"
#include "note/images/cache.hpp"
#include "note/images/notify.hpp"
#include "platform/words.hpp"

namespace app {

namespace {

Task follow_changes(App& app, WatchBatch const& batch)
{
    if (!batch.paths)
        return Task::none();
    // A note opened through a link reads again when the file it names changes.
    auto changed = opening::with_linked_documents(app, *batch.paths);
    return Task::batch(opening::reload_changed(app, changed), opening::check_open_paths(app, batch.paths));
}

}

Task handle(App&, msg::ImagesLoaded&&)
{
    note::images::clear_pending();
    return Task::none();
}

Task handle(App& app, msg::NotebookFilesChanged&& m)
{
    // A changed image file may be on a page: the image cache checks what it holds.
    note::images::resume_loading();
    // The sidebar, the indexes and the graphs follow the notebook's new tree.
    return Task::batch(app.load_notebook(m.batch.folder), follow_changes(app, m.batch));
}

Task handle(App& app, msg::OpenFilesChanged&& m)
{
    return follow_changes(app, m.batch);
}

Task handle(App& app, msg::ExistenceChecked&& m)
{
    std::vector<Task> tasks;
    tasks.push_back(opening::follow_moved_paths(app, m.pairs));
    for (auto const& path : m.gone)
        tasks.push_back(opening::went_away(app, path, opening::Leaving::Outside));
    return Task::batch(std::move(tasks));
}

Task handle(App& app, msg::NoteReread&& m)
{
    // A file that could not be read again leaves the note as it is.
    if (!m.note)
        return Task::none();
    return opening::note_reread(app, m.address, std::move(*m.note));
}

Task handle(App& app, msg::MapReread&& m)
{
    if (m.map)
        opening::map_reread(app, m.address, m.document, std::move(*m.map));
    return Task::none();
}

Task handle(App& app, msg::NoteReverted&& m)
{
    return report_or(m.result, "Could not read the file", [&](LoadedNote& loaded) { return opening::note_reverted(app, m.address, std::move(loaded)); });
}

Task handle(App& app, msg::MapReverted&& m)
{
    return report_or(m.result, "Could not read the file", [&](LoadedMap& loaded) {
        opening::map_reverted(app, m.address, m.document, std::move(loaded));
        return Task::none();
    });
}

Task handle(App& app, msg::MovedToRecycleBin&& m)
{
    return report_or(m.result, platform::words::COULD_NOT_MOVE_TO_TRASH, [&](Path const& path) { return opening::recycled(app, path); });
}

}
