// Making the place for a document: a new tab, a split of the focused pane or a new
// window, a pane turned back into a start pane, and taking a map out of a pane that
// hides it so that it can move.

#include "app/state/app.hpp"
#include "base/paths.hpp"
#include "app/document/notebook.hpp"
#include "app/split/split.hpp"
#include "app/document/document.hpp"
#include "app/document/open.hpp"
#include "app/document/start_argument.hpp"
#include "app/base/msg/note_loaded_for_new_window.hpp"
#include "app/state/palettes.hpp"
#include "app/base/report_error.hpp"
#include "app/document/keep.hpp"
#include "import/import.hpp"
#include "library/tree.hpp"
#include "kit/core/task.hpp"

namespace app {

namespace {

// The pane's content goes; only where it is and its scale stay.
Pane take_content(Pane& pane, Pane fresh)
{
    fresh.viewport = pane.viewport;
    fresh.scale = pane.scale;
    std::swap(pane, fresh);
    return fresh;
}

}

std::optional<PaneAddress> document::pane_to_raise(App& app, Path const& path)
{
    if (auto note = split::find_pane_showing_note(app, path))
        return note;
    return document::detach_document(app, path);
}

std::optional<PaneAddress> document::detach_document(App& app, Path const& path)
{
    auto found = split::find_pane_showing(app, path);
    if (!found)
        return std::nullopt;
    auto* holder = app.pane(*found);
    if (!holder->shows_something_over_map())
        return found;
    // The pane keeps its note and view over a fresh map; the map leaves with the rest.
    Pane old = take_content(*holder, Pane::blank());
    holder->note = std::move(old.note);
    old.note.reset();
    holder->view = std::move(old.view);
    old.view.reset();
    old.new_pane = false;
    old.note_panel = false;
    document::keep_pane_content(app, std::move(old));
    return std::nullopt;
}

Task document::open_in_split(App& app, WindowId id, kit::core::SplitAxis axis, Path path)
{
    path = document::opened_name(app, path);
    if (auto plain = document::detach_document(app, path))
        return split::focus_pane(app, *plain);
    auto* w = app.window(id);
    if (!w)
        return Task::none();
    Pane fresh = Pane::blank();
    fresh.new_pane = true;
    fresh.scale = w->scale;
    auto& tab = w->active_tab();
    auto made = tab.grid.split(axis, tab.focused, std::move(fresh));
    if (!made)
        return Task::none();
    w->focus_pane(tab.id, made->first);
    return app.open_path({ id, tab.id, made->first }, std::move(path));
}

Task document::open_in_new_tab(App& app, WindowId id, Path path)
{
    path = document::opened_name(app, path);
    if (auto plain = document::detach_document(app, path))
        return split::focus_pane(app, *plain);
    Pane fresh = Pane::blank();
    fresh.new_pane = true;
    auto* w = app.window(id);
    if (!w)
        return Task::none();
    auto address = w->insert_tab(id, std::move(fresh));
    return app.open_path(address, std::move(path));
}

void document::reset_pane(App& app, PaneAddress address)
{
    auto* target = app.pane(address);
    if (!target)
        return;
    document::keep_pane_content(app, take_content(*target, Pane::blank()));
}

void document::discard_pane_map(App& app, PaneAddress address)
{
    auto* target = app.pane(address);
    if (!target)
        return;
    auto old = take_content(*target, Pane::blank());
    if (auto note = old.take_note())
        document::keep_note(app, std::move(*note));
}

Task document::show_chooser(App& app, PaneAddress address)
{
    auto chooser = start_chooser(app);
    document::reset_pane(app, address);
    auto* target = app.pane(address);
    if (!target)
        return Task::none();
    (void)take_content(*target, Pane::new_start(std::move(chooser)));
    return split::focus_pane_field(app, address);
}

Task document::open_new_window(App& app)
{
    auto [address, open] = app.open_window(Pane::new_start(start_chooser(app)), WindowPlacement::System);
    (void)address;
    return open;
}

namespace {

bool is_start_window(Window const& w)
{
    return w.pane_count() == 1 && w.active_tab().focused_pane().shows_chooser();
}

}

Task document::open_requested(App& app, std::string const& text)
{
    // Another program may write anything to the socket: a NUL inside is no path.
    if (text.find('\0') != std::string::npos)
        return Task::none();
    // A later start names its file by an absolute path; anything else opens nothing.
    Path const given = start_argument_path(text);
    if (!given.is_absolute())
        return Task::none();
    // Normal before it is compared, so "x/../a.md" finds the open "a.md", and by the
    // name the notebook keeps for the file, so a link to an open note finds that note.
    Path const path = document::opened_name(app, base::paths::normal(given));
    // A folder needs no window of its own: the last one comes forward and says why.
    // A document with unsaved changes opens whatever now stands at its path.
    bool const unsaved = app.saving.is_unsaved(path);
    auto raise = app.last_focused_window ? Task(kit::core::window::restore_and_raise(*app.last_focused_window)) : Task::none();
    if (auto folder = unsaved ? std::nullopt : folder_argument_text(path))
        return Task::batch(std::move(raise), report_error(FOLDER_ARGUMENT_TITLE, *folder));
    if (auto shown = document::pane_to_raise(app, path))
        return split::focus_pane(app, *shown);
    std::optional<WindowId> start;
    if (auto const* last = app.last_focused_window ? app.window(*app.last_focused_window) : nullptr; last && is_start_window(*last))
        start = app.last_focused_window;
    for (auto const& [id, w] : app.windows)
        if (!start && is_start_window(w))
            start = id;
    if (start) {
        auto address = *app.focused_pane(*start);
        return Task::batch(split::focus_pane(app, address), document::open_argument(app, address, text));
    }
    // A document gets a window of its own once it has read: one that does not read (a
    // file that is not there or may not be read, an outline that makes no map) opens
    // none, and the window in front says why in the words the first start would use.
    // Unsaved work opens as it stands, whatever is on disk.
    if (unsaved) {
        auto [address, open] = app.open_window(Pane::new_start(start_chooser(app)), WindowPlacement::System);
        return Task::batch(std::move(open), document::open_argument(app, address, text));
    }
    if (auto format = import_::format_from_extension(path))
        return Task::batch(std::move(raise), document::import_path(path, *format, document::notebook_for(app, std::nullopt), std::nullopt, ImportOpens::InOwnWindow));
    if (library::kind_by_name(path) == library::DocumentKind::Note)
        return Task::batch(std::move(raise), Task::perform([path]() -> Message { return msg::NoteLoadedForNewWindow { document::open_note_file(path) }; }));
    return Task::batch(std::move(raise), document::map_for_new_window_task(path));
}

Task document::note_panel_choice(App& app, PaneAddress address, NotePanelChoice choice)
{
    auto* target = app.pane(address);
    if (!target || !target->note_panel || !target->note || target->view)
        return Task::none();
    switch (choice) {
    case NotePanelChoice::Close:
        document::show_pane_map(app, address);
        return Task::none();
    case NotePanelChoice::Open:
        target->note_panel = false;
        return Task::none();
    case NotePanelChoice::OpenInSplit: {
        auto const path = target->note->path;
        document::show_pane_map(app, address);
        if (auto* w = app.window(address.window))
            w->focus_pane(address.tab, address.pane);
        return document::open_in_split(app, address.window, kit::core::SplitAxis::Vertical, path);
    }
    }
    return Task::none();
}

Task document::open_in_focused_pane(App& app, OpensIn where, PaneAddress address, Path path)
{
    if (where == OpensIn::Split) {
        if (auto* w = app.window(address.window))
            w->focus_pane(address.tab, address.pane);
        return document::open_in_split(app, address.window, kit::core::SplitAxis::Vertical, std::move(path));
    }
    app.pending_work.note_panel = { address, path };
    return app.open_path(address, std::move(path));
}

}
