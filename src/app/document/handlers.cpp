// The arms of what a window's documents answer to (its close, a second start) and of
// their results: a note opened, an export or a copy, a note saved as
// another file, a file moved or renamed in the sidebar.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/activate_requested.hpp"
#include "app/base/msg/document_moved.hpp"
#include "app/base/msg/export_path_chosen.hpp"
#include "app/base/msg/file_moved.hpp"
#include "app/base/msg/file_renamed.hpp"
#include "app/base/msg/map_copy_failed.hpp"
#include "app/base/msg/map_export_failed.hpp"
#include "app/base/msg/note_opened.hpp"
#include "app/base/msg/open_requested.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/base/report_error.hpp"
#include "app/document/close.hpp"
#include "app/document/export.hpp"
#include "app/document/keep.hpp"
#include "app/document/maps.hpp"
#include "app/document/open.hpp"

namespace app {

Task handle(App& app, msg::WindowCloseRequested&& m)
{
    auto const* window = app.window(m.window);
    // A close under way waits for its answers; asking again changes nothing.
    if (!window || window->closing)
        return Task::none();
    return document::close_window(app, m.window);
}

Task handle(App& app, msg::ActivateRequested&&)
{
    auto const target = app.window_to_raise();
    if (!target)
        return document::open_new_window(app);
    return kit::core::window::restore_and_raise(*target);
}

Task handle(App& app, msg::OpenRequested&& m)
{
    return document::open_requested(app, m.text);
}

Task handle(App& app, msg::NoteOpened&& m)
{
    if (m.result.has_error()) {
        auto report = report_error("Could not open the note", m.result.error());
        return Task::batch(std::move(report), document::close_pane_if_marked(app, m.address));
    }
    return document::note_loaded(app, m.address, std::move(m.result).value());
}

Task handle(App&, msg::MapExportFailed&& m)
{
    if (!m.error)
        return Task::none();
    return report_error(m.title, *m.error);
}

Task handle(App&, msg::ExportPathChosen&& m)
{
    if (!m.chosen)
        return Task::none();
    return document::write_export_file(std::move(m.job), std::move(*m.chosen));
}

Task handle(App&, msg::MapCopyFailed&& m)
{
    if (m.image)
        return kit::core::clipboard::write_image(*m.image);
    if (!m.error)
        return Task::none();
    return report_error("Could not copy the mind map", *m.error);
}

Task handle(App& app, msg::DocumentMoved&& m)
{
    // A close that waited for this save gives up, so the window can be closed again.
    if (m.after == AfterMove::Close && !m.result)
        document::cancel_close(app, m.address.window);
    return report_or(m.result, "Could not save the note", [&](PathPair& moved) {
        return document::document_moved(app, m.address, moved.second, m.after, moved.first, m.revision);
    });
}


Task handle(App& app, msg::FileMoved&& m)
{
    if (m.result.has_error())
        return report_error("Could not move the file", m.result.error());
    return document::on_note_moved(app, m.result.value().first, m.result.value().second);
}

Task handle(App& app, msg::FileRenamed&& m)
{
    if (m.result.has_error())
        return report_error(m.folder ? "Could not rename the folder" : "Could not rename the file", m.result.error());
    return document::on_note_moved(app, m.result.value().first, m.result.value().second);
}

}
