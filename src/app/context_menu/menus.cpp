// Opening and closing context menus: the target a right press hit, the entries it
// offers, and the messages that place, dismiss and choose from the open menu.

#include "app/state/app.hpp"
#include "app/context_menu/keyboard.hpp"
#include "app/context_menu/menus.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/context_menu_closed.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/pointer_moved.hpp"
#include "app/split/split.hpp"
#include "mindmap/editor/message.hpp"
#include "note/message.hpp"

#include <algorithm>

namespace app::context_menu {

namespace {

using Kind = ContextMenuTarget::Kind;
using mindmap::editor::MapCanvasEvent;

// Paths are matched with `base::paths::same`, the test the tree search below also uses, so
// favorites, journals and tree entries agree on when two paths are one.
bool listed(std::vector<Path> const& paths, Path const& path)
{
    return std::any_of(paths.begin(), paths.end(), [&](Path const& p) { return base::paths::same(p, path); });
}

// A file or folder of the tree below, the way the sidebar lists it.
bool in_tree(Path const& path, std::vector<library::TreeEntry> const& entries)
{
    for (auto const& entry : entries) {
        if (auto const* folder = entry.folder()) {
            // A folder matches by itself or through its children, and its children are searched
            // only when the path starts with the folder's path, so unrelated branches are skipped.
            // An entry that is no folder is taken to be a file.
            if (base::paths::same(folder->path, path) || (base::paths::starts_with(path, folder->path) && in_tree(path, folder->children)))
                return true;
        } else if (base::paths::same(entry.file()->path, path)) {
            return true;
        }
    }
    return false;
}

// Only entries of an open notebook's tree can be renamed in place.
bool renamable_in_sidebar(App const& app, Path const& path)
{
    if (!app.library)
        return false;
    auto const* notebook = indexes::notebook_for_path(app.library->notebooks, path);
    return notebook && in_tree(path, notebook->tree);
}

// Reads the pane's selection and focus as they are now, not the node that was pressed. The press
// must therefore have been applied before the result is used for entries.
ContextMenuTarget node_target(Pane const& pane)
{
    auto const& editor = pane.map;
    auto const& map = editor.map;
    ContextMenuTarget target;
    target.kind = Kind::Node;
    auto const main = map.main_topic();
    // One selected node besides the main topic is enough: main topic plus a child gives true, the
    // main topic alone or an empty selection gives false.
    target.removable = std::any_of(editor.selected.begin(), editor.selected.end(), [&](mindmap::NodeId id) { return id != main; });
    // `all_of` is true for an empty range, so the emptiness check keeps Bold from being ticked
    // when nothing is selected. `is_live` comes before `node` in the test, and an id that is no
    // longer live makes the result false.
    target.all_bold = !editor.selected.empty()
        && std::all_of(editor.selected.begin(), editor.selected.end(), [&](mindmap::NodeId id) { return map.is_live(id) && map.node(id).bold; });
    // This follows the focused node alone, however many nodes are selected.
    target.has_link = editor.focused && map.is_live(*editor.focused) && map.node(*editor.focused).note && !pane.shows_something_over_map();
    target.has_connections = editor.connection_commands_apply();
    return target;
}

// The first connection between the two nodes, either way; none when there is none.
std::optional<ContextMenuTarget> connection_target(mindmap::Map const& map, mindmap::NodeId from, mindmap::NodeId to)
{
    // The order of the list decides: when several connections join the two nodes, the heads of the
    // first are the ones shown.
    for (auto const& c : map.connections) {
        if ((c.from == from && c.to == to) || (c.from == to && c.to == from)) {
            ContextMenuTarget target;
            target.kind = Kind::Connection;
            target.heads = static_cast<std::uint8_t>(c.heads);
            return target;
        }
    }
    return std::nullopt;
}

// Called twice for one press: first to learn whether the event opens a menu at all, then on the
// updated pane to build the real target. It changes nothing, so the first result can be thrown
// away.
std::optional<ContextMenuTarget> map_press_target(Pane const& pane, MapCanvasEvent const& event)
{
    if (auto const* menu = std::get_if<MapCanvasEvent::NodeMenu>(&event.value)) {
        if (menu->node)
            return node_target(pane);
        ContextMenuTarget target;
        target.kind = Kind::Background;
        target.x = menu->point.x;
        target.y = menu->point.y;
        return target;
    }
    if (auto const* menu = std::get_if<MapCanvasEvent::ConnectionMenu>(&event.value))
        return connection_target(pane.map.map, menu->from, menu->to);
    return std::nullopt;
}

std::optional<ContextMenuTarget> board_press_target(note::doc::Doc const& doc, note::board::BoardAction const& action)
{
    using BK = note::board::BoardAction::Kind;
    if (!doc.board)
        return std::nullopt;
    auto const& board = *doc.board;
    ContextMenuTarget target;
    // Holds the card's or the column's id, whichever the action names; both lookups below search
    // for that same id.
    target.block = action.id;
    if (action.kind == BK::CardMenu) {
        auto card = std::find_if(board.cards.begin(), board.cards.end(), [&](auto const& c) { return c.id == action.id; });
        if (card == board.cards.end())
            return std::nullopt;
        auto const& kind = doc.model.blocks[card->start]->kind;
        target.kind = Kind::Card;
        target.done = kind.is(note::doc::BlockKind::Tag::Todo) ? (kind.checked ? 1 : 0) : 2;
        target.renamable = kind.is_list_item();
        target.selected_cards = board.selection.size();
        return target;
    }
    // Every kind but `CardMenu` ends up here as a column, so callers must filter with
    // `is_board_menu_press` first.
    auto column = std::find_if(board.columns.begin(), board.columns.end(), [&](auto const& c) { return c.id == action.id; });
    if (column == board.columns.end())
        return std::nullopt;
    // The archive column is known by its heading text, so a column without a heading never counts
    // as one.
    bool const is_archive = board.archive.state != note::board::ArchiveState::Missing && column->has_heading && column->heading == board.archive.heading;
    target.kind = Kind::Column;
    target.headed = column->has_heading;
    // `end_card` lies one past the last card: a column with both bounds at 3 is empty and offers
    // nothing to archive.
    target.archivable = column->end_card > column->first_card && !is_archive;
    return target;
}

bool is_board_menu_press(note::NoteMessage const& message)
{
    using BK = note::board::BoardAction::Kind;
    return message.tag == note::NoteMessage::Tag::Board && (message.board.kind == BK::CardMenu || message.board.kind == BK::ColumnMenu);
}

}

// The entries are built while `target` is still whole; it is moved into the app afterwards, so
// nothing below may read it. The app keeps the target and the window keeps the entries, and
// closing has to clear both.
Task open(App& app, PaneAddress address, ContextMenuTarget target)
{
    bool const sidebar_entry = target.kind == Kind::File || target.kind == Kind::Folder || target.kind == Kind::Notebook;
    bool const favorite = sidebar_entry && listed(app.settings.favorites, target.path);
    bool const journal = sidebar_entry && listed(app.settings.journals, target.path);
    auto items = menu_items(target, favorite, journal);
    if (sidebar_entry && !renamable_in_sidebar(app, target.path))
        drop_file_rename(items);
    app.context_menu = std::pair { address, std::move(target) };
    if (auto* w = app.window(address.window)) {
        w->context_menu = std::move(items);
        // A choice left over from an earlier menu must not apply to the new entries.
        w->menu_choice.reset();
    }
    return take_keys(address.window);
}

std::optional<Task> close_window_menu(App& app, WindowId id)
{
    auto* w = app.window(id);
    if (!w)
        return std::nullopt;
    w->menu_choice.reset();
    // One call closes one menu: with both open, the context menu goes first and the New menu stays
    // for the next call. `std::exchange` tests and clears the New menu's flag in one step.
    if (w->context_menu) {
        w->context_menu.reset();
        app.context_menu.reset();
    } else if (!std::exchange(w->sidebar.new_menu_open, false)) {
        return std::nullopt;
    }
    return give_back_keys(app, id);
}

// Nothing is moved out of `message` on a path that returns none, so the caller still has it whole.
// Once the press has been applied a task is always returned, even if no menu could be opened.
std::optional<Task> open_on_press(App& app, msg::Pane& message)
{
    auto* pane = app.pane(message.address);
    if (!pane)
        return std::nullopt;
    if (message.note) {
        if (!is_board_menu_press(*message.note) || !pane->note)
            return std::nullopt;
        // Copied because the note message is moved away on the next statement, while the action is
        // still needed to find the target.
        auto const action = message.note->board;
        auto task = split::apply_note_message(app, message.address, std::move(*message.note));
        // The pane is looked up again, since applying the message may have changed it or its note.
        // If the card or column is no longer found, the press's own task is returned without a
        // menu.
        if (auto* after = app.pane(message.address); after && after->note)
            if (auto target = board_press_target(*after->note, action))
                return Task::batch(std::move(task), open(app, message.address, std::move(*target)));
        return task;
    }
    auto const* canvas = message.message ? std::get_if<mindmap::editor::MapMessage::Canvas>(&message.message->value) : nullptr;
    if (!canvas || !map_press_target(*pane, canvas->event))
        return std::nullopt;
    // The press selects what it hit first; the entries follow that selection.
    auto const event = canvas->event;
    // `canvas` points into the message moved here, so from now on only the copied `event` may be
    // used.
    auto task = app.apply_map_message(message.address, std::move(*message.message));
    if (auto* after = app.pane(message.address))
        if (auto target = map_press_target(*after, event))
            return Task::batch(std::move(task), open(app, message.address, std::move(*target)));
    return task;
}

}

namespace app {

Task handle(App& app, msg::PointerMoved&& m)
{
    // Written on every move, not just on a press, so it follows the pointer through the window.
    if (auto* w = app.window(m.window))
        w->right_press = { m.x, m.y };
    return Task::none();
}

Task handle(App& app, msg::ContextMenuClosed&& m)
{
    if (auto* w = app.window(m.window))
        w->context_menu.reset();
    // The target is dropped even when the window no longer exists, so it does not outlive its
    // menu.
    app.context_menu.reset();
    return context_menu::give_back_keys(app, m.window);
}

}
