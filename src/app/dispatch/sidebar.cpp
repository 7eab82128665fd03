// The sidebar's messages for a window, and what the application derives for the
// sidebar after every message. They stay here because they join several features: a
// row opens, moves and renames files, opens context menus, runs the New menu's
// commands, lets notebook reads go on and refreshes the palette.

#include "app/dispatch/sidebar.hpp"

#include "app/state/app.hpp"
#include "app/command/run.hpp"
#include "app/context_menu/keyboard.hpp"
#include "app/files/files.hpp"
#include "app/graph/pane.hpp"
#include "app/command_palette/update.hpp"
#include "app/sidebar/model/model.hpp"
#include "app/sidebar/model/tree_model.hpp"
#include "app/opening/opening.hpp"
#include "app/todos/model/message.hpp"
#include "app/todos/update.hpp"
#include "app/context_menu/menus.hpp"

#include <algorithm>
#include <cmath>

namespace app::dispatch {

namespace {

using sidebar::SidebarMessage;
using todos::TodosMessage;
using Clock = std::chrono::steady_clock;

// Flips a path in the set of folded entries; gives whether it is folded now.
bool flip(std::set<Path, settings::PathLess>& set, Path const& path)
{
    // The count from erase tells whether the path was there: a folded path gives 1 and is now
    // open, an open one gives 0 and is inserted.
    if (set.erase(path) > 0)
        return false;
    set.insert(path);
    return true;
}

// The first row the search lists opens, as a press on it would: a file, else a todo
// in its note. Nothing is listed before the first notebook is read.
Task open_first_match(App& app, PaneAddress address, Window const& window)
{
    auto const& model = window.sidebar_rows;
    if (!model || model->search.empty())
        return Task::none();
    if (!model->file_matches.empty())
        return files::open_path_by_modifier(app, address, model->file_matches.front()->path);
    if (!model->todo_matches.empty()) {
        auto const& first = model->todo_matches.front();
        return todos::update(app, address, TodosMessage { TodosMessage::OpenNote { first.note, first.todo->index } });
    }
    return Task::none();
}

}

// Applies one message to the sidebar of the addressed window. Hover, press, query and menu state
// belong to that window, while folds, width and sort live in the application's settings and so are
// shared by its windows; changes to folds and width are saved through save_settings.
Task update_window_sidebar(App& app, PaneAddress address, SidebarMessage message)
{
    auto window = app.windows.find(address.window);
    if (window == app.windows.end())
        return Task::none();
    // A reference into the window, so the branches below change the sidebar in place.
    auto& state = window->second.sidebar;
    auto now = Clock::now();
    // The setting flips at once and the animation follows it towards 0 for folded or 1 for open.
    // Folding an open folder, for example, inserts its path, starts the fold towards 0.0 and saves
    // the settings.
    auto toggle_fold = [&](Path const& path) {
        bool folded = flip(app.settings.folded, path);
        state.start_fold(sidebar::FoldKey::entry(path), folded ? 0.0f : 1.0f, now);
        return app.save_settings();
    };
    return std::visit(
        [&](auto& m) -> Task {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, SidebarMessage::Open>) {
                return files::open_path_by_modifier(app, address, *m.path);
            } else if constexpr (std::is_same_v<M, SidebarMessage::HoverEnter>) {
                // A press turns into a drag when the pointer enters a row with another path.
                // Coming back to the first row does not undo this, so a release there counts as a
                // drop and not as a click.
                if (state.pressed && !base::paths::same(state.pressed->path, *m.path))
                    state.pressed->dragging = true;
                state.hovered = sidebar::HoveredRow { *m.path, m.section };
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::HoverExit>) {
                // The row is compared with its section, so a late exit from one row does not clear
                // the hover that another row has already taken.
                if (state.is_hovered(*m.path, m.section))
                    state.hovered.reset();
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::RecentHover>) {
                state.recent_hovered = m.hovered;
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::Press>) {
                // A press on a row first commits a name still being edited in this window; the
                // commit's task is what the press returns.
                auto commit = files::rename_document(app, address.window);
                state.pressed = sidebar::PressedRow { .path = *m.path, .dragging = false };
                return commit;
            } else if constexpr (std::is_same_v<M, SidebarMessage::ReleaseOnFile>) {
                // The press is taken out and cleared before anything is decided, so every way out
                // of this branch ends it. The reset is needed because moving from an optional
                // leaves it holding a value.
                auto pressed = std::move(state.pressed);
                state.pressed.reset();
                if (!pressed)
                    return Task::none();
                // A drop on a file means its folder: a.md dropped on work/b.md moves into work. A
                // target without a parent path moves nothing.
                if (pressed->dragging)
                    return m.path->has_parent_path() ? files::move_entry(app, pressed->path, m.path->parent_path()) : Task::none();
                // The release of a double click leaves the keyboard with the name field it opened.
                if (base::paths::same(pressed->path, *m.path) && !state.is_renaming(*m.path))
                    return files::open_path_by_modifier(app, address, *m.path);
                // A release on another row without a drag, or on the row being renamed, does
                // nothing.
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::ReleaseOnFolder>) {
                auto pressed = std::move(state.pressed);
                state.pressed.reset();
                // Here the row itself is the destination, unlike a drop on a file, which goes to
                // the file's parent.
                if (pressed && pressed->dragging)
                    return files::move_entry(app, pressed->path, *m.path);
                // A click on a folder row folds or unfolds it.
                if (pressed && base::paths::same(pressed->path, *m.path))
                    return toggle_fold(*m.path);
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::DragEnded>) {
                // Forgets the press without moving anything, so a later release finds nothing to
                // drop.
                state.pressed.reset();
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::ToggleFold>) {
                auto commit = files::rename_document(app, address.window);
                return Task::batch(std::move(commit), toggle_fold(*m.path));
            } else if constexpr (std::is_same_v<M, SidebarMessage::ToggleTodos>) {
                // Uses the same folded set as the folders but, unlike ToggleFold, commits no
                // rename.
                return toggle_fold(*m.path);
            } else if constexpr (std::is_same_v<M, SidebarMessage::ToggleShowAll>) {
                // Nothing erased means the path was not showing all, so it does from now on. This
                // set is the window's own and is not saved.
                bool all = state.show_all.erase(*m.path) == 0;
                if (all)
                    state.show_all.insert(*m.path);
                state.start_fold(sidebar::FoldKey::show_all(*m.path), all ? 1.0f : 0.0f, now);
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::ContextMenu>) {
                // Without this, the release after the menu opens would still open the row or drop
                // it.
                state.pressed.reset();
                // One path can be listed in several sections, so the hovered row tells which one
                // the menu belongs to. When the pointer is over another path, the row in the tree
                // is taken.
                bool const on_hovered_row = state.hovered && base::paths::same(state.hovered->path, *m.path);
                state.menu_row = on_hovered_row ? *state.hovered : sidebar::HoveredRow { *m.path, sidebar::SidebarSection::Tree };
                context_menu::ContextMenuTarget target;
                target.kind = m.kind;
                target.path = *m.path;
                return context_menu::open(app, address, std::move(target));
            } else if constexpr (std::is_same_v<M, SidebarMessage::StartRename>) {
                return files::begin_sidebar_rename(app, address, *m.path, files::Listing::Listed);
            } else if constexpr (std::is_same_v<M, SidebarMessage::RenameText>) {
                // Text that arrives after the rename has ended is dropped.
                if (state.rename)
                    state.rename->text = m.text;
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::RenameSubmit>) {
                return files::rename_document(app, address.window);
            } else if constexpr (std::is_same_v<M, SidebarMessage::Query>) {
                // A new query shows its results from the first.
                if (state.query == m.text)
                    return Task::none();
                state.query = m.text;
                return Task(kit::core::scroll_to(state.list, 0));
            } else if constexpr (std::is_same_v<M, SidebarMessage::OpenFirstMatch>) {
                return open_first_match(app, address, window->second);
            } else if constexpr (std::is_same_v<M, SidebarMessage::ClearQuery>) {
                // The tree comes back with the shown document's row marked, not a row
                // of the results the pointer last crossed.
                state.query.clear();
                state.hovered.reset();
                return Task(kit::core::scroll_to(state.list, 0));
            } else if constexpr (std::is_same_v<M, SidebarMessage::ToggleNewMenu>) {
                state.new_menu_open = !state.new_menu_open;
                // Opening and closing both start without a chosen row. The keyboard is taken when
                // the menu opens and handed back when it closes.
                window->second.menu_choice.reset();
                return state.new_menu_open ? context_menu::take_keys(address.window) : context_menu::give_back_keys(app, address.window);
            } else if constexpr (std::is_same_v<M, SidebarMessage::CloseNewMenu>) {
                state.new_menu_open = false;
                return context_menu::give_back_keys(app, address.window);
            } else if constexpr (std::is_same_v<M, SidebarMessage::PointerInside>) {
                state.pointer_inside = m.inside;
                // Entering counts as a pointer move, while leaving lets the held notebook reads go
                // on.
                if (m.inside) {
                    ++app.reads.pointer_moves;
                    return Task::none();
                }
                return opening::release_held_reads(app);
            } else if constexpr (std::is_same_v<M, SidebarMessage::FolderToggled>) {
                // The set holds the open folders, the reverse of the folded set: a path that was
                // absent is inserted and its fold runs towards 1.0.
                bool opening = state.expanded.erase(*m.path) == 0;
                if (opening)
                    state.expanded.insert(*m.path);
                state.start_fold(sidebar::FoldKey::expanded(*m.path), opening ? 1.0f : 0.0f, now);
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::ResizeStarted>) {
                state.resizing = true;
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::Resized>) {
                namespace ls = settings;
                // The check for a finite value matters because clamp would pass a NaN through into
                // the settings. The width is rounded before it is clamped, so 243.6 becomes 244 if
                // the bounds allow it. Nothing is saved until the resize ends.
                if (state.resizing && std::isfinite(m.x))
                    app.settings.sidebar_width = std::clamp(std::round(m.x), ls::SIDEBAR_MIN_WIDTH, ls::SIDEBAR_MAX_WIDTH);
                return Task::none();
            } else if constexpr (std::is_same_v<M, SidebarMessage::ResizeEnded>) {
                // Reads and clears the flag in one step, so an end without a start, or a second
                // end, saves nothing.
                if (!std::exchange(state.resizing, false))
                    return Task::none();
                return app.save_settings();
            } else if constexpr (std::is_same_v<M, SidebarMessage::ResetWidth>) {
                // Clears the stored width instead of writing a default number into the settings.
                app.settings.sidebar_width.reset();
                return app.save_settings();
            } else {
                // The rows run the commands of the same names, in the executor.
                static_assert(std::is_same_v<M, SidebarMessage::NewDocument> || std::is_same_v<M, SidebarMessage::NewBoard> || std::is_same_v<M, SidebarMessage::OpenNotebook>);
                // The three remaining messages all come from the New menu, which closes whichever
                // was chosen.
                state.new_menu_open = false;
                // What the row makes takes the keys; the notebook's folder dialog opens
                // nothing in the window, which has them back for when it closes.
                if constexpr (std::is_same_v<M, SidebarMessage::OpenNotebook>)
                    return Task::batch(context_menu::give_back_keys(app, address.window), command::run(app, address, ::command::Command::of(::command::Kind::OpenNotebook)));
                window->second.keys_before_menu.reset();
                // NewBoard stands unless the message is NewDocument, where kind 0 runs New and any
                // other value runs NewNote.
                auto kind = ::command::Kind::NewBoard;
                if constexpr (std::is_same_v<M, SidebarMessage::NewDocument>)
                    kind = m.kind == 0 ? ::command::Kind::New : ::command::Kind::NewNote;
                return command::run(app, address, ::command::Command::of(kind));
            }
        },
        message.value);
}

void refresh_sidebar(App& app, Clock::time_point now)
{
    if (app.library) {
        // The choosers' recent rows follow the sidebar's.
        auto const unsaved = app.saving.unsaved_documents();
        // The palette is refreshed only when refresh reports true for the recent rows, which
        // spares that work after most other messages.
        if (app.shared_sidebar.recent.refresh(sidebar::build_model(app.settings, *app.library, unsaved), now))
            command_palette::refresh(app);
    } else {
        app.shared_sidebar.recent.reset();
    }
    sidebar::refresh_todo_groups(app.shared_sidebar.todo_groups, app.todo_index, now);
    // Rows are kept for each window because they also depend on that window's sidebar state, such
    // as its query.
    for (auto& [id, window] : app.windows) {
        if (app.library)
            sidebar::refresh(window.sidebar_rows, *app.library, app.todo_index, app.settings, window.sidebar);
        else
            window.sidebar_rows.reset();
    }
}

}
