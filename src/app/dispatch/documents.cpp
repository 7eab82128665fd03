// The arms of documents opened, exported, copied and reverted, and the error reports
// of the other file results.

#include "app/state/app.hpp"
#include "app/document/document.hpp"
#include "app/document/export.hpp"
#include "app/document/start_argument.hpp"
#include "app/base/msg/export_path_chosen.hpp"
#include "app/files/files.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/document_moved.hpp"
#include "app/base/msg/file_duplicated.hpp"
#include "app/base/msg/folder_created.hpp"
#include "app/base/msg/linked_note_created.hpp"
#include "app/base/msg/map_copy_failed.hpp"
#include "app/base/msg/map_export_failed.hpp"
#include "app/base/msg/map_opened.hpp"
#include "app/base/msg/map_reverted.hpp"
#include "app/base/msg/moved_to_recycle_bin.hpp"
#include "app/base/msg/node_note_created.hpp"
#include "app/base/msg/note_created.hpp"
#include "app/base/msg/note_links_updated.hpp"
#include "app/base/msg/note_opened.hpp"
#include "app/base/msg/note_reverted.hpp"
#include "app/base/msg/quick_note_created.hpp"
#include "app/base/msg/todo_changed.hpp"
#include "app/node_links/node_links.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/todos/update.hpp"
#include "app/opening/opening.hpp"
#include "app/document/open.hpp"
#include "app/base/report_error.hpp"
#include "app/document/close.hpp"
#include "app/document/keep.hpp"
#include "platform/words.hpp"

namespace app {

namespace {

// The error report of a failed result, else the success's own work.
template<typename T, typename F>
Task report_or(FileResult<T>& result, std::string_view title, F on_success)
{
    if (result.has_error())
        return report_error(title, result.error());
    return on_success(result.value());
}

// A notebook's map that did not read is marked in the sidebar while its file stays
// as it was.
void mark_unreadable(App& app, Path const& path)
{
    if (!app.library)
        return;
    auto const* notebook = notebook_for_path(app.library->notebooks, path);
    auto const* entry = notebook ? sidebar::find_tree_entry(path, notebook->tree) : nullptr;
    if (entry)
        app.reads.unreadable_maps.insert_or_assign(path, entry->modified);
}

}

Task handle(App& app, msg::MapOpened&& m)
{
    for (auto const& path : m.unreadable)
        mark_unreadable(app, path);
    if (m.result.has_error())
        mark_unreadable(app, m.path);
    else
        app.reads.unreadable_maps.erase(m.path);
    if (m.result.has_error() && m.on_behalf) {
        // No map of the notebook reads: the pane offers the documents instead, and a
        // broken file is reported when the user opens it.
        auto const* pane = app.pane(m.address);
        if (!pane || pane->map.path || pane->map.has_unsaved_changes())
            return Task::none();
        return document::show_chooser(app, m.address);
    }
    if (m.result.has_error()) {
        // The error names its file, as the user may have handed several over.
        auto report = report_error("Could not open the mind map", m.result.error());
        return Task::batch(std::move(report), document::close_pane_if_marked(app, m.address));
    }
    return document::map_loaded(app, m.address, std::move(m.result).value());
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
    return report_error("Could not export the mind map", *m.error);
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

Task handle(App& app, msg::TodoChanged&& m)
{
    return todos::on_todo_changed(app, m.path, m.result);
}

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

Task handle(App& app, msg::NoteCreated&& m)
{
    return node_links::on_note_created(app, m.address, m.result);
}

Task handle(App& app, msg::QuickNoteCreated&& m)
{
    return report_or(m.result, "Could not create the note", [&](Path const& path) {
        app.pending_work.new_note = std::pair { m.address, path };
        return Task::batch(app.open_path(m.address, path), app.load_notebooks());
    });
}

Task handle(App& app, msg::LinkedNoteCreated&& m)
{
    return node_links::on_linked_note_created(app, m.address, m.where, m.result);
}

Task handle(App& app, msg::NodeNoteCreated&& m)
{
    return node_links::on_node_note_created(app, m.address, m.document, mindmap::NodeKey { m.node_key }, m.result);
}

Task handle(App& app, msg::NoteLinksUpdated&& m)
{
    return node_links::on_links_updated(app, m.result);
}

Task handle(App& app, msg::MovedToRecycleBin&& m)
{
    return report_or(m.result, platform::words::COULD_NOT_MOVE_TO_TRASH, [&](Path const& path) { return opening::recycled(app, path); });
}

Task handle(App& app, msg::DocumentMoved&& m)
{
    // A close that waited for this save gives up, so the window can be closed again.
    if (m.closing && !m.result)
        document::cancel_close(app, m.address.window);
    return report_or(m.result, "Could not save the note", [&](PathPair& moved) {
        return document::document_moved(app, m.address, moved.second, m.closing ? document::AfterMove::Close : document::AfterMove::Reopen, moved.first, m.revision);
    });
}

}
