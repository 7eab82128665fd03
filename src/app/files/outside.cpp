// Files from outside the notebooks: dropped on a window, chosen in the Open or the
// Import dialog. Outlines of the import formats become new maps; notes open in a
// pane; anything else is read as a map and goes to the focused blank pane or a new
// window.

#include "app/state/app.hpp"
#include "app/document/document.hpp"
#include "app/document/notebook.hpp"
#include "app/files/files.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/file_dropped.hpp"
#include "app/base/msg/import_paths.hpp"
#include "app/base/msg/imported.hpp"
#include "app/base/msg/map_file_loaded.hpp"
#include "app/base/msg/open_paths.hpp"
#include "app/state/palettes.hpp"
#include "app/document/open.hpp"
#include "app/split/split.hpp"
#include "app/base/report_error.hpp"
#include "base/paths.hpp"
#include "import/import.hpp"
#include "library/file_names.hpp"
#include "library/tree.hpp"
#include "note/attach.hpp"
#include "note/message.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace app {

namespace {

constexpr std::string_view DROP_REFUSED = "Could not open the dropped file";

// A pane that may take a document from outside: it shows no file and holds no work.
bool is_free(Pane const* pane)
{
    return pane && !pane->map.path && !pane->map.has_unsaved_changes();
}

Task load_map_task(Path path)
{
    return Task::perform([path = std::move(path)]() -> Message { return msg::MapFileLoaded { document::open_map_file(path) }; });
}

// The window a document from outside goes to: the last focused one, else the first.
std::optional<WindowId> target_window(App const& app)
{
    if (app.last_focused_window && app.windows.contains(*app.last_focused_window))
        return app.last_focused_window;
    if (!app.windows.empty())
        return app.windows.begin()->first;
    return std::nullopt;
}

}

std::optional<std::string> files::lower_extension(Path const& path)
{
    auto extension = import_::extension_of(path);
    if (!extension)
        return std::nullopt;
    return unicode::to_ascii_lower(*extension);
}

std::optional<import_::ImportFormat> files::import_format_for_path(Path const& path)
{
    if (auto format = import_::format_from_extension(path))
        return format;
    auto extension = lower_extension(path);
    if (extension == "md" || extension == "markdown")
        return import_::ImportFormat::Markdown;
    return std::nullopt;
}

Task files::file_dropped(App& app, WindowId window, Path dropped)
{
    auto path = base::paths::normal(dropped);
    auto target = app.focused_pane(window);
    if (auto format = import_::format_from_extension(path))
        return document::import_path(std::move(path), *format, document::notebook_for(app, target));
    if (!target)
        return Task::none();
    // A map or a note opens where it was dropped, as it would from the Open dialog.
    if (library::document_kind(path))
        return app.open_path(*target, std::move(path));
    // A note takes a dropped image as an attachment.
    if (app.pane(*target)->note && note::attach::is_image(path)) {
        note::NoteMessage attached;
        attached.tag = note::NoteMessage::Tag::FilesDropped;
        attached.texts.push_back(path.string());
        return split::apply_note_message(app, *target, std::move(attached));
    }
    // Taken by the window, so the other program was told it was: the user hears why
    // nothing came of it.
    return report_error(DROP_REFUSED, "It is not a mind map, a note or an outline, so it cannot be opened here.", path);
}

Task files::map_from_note(App& app, PaneAddress target)
{
    auto const* shown = app.pane(target);
    if (!shown || !shown->note)
        return Task::none();
    auto const& note = *shown->note;
    // A note without a heading gives its topic as titles show its name, and the map
    // its name's bytes.
    auto title = library::shown_title(note.path);
    std::optional<Path> folder;
    if (note.path.has_parent_path())
        folder = note.path.parent_path();
    return import_::import_markdown(title, note.current_text(), title, std::move(folder), note.path).map([](import_::Imported imported) {
        return document::imported_message(std::move(imported), std::nullopt);
    });
}

Task files::open_paths(App& app, std::optional<Path> path, std::optional<PaneAddress> target)
{
    if (!path)
        return Task::none();
    if (auto format = import_::format_from_extension(*path))
        return document::import_path(std::move(*path), *format, document::notebook_for(app, target));
    if (import_::extension_of(*path) == "md") {
        if (target && app.pane(*target))
            return app.open_path(*target, std::move(*path));
        auto [opened, open] = app.open_window(Pane::new_start(start_chooser(app)), WindowPlacement::System);
        return Task::batch(std::move(open), app.open_path(opened, std::move(*path)));
    }
    return load_map_task(std::move(*path));
}

Task files::add_document(App& app, LoadedMap loaded, std::optional<PaneAddress> into, ImportOpens opens)
{
    if (auto plain = document::detach_document(app, loaded.path))
        return split::focus_pane(app, *plain);
    auto document = document::take_kept_map(app, loaded.path);
    if (!document) {
        std::optional<mindmap::editor::FileStamp> known;
        if (loaded.known)
            known = mindmap::editor::FileStamp { *loaded.known, 0 };
        document = Pane::of_map(*loaded.map, loaded.path, known);
    }
    auto address = into && is_free(app.pane(*into)) ? into : std::nullopt;
    if (!address && opens == ImportOpens::InPane)
        if (auto window = target_window(app))
            address = app.focused_pane(*window);
    if (address && is_free(app.pane(*address))) {
        if (app.pending_work.start_pane == address)
            app.pending_work.start_pane.reset();
        return document::install_map(app, *address, std::move(*document));
    }
    auto save = document::recent_and_save(app, loaded.path);
    auto [opened, open] = app.open_window(std::move(*document), WindowPlacement::System);
    (void)opened;
    return Task::batch(std::move(open), std::move(save));
}

Task handle(App& app, msg::FileDropped&& m)
{
    return files::file_dropped(app, m.window, std::move(m.path));
}

Task handle(App& app, msg::ImportPaths&& m)
{
    if (!m.path)
        return Task::none();
    auto format = files::import_format_for_path(*m.path);
    if (!format)
        return Task::none();
    return document::import_path(std::move(*m.path), *format, document::notebook_for(app, m.target));
}

Task handle(App& app, msg::Imported&& m)
{
    if (!m.outcome)
        return Task::none();
    auto& result = m.outcome->result;
    if (!result) {
        return report_error("Could not import the file",
            fmt::format("“{}” couldn’t be made into a map, as {}.", m.source_name, result.error().text()));
    }
    auto& imported = result.value();
    if (!imported.saved) {
        auto pane = Pane::of_map(std::move(imported.map), std::nullopt, std::nullopt);
        // Never saved, so it counts as unsaved work: closing asks, and the view shows it.
        pane.map.saved_revision.reset();
        if (m.opens == ImportOpens::InPane && m.into && is_free(app.pane(*m.into)))
            return document::install_map(app, *m.into, std::move(pane));
        auto [opened, open] = app.open_window(std::move(pane), WindowPlacement::System);
        (void)opened;
        return open;
    }
    auto const& saved = *imported.saved;
    LoadedMap loaded { saved.path, std::make_shared<mindmap::Map const>(std::move(imported.map)), saved.hash };
    return Task::batch(files::add_document(app, std::move(loaded), m.into, m.opens), app.load_notebooks());
}

Task handle(App& app, msg::OpenPaths&& m)
{
    return files::open_paths(app, std::move(m.path), m.target);
}

Task handle(App& app, msg::MapFileLoaded&& m)
{
    if (!m.outcome)
        return Task::none();
    if (m.outcome->has_error())
        return report_not_opened(m.outcome->error());
    return files::add_document(app, std::move(m.outcome->value()));
}

}
