// What a chosen context-menu entry does for the target the menu was opened on.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/context_menu/menus.hpp"
#include "app/files/files.hpp"
#include "app/document/document.hpp"
#include "app/keys/key_handling.hpp"
#include "app/document/maps.hpp"
#include "app/base/msg/folder_created.hpp"
#include "app/base/msg/pane.hpp"
#include "app/command/run.hpp"
#include "app/context_menu/keyboard.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/files/journal.hpp"
#include "app/document/open.hpp"
#include "app/split/split.hpp"
#include "library/file_moves.hpp"
#include "library/new_files.hpp"
#include "mindmap/editor/message.hpp"
#include "note/message.hpp"
#include "platform/shell.hpp"

namespace app::command {

namespace {

using A = context_menu::ContextMenuAction;
using Target = context_menu::ContextMenuTarget::Kind;
using note::NoteMessage;
using note::board::BoardAction;

// Turns what a file task gives into an application message. `make` is copied into the
// continuation, as the task ends long after this call has returned, and the result is moved
// through it into the `Message`.
template<typename R, typename M>
Task file_task(kit::core::Task<R> task, M make)
{
    // `map` is called on the moved task, so the parameter must not be used after this line.
    return std::move(task).map([make](R result) { return Message(make(std::move(result))); });
}

// A map is opened in a window of its own, unless a pane shows it already.
Task open_in_new_window(App& app, Path const& path)
{
    if (auto shown = document::detach_document(app, path))
        return split::focus_pane(app, *shown);
    return document::map_for_new_window_task(path);
}

// The entries of files, folders and notebooks in the sidebar.
Task run_on_entry(App& app, PaneAddress address, A action, context_menu::ContextMenuTarget const& target)
{
    // References into the target are enough here: the caller has moved it out of the app's state
    // and holds it until this call returns.
    auto const& path = target.path;
    auto const kind = target.kind;
    bool const file = kind == Target::File;
    // A notebook counts as a folder, so the entries that create something work on both. The arms
    // that must spare a notebook, such as Rename and MoveToRecycleBin, test its kind themselves.
    bool const folder = kind == Target::Folder || kind == Target::Notebook;
    switch (action) {
    case A::Open:
        return file ? app.open_path(address, path) : Task::none();
    case A::OpenInNewTab:
        return file ? document::open_in_new_tab(app, address.window, path) : Task::none();
    case A::OpenInNewWindow:
        return file ? open_in_new_window(app, path) : Task::none();
    case A::NewFolder:
        if (!folder)
            return Task::none();
        // Only the window's id goes into the continuation, since the pane the menu was opened on
        // may be gone when the folder has been made. The file result travels on in the message as
        // it is, for that message's handler to judge.
        return file_task(library::new_folder(path), [window = address.window](library::FileResult r) { return msg::FolderCreated { window, std::move(r) }; });
    case A::UseAsJournal:
        if (!folder)
            return Task::none();
        // The one entry both marks and unmarks the folder, so choosing it twice restores the
        // setting, with a save each time.
        app.settings.toggle_journal_folder(path);
        return app.save_settings();
    case A::Rename: {
        if (kind == Target::Notebook)
            return Task::none();
        // The entry shows before its name becomes editable: the folders above it unfold.
        return files::start_sidebar_rename(app, address, path, files::Listing::Listed);
    }
    case A::Duplicate:
        if (!file)
            return Task::none();
        return files::duplicate(app, path);
    case A::ShowInFileManager:
        // Runs at once and leaves no task behind; files, folders and notebooks all come through
        // here, as no kind is ruled out.
        platform::reveal_in_explorer(path);
        return Task::none();
    case A::CopyPath:
        return Task(kit::core::clipboard::write_path(path));
    case A::AddToFavorites:
    case A::RemoveFromFavorites:
        if (!file)
            return Task::none();
        // One toggle serves both, so a stale menu's choice still flips the one state.
        app.settings.toggle_favorite(path);
        return app.save_settings();
    case A::RemoveFromSidebar:
        return kind == Target::Notebook ? files::remove_notebook(app, path) : Task::none();
    case A::NewMindMap:
        return folder ? document::new_map(app, address, path) : Task::none();
    case A::NewMarkdownNote:
        return folder ? files::new_note(app, address, path) : Task::none();
    case A::NewBoard:
        return folder ? files::new_board(app, address, path) : Task::none();
    case A::MoveToRecycleBin:
        return kind == Target::Notebook ? Task::none() : files::recycle(app, path);
    case A::NewJournalEntry:
        return folder ? files::new_journal_entry(app, address, path) : Task::none();
    default:
        return Task::none();
    }
}

// Wraps a board action in a note message, so a menu entry reaches the board through the pane
// runner like other messages to a note.
Task board_action(App& app, PaneAddress address, BoardAction action)
{
    return split::apply_note_message(app, address, NoteMessage::of_board(std::move(action)));
}

// For the column entries that have a note message tag of their own instead of a board action. The
// column's number is put in both `column` and `index`.
Task column_message(App& app, PaneAddress address, NoteMessage::Tag tag, std::uint64_t column)
{
    auto message = NoteMessage::of(tag);
    message.column = column;
    message.index = column;
    return split::apply_note_message(app, address, std::move(message));
}

// `target.block` stands for a card or for a column depending on the target's kind. Each arm
// therefore checks the kind first; otherwise a card's number could be taken for a column's.
// Renaming is the same `EditTitle` action for both, with only the block telling them apart.
Task run_on_board(App& app, PaneAddress address, A action, context_menu::ContextMenuTarget const& target)
{
    using BK = BoardAction::Kind;
    bool const card = target.kind == Target::Card;
    bool const column = target.kind == Target::Column;
    switch (action) {
    case A::OpenCard:
        return card ? board_action(app, address, BoardAction::of(BK::OpenCard, target.block)) : Task::none();
    case A::RenameCard:
        return card ? board_action(app, address, BoardAction::of(BK::EditTitle, target.block)) : Task::none();
    case A::Done:
        return card ? board_action(app, address, BoardAction::of(BK::ToggleCardDone, target.block)) : Task::none();
    case A::AddCard:
        return column ? board_action(app, address, BoardAction::of(BK::AddCard, target.block)) : Task::none();
    case A::RenameColumn:
        return column ? board_action(app, address, BoardAction::of(BK::EditTitle, target.block)) : Task::none();
    case A::ArchiveAllCards:
        return column ? column_message(app, address, NoteMessage::Tag::ArchiveColumn, target.block) : Task::none();
    case A::DeleteColumn:
        return column ? column_message(app, address, NoteMessage::Tag::DeleteColumn, target.block) : Task::none();
    default:
        return Task::none();
    }
}

}

Task run_menu_action(App& app, context_menu::ContextMenuAction action)
{
    if (!app.context_menu)
        return Task::none();
    // Moving out of an optional leaves it engaged, hence the reset after it. With the target in
    // locals and the stored one cleared before anything runs, an action may change the app's menu
    // state without touching the target in use, and a second call finds nothing to do.
    auto [address, target] = std::move(*app.context_menu);
    app.context_menu.reset();
    // An entry that stands for a command takes the road of its key.
    if (auto command = context_menu::action_command(action)) {
        // The resolution is filled with just the one command and runs at the address stored with
        // the menu, not at whatever pane has the focus by now.
        keymap::keys::KeyResolution run;
        run.first = *command;
        return keys::run_action(app, address, run);
    }
    // Reached only by entries that stand for no command. Nodes and connections have none of these,
    // so their arm gives no task.
    switch (target.kind) {
    case Target::File:
    case Target::Folder:
    case Target::Notebook:
        return run_on_entry(app, address, action, target);
    case Target::Background:
        if (action != A::NewNode)
            return Task::none();
        // The new topic gets the coordinates kept in the target.
        return app.apply_map_message(address, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Canvas { { mindmap::editor::MapCanvasEvent::AddTopic { { target.x, target.y } } } } });
    case Target::Card:
    case Target::Column:
        return run_on_board(app, address, action, target);
    case Target::Node:
    case Target::Connection:
        return Task::none();
    }
    return Task::none();
}

}

