// Opening palettes: the window palette in its modes, the start panes' choosers built
// from the library, and their refresh after every message.

#include "app/state/app.hpp"
#include "app/command_palette/model/command_rows.hpp"
#include "app/command_palette/model/entries.hpp"
#include "app/command_palette/update.hpp"
#include "app/state/palettes.hpp"
#include "app/context_menu/keyboard.hpp"
#include "app/files/journal.hpp"
#include "keymap/keymap.hpp"

namespace app {

namespace command_palette {

namespace {

std::vector<indexes::SharedNotebook> const& open_notebooks(App const& app)
{
    static std::vector<indexes::SharedNotebook> const none;
    return app.library ? app.library->notebooks : none;
}

PaletteContext context_of(Pane const& pane)
{
    if (pane.view) {
        switch (pane.view->kind) {
        case PaneView::Kind::Todos:
        case PaneView::Kind::Tag:
            return PaletteContext::Todos;
        case PaneView::Kind::Graph:
            return PaletteContext::Graph;
        case PaneView::Kind::Settings:
        case PaneView::Kind::KeyboardShortcuts:
            return PaletteContext::Settings;
        }
    }
    if (pane.note) {
        if (pane.note->is_board_note())
            return PaletteContext::Board;
        return pane.note->mode.is_source() ? PaletteContext::Source : PaletteContext::Note;
    }
    if (pane.new_pane || pane.chooser)
        return PaletteContext::Start;
    return PaletteContext::Map;
}

// Ends a rename in the focused pane's map, as every opening of a window palette does.
Window* window_for_palette(App& app, WindowId id)
{
    auto* w = app.window(id);
    if (w)
        w->active_tab().focused_pane().map.commit_rename();
    return w;
}

// What a palette just put into a window replaced: nothing, or another palette, which
// already noted the widget the keyboard goes back to.
enum class OpenedOver : std::uint8_t {
    NoPalette,
    Palette,
};

// The palette just put into the window takes the keyboard; one that opened over no
// palette first notes the widget that held it.
Task take_keyboard(App& app, WindowId id, OpenedOver over)
{
    auto* w = app.window(id);
    if (!w || !w->palette)
        return Task::none();
    auto focus = Task(kit::core::focus(w->palette->input));
    if (over == OpenedOver::Palette)
        return focus;
    // Noted before the palette's field takes the keys, so they go back there.
    return Task::batch(context_menu::take_keys(id, context_menu::KeysTakenBy::Palette), std::move(focus));
}

}

CommandState command_state(Pane const& pane, settings::Settings const& settings)
{
    CommandState state;
    state.context = context_of(pane);
    state.theme = settings.theme;
    state.note_font = settings.note_font;
    std::optional<Path> document;
    if (!pane.view)
        document = pane.note ? std::optional(pane.note->path) : pane.map.path;
    if (document) {
        bool const favorite = std::any_of(settings.favorites.begin(), settings.favorites.end(), [&](auto const& p) { return base::paths::same(p, *document); });
        state.favorite = favorite ? FavoriteState::Favorite : FavoriteState::NotFavorite;
    }
    if (state.context == PaletteContext::Map) {
        auto const& map = pane.map;
        if (map.focused && map.map.is_live(*map.focused)) {
            state.focused_node = true;
            state.linked_node = map.map.node(*map.focused).note.has_value();
        }
        state.connections_apply = map.connection_commands_apply();
        state.node_shape = map.map.shape;
        state.line_style = map.map.lines;
    }
    return state;
}

Task toggle_commands(App& app, WindowId id)
{
    auto* w = app.window(id);
    if (!w)
        return Task::none();
    if (w->palette)
        return command_palette::close(app, { id, w->active_tab().id, w->active_tab().focused });
    window_for_palette(app, id);
    auto const& pane = w->active_tab().focused_pane();

    std::vector<PaletteEntry> entries;
    command_items(command_state(pane, app.settings), *keymap::current(), entries);
    // The documents as every document palette lists them: the notebooks' files, then the
    // recent documents that no tree lists.
    refresh(app);
    auto const& documents = app.chooser.entries.entries;
    entries.insert(entries.end(), documents.begin(), documents.end());
    todo_items(app.todo_index, entries);
    tag_items(app.todo_index, entries);
    w->palette = make_palette(PaletteMode::of(PaletteMode::Tag::Commands), std::move(entries));
    return take_keyboard(app, id, OpenedOver::NoPalette);
}

Task start_journal_entry(App& app, WindowId id)
{
    if (!app.library)
        return Task::none();
    auto const& notebooks = app.library->notebooks;
    auto const usable = usable_journal_folders(notebooks, app.settings);
    if (usable.size() == 1) {
        auto const address = app.focused_pane(id);
        return address ? files::new_journal_entry(app, *address, usable.front()) : Task::none();
    }
    auto* w = window_for_palette(app, id);
    if (!w)
        return Task::none();
    std::vector<PaletteEntry> entries;
    PaletteMode mode = PaletteMode::of(PaletteMode::Tag::NewJournalEntry);
    if (!usable.empty()) {
        for (auto const& folder : usable)
            entries.push_back(folder_entry(notebooks, folder));
    } else {
        mode = PaletteMode::of(PaletteMode::Tag::PickJournalFolder);
        for (auto const& notebook : notebooks) {
            entries.push_back(folder_entry(notebooks, notebook->folder));
            folder_entries(notebook->tree, notebooks, entries);
        }
    }
    auto const over = w->palette ? OpenedOver::Palette : OpenedOver::NoPalette;
    w->palette = make_palette(mode, std::move(entries));
    return take_keyboard(app, id, over);
}

namespace {

void mix(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

// Everything a chooser's entries are built from: the notebooks (shared, replaced when
// they change), the recent list and the notes the scans found to be boards.
std::size_t chooser_inputs(App const& app)
{
    std::size_t seed = app.library ? 1 : 0;
    mix(seed, app.board_changes);
    for (auto const& notebook : open_notebooks(app))
        mix(seed, std::hash<void const*> {}(notebook.get()));
    for (auto const& recent : app.settings.recent) {
        mix(seed, base::paths::hash(recent.path));
        mix(seed, static_cast<std::size_t>(recent.opened.time_since_epoch().count()));
    }
    if (app.settings.recent_cleared)
        mix(seed, static_cast<std::size_t>(app.settings.recent_cleared->time_since_epoch().count()));
    // A recent document's entry lasts while it has unsaved changes; the set has no order.
    std::size_t unsaved = 0;
    for (auto const& [path, kind] : app.saving.unsaved)
        unsaved += base::paths::hash(path) * 2 + static_cast<std::size_t>(kind);
    mix(seed, unsaved);
    return seed;
}

}

void refresh(App& app)
{
    // The choosers' entries are brought up to the library only when what they are built
    // from has changed, and then file by file; choosers made since were built from the same.
    auto const inputs = chooser_inputs(app);
    if (std::exchange(app.chooser.inputs, inputs) != inputs) {
        update_library_entries(app.chooser.entries, app.library ? &*app.library : nullptr, indexes::board_lookup(app.todo_index), app.settings,
            app.saving.unsaved_documents(), app.board_changes);
        auto const& fresh = app.chooser.entries;
        app.for_each_pane([&](PaneAddress, Pane& pane) {
            if (pane.chooser)
                refresh_entries(*pane.chooser, fresh.entries, fresh.recents);
        });
    }
    // Made for a library that came about otherwise (a notebook merged alone where its
    // read foresaw others beside it, or the other way round).
    if (app.reads.loading.empty())
        app.chooser.entries.ahead.clear();
}

void give_entries_ahead(App& app, std::vector<NotebookEntries> lists)
{
    std::move(lists.begin(), lists.end(), std::back_inserter(app.chooser.entries.ahead));
}

Task open_in_mode(App& app, WindowId id, PaletteMode mode)
{
    auto* w = window_for_palette(app, id);
    if (!w)
        return Task::none();
    auto const over = w->palette ? OpenedOver::Palette : OpenedOver::NoPalette;
    w->palette = library_palette(app, mode);
    return take_keyboard(app, id, over);
}

Task toggle_notebook_search(App& app, WindowId id)
{
    using Tag = PaletteMode::Tag;
    auto* w = app.window(id);
    if (!w)
        return Task::none();
    if (w->palette && w->palette->in_mode(Tag::SearchNotebooks))
        return command_palette::close(app, { id, w->active_tab().id, w->active_tab().focused });
    window_for_palette(app, id);
    auto const over = w->palette ? OpenedOver::Palette : OpenedOver::NoPalette;
    w->palette = make_palette(PaletteMode::of(Tag::SearchNotebooks), {});
    return take_keyboard(app, id, over);
}

}

}
