// The tab bar and closing: tabs selected and dragged, and closing from the outside in
// (a window walks its panes and asks about unsaved work one pane at a time).

#include "app/state/app.hpp"
#include "app/document/close.hpp"
#include "app/document/document.hpp"
#include "app/base/msg/close_map_answered.hpp"
#include "app/base/msg/close_note_answered.hpp"
#include "app/base/msg/lose_work_answered.hpp"
#include "app/base/msg/note_save_as_chosen.hpp"
#include "app/document/notebook.hpp"
#include "app/split/split.hpp"
#include "app/unsaved/store.hpp"
#include "app/document/open.hpp"
#include "app/document/keep.hpp"
#include "platform/dialog.hpp"
#include "library/file_names.hpp"
#include "library/new_files.hpp"
#include "mindmap/file.hpp"
#include "note/board/edits.hpp"

namespace app {

namespace document {

Task select_tab(App& app, WindowId id, TabId tab)
{
    auto* w = app.window(id);
    if (!w)
        return Task::none();
    auto index = w->tab_index(tab);
    if (!index)
        return Task::none();
    w->select_tab(*index);
    w->pressed_tab = tab;
    auto const& active = w->active_tab();
    return split::focus_pane_field(app, { id, active.id, active.focused });
}

void hover_tab(App& app, WindowId id, TabId tab, TabHover hover)
{
    auto* w = app.window(id);
    if (!w)
        return;
    if (hover == TabHover::Left) {
        if (w->hovered_tab == tab)
            w->hovered_tab.reset();
        return;
    }
    w->hovered_tab = tab;
    if (!w->pressed_tab)
        return;
    auto from = w->tab_index(*w->pressed_tab);
    auto to = w->tab_index(tab);
    if (!from || !to || *from == *to)
        return;
    auto const active_id = w->active_tab().id;
    Tab moved = std::move(w->tabs[*from]);
    w->tabs.erase(w->tabs.begin() + static_cast<std::ptrdiff_t>(*from));
    w->tabs.insert(w->tabs.begin() + static_cast<std::ptrdiff_t>(*to), std::move(moved));
    w->active = w->tab_index(active_id).value_or(0);
}

Task switch_tab(App& app, WindowId id, TabStep step)
{
    auto* w = app.window(id);
    if (!w)
        return Task::none();
    auto const n = w->tabs.size();
    w->select_tab(step == TabStep::Next ? (w->active + 1) % n : (w->active + n - 1) % n);
    auto const& active = w->active_tab();
    return split::focus_pane_field(app, { id, active.id, active.focused });
}

std::vector<PaneAddress> tab_pane_addresses(App const& app, WindowId id, TabId tab)
{
    std::vector<PaneAddress> out;
    auto const* w = app.window(id);
    auto const* t = w ? w->tab(tab) : nullptr;
    if (t)
        for (auto const& [pane_id, pane] : t->grid.panes())
            out.push_back({ id, tab, pane_id });
    return out;
}

Task close_tab_panes(App& app, WindowId id, TabId tab)
{
    // Collected first: each close may remove panes or the tab.
    std::vector<Task> tasks;
    for (auto address : tab_pane_addresses(app, id, tab))
        tasks.push_back(close_pane_document(app, address));
    return Task::batch(std::move(tasks));
}

Task save_for_close(App& app, PaneAddress address)
{
    auto* target = app.pane(address);
    if (!target)
        return Task::none();
    return save_map_as(target->map.save_request(mindmap::editor::SaveMode::Save, in_a_notebook(app.settings, target->map.path)), address, document::notebook_for(app, address));
}

void cancel_close(App& app, WindowId id)
{
    if (auto* w = app.window(id))
        w->closing = false;
    app.quitting = false;
    app.saving.quit_losing_work = false;
    app.saving.window_documents.clear();
}

namespace {

constexpr std::string_view WORK_NOT_KEPT = "Could not keep the unsaved work";
constexpr std::string_view WINDOW_STAYS = "The window stays open so that the unsaved work is not lost. Save the "
                                          "documents somewhere else or free some space on the disk, then close the "
                                          "window again. Or quit now and lose the unsaved work.";
constexpr std::string_view QUIT_AND_LOSE = "Quit and Lose the Work";

// Why the windows stay and what the user can do; the answer may quit all the same.
Task ask_to_lose_work(App const& app, base::IoError const& error)
{
    auto text = mindmap::about_file(app.unsaved_file.value_or(Path {}), error.text) + "\n\n" + std::string(WINDOW_STAYS);
    return Task::from_node(platform::dialog::confirm(std::move(text), std::string(WORK_NOT_KEPT), std::string(QUIT_AND_LOSE),
        [](bool quit) { return kit::core::AnyMessage(Message(msg::LoseWorkAnswered { quit })); }));
}

// The window goes. When every window is closing the program ends with this one, so the
// unsaved work is stored first: a store that fails (a full disk) keeps every window
// open and asks, and the user can save the documents, make room, or quit losing it.
Task close_for_good(App& app, WindowId id)
{
    bool const ends_program = std::ranges::all_of(app.windows, [](auto const& entry) { return entry.second.closing; });
    if (!ends_program)
        return kit::core::window::close(id);
    auto stored = unsaved::store_now(app);
    if (stored || app.saving.quit_losing_work)
        return kit::core::window::close(id);
    // The close has put this window's document away already: it is shown again.
    std::optional<Path> put_away;
    for (auto const& path : app.saving.window_documents)
        if (!put_away && !split::find_pane_showing(app, path))
            put_away = path;
    for (auto& [open, w] : app.windows)
        document::cancel_close(app, open);
    auto report = ask_to_lose_work(app, stored.error().error);
    auto const& tab = app.window(id)->active_tab();
    auto shown = put_away ? app.open_path({ id, tab.id, tab.focused }, std::move(*put_away)) : Task::none();
    return Task::batch(std::move(report), std::move(shown));
}

// The pane leaves its window; a start pane waiting for the notebook read waits no more.
void remove_pane(App& app, Window& w, PaneAddress address)
{
    (void)w.remove_pane(address.tab, address.pane);
    if (app.pending_work.start_pane == address)
        app.pending_work.start_pane.reset();
}

}

Task quit(App& app)
{
    if (app.windows.empty()) {
        // Nothing closes that would store the unsaved work: it is written here, at once.
        app.saving.saved_fingerprint = unsaved::fingerprint(app);
        if (app.unsaved_file)
            // FIXME: with no window left there is none to keep open and tell.
            (void)unsaved::write_backup(*app.unsaved_file, unsaved::collect_backup(app));
        return kit::core::exit();
    }
    app.quitting = true;
    for (auto const& [id, window] : app.windows)
        unsaved::remember_window_document(app, id);
    return close_next_window(app);
}

Task lose_work_answered(App& app, bool quit)
{
    if (!quit || app.quitting)
        return Task::none();
    app.saving.quit_losing_work = true;
    return document::quit(app);
}

Task close_next_window(App& app)
{
    if (!app.quitting)
        return Task::none();
    for (auto const& [id, window] : app.windows)
        if (!window.closing)
            return close_window(app, id);
    return Task::none();
}

Task close_window(App& app, WindowId id)
{
    auto* w = app.window(id);
    if (!w)
        return Task::none();
    // The last window's close ends the program, as Exit does.
    if (!w->closing && !app.quitting && app.windows.size() == 1)
        return quit(app);
    w->closing = true;
    for (auto& tab : w->tabs)
        for (auto& [pane_id, pane] : tab.grid.panes())
            if (!pane.is_clean_for_closing()) {
                PaneAddress const address { id, tab.id, pane_id };
                w->focus_pane(tab.id, pane_id);
                // The question comes over the window it is about, brought to the front.
                return Task(kit::core::window::restore_and_raise(id)).chain(close_pane_document(app, address));
            }
    return close_for_good(app, id);
}

Task close_tab(App& app, PaneAddress address)
{
    auto* w = app.window(address.window);
    if (!w)
        return Task::none();
    auto const panes = w->pane_count();
    if (w->closing) {
        if (panes > 1) {
            remove_pane(app, *w, address);
            return close_window(app, address.window);
        }
        return close_for_good(app, address.window);
    }
    if (panes == 1)
        return close_window(app, address.window);
    remove_pane(app, *w, address);
    // The pane now in front was under or beside the closed one: no widget of it holds
    // the keys yet.
    return split::keyboard_to_front(app, address.window);
}

Task close_pane_document(App& app, PaneAddress address)
{
    auto* target = app.pane(address);
    if (!target)
        return Task::none();
    // A note another pane shows stays there, whole: this pane only lets it go.
    if (target->note && target->note.shared())
        (void)target->take_note();
    // A title being typed on a board is part of what the close asks about or keeps.
    if (target->note)
        note::board::commit_title_edit(*target->note, target->note.view());
    if (target->note && library::is_draft(target->note->path)) {
        if (target->note->has_unsaved_changes()) {
            auto const document = target->note->doc_id;
            return Task::from_node(platform::dialog::ask_save_changes(library::shown_title(target->note->path), address.window, [address, document](platform::dialog::SaveAnswer answer) {
                return kit::core::AnyMessage(Message(msg::CloseNoteAnswered { answer, address, document }));
            }));
        }
        document::discard_note(app, address);
        target = app.pane(address);
    }
    // A map asks whether or not it has a file: keeping it silently would leave the
    // user believing the close saved it.
    if (target->map.has_unsaved_changes()) {
        document::show_pane_map(app, address);
        auto const document = target->map.document_id;
        return Task::from_node(platform::dialog::ask_save_changes(target->map_name(app.settings), address.window, [address, document](platform::dialog::SaveAnswer answer) {
            return kit::core::AnyMessage(Message(msg::CloseMapAnswered { answer, address, document }));
        }));
    }
    // A start page closed is the pane itself going; it holds no document to give up.
    bool const start_page = target->shows_chooser();
    document::reset_pane(app, address);
    return start_page ? close_tab(app, address) : close_emptied_pane(app, address);
}

Task close_emptied_pane(App& app, PaneAddress address)
{
    auto const* w = app.window(address.window);
    if (w && !w->closing && w->pane_count() == 1)
        return document::show_chooser(app, address);
    return close_tab(app, address);
}

}

}