namespace app {

// Closes the menus of all windows, runs the chosen entry and then settles who gets the keys. The
// windows' own `context_menu` is cleared here, while the target that `run_menu_action` takes is
// the separate one in the app.
Task handle(App& app, msg::MenuActionChosen&& m)
{
    std::vector<WindowId> closed;
    for (auto& [id, w] : app.windows)
        if (std::exchange(w.context_menu, std::nullopt))
            closed.push_back(id);
    // The focus must be noted before the entry runs, because the entry can change window or pane
    // directly and not just through its task.
    auto const focused_before = app.focused_window;
    auto const pane_before = focused_before ? app.focused_pane(*focused_before) : std::nullopt;
    auto action = command::run_menu_action(app, m.action);
    // An entry that shows another pane leaves the keys to it; the others give them back
    // first, so a field the entry focuses (a rename) takes them after.
    bool const stayed = app.focused_window == focused_before && (focused_before ? app.focused_pane(*focused_before) : std::nullopt) == pane_before;
    std::vector<Task> tasks;
    // `give_back_keys` is called for each closed menu in either case, so what it changes in the
    // app still happens; only its task is dropped when the focus has moved.
    for (auto id : closed) {
        auto back = context_menu::give_back_keys(app, id);
        if (stayed)
            tasks.push_back(std::move(back));
    }
    // The entry has already made its direct changes to the app above; what is queued here is the
    // rest of its work, placed behind the tasks that give the keys back.
    tasks.push_back(std::move(action));
    return Task::batch(std::move(tasks));
}

}
