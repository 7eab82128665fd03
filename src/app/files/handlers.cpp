// The arms of files made for the user: a copy, a folder and a quick note.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/file_duplicated.hpp"
#include "app/base/msg/folder_created.hpp"
#include "app/base/msg/quick_note_created.hpp"
#include "app/base/report_error.hpp"
#include "app/document/document.hpp"
#include "app/files/files.hpp"

namespace app {

Task handle(App& app, msg::FileDuplicated&& m)
{
    // Listed in Recent, so a copy of a document outside every notebook can be found.
    return report_or(m.result, "Could not duplicate the file", [&](Path const& copy) { return Task::batch(document::recent_and_save(app, copy), app.load_notebooks()); });
}

Task handle(App& app, msg::FolderCreated&& m)
{
    return report_or(m.result, "Could not create the folder", [&](Path const& path) {
        auto address = app.focused_pane(m.window);
        // The new folder's name is edited once the notebook read lists it.
        auto rename = address ? files::start_sidebar_rename(app, *address, path, files::Listing::NotYet) : Task::none();
        return Task::batch(std::move(rename), app.load_notebooks());
    });
}

Task handle(App& app, msg::QuickNoteCreated&& m)
{
    return report_or(m.result, "Could not create the note", [&](Path const& path) {
        app.pending_work.new_note = std::pair { m.address, path };
        return Task::batch(app.open_path(m.address, path), app.load_notebooks());
    });
}

}
