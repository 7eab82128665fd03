// Context menus in a window: a right press opens the menu of what it hit, a choice
// runs once for that target and closes the menu, and pressing it away forgets it.

#include "app/state/app.hpp"
#include "app/base/msg/context_menu_closed.hpp"
#include "app/base/msg/escape_pressed.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/pointer_moved.hpp"
#include "app/sidebar/model/message.hpp"
#include "app/context_menu/menu_view.hpp"
#include "app/context_menu/menus.hpp"
#include "../app_driver.hpp"
#include "mindmap/editor/message.hpp"
#include "note/message.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using app::App;
using app::PaneAddress;
using app::context_menu::ContextMenuAction;
using app::context_menu::MenuItem;
using mindmap::editor::MapCanvasEvent;
using mindmap::editor::MapMessage;
using A = ContextMenuAction;

// Runs an app with one window whose pane shows a map of a main topic and one child. An open menu
// leaves its mark in two places, the entries in the window's context_menu and the app's own
// context_menu, and closing has to clear both. The helpers send the messages a user's input would
// cause, and the tests then read the state.
struct Menus : ::testing::Test {
    App app;
    PaneAddress address;
    mindmap::NodeId child {};

    void SetUp() override
    {
        app.settings.onboarded = true;
        auto map = mindmap::Map::from_main_topic("root");
        child = map.add_node("child", map_style::Side::Right);
        // Attached under the main topic, the child is a node that can be cut and deleted, which
        // the main topic alone cannot.
        map.attach(child, map.main_topic(), std::nullopt, map_style::Side::Right);
        // Only the address is kept. What comes with it is dropped, as the tests drive the app
        // through messages.
        auto [a, open] = app.open_window(app::Pane::of_map(std::move(map), std::nullopt, std::nullopt), app::WindowPlacement::Centred);
        (void)std::move(open);
        address = a;
        app.focused_window = a.window;
    }

    // Looked up through the address on each call, so the result is the editor as the last message
    // left it. The pane has to exist, since the pointer is dereferenced without a check.
    mindmap::editor::MapEditor& editor() { return app.pane(address)->map; }
    app::Window& window() { return *app.window(address.window); }

    // A right press at (x, y) of the window that the canvas found on the node, or on
    // nothing.
    void right_press(std::optional<mindmap::NodeId> node, float x = 300, float y = 200)
    {
        // The canvas event carries only a position on the map, here (5, 6). The window position of
        // the press comes from the pointer's last move, so the move has to be sent first.
        test::send(app, app::Message(app::msg::PointerMoved { address.window, x, y }));
        MapMessage canvas { MapMessage::Canvas { { MapCanvasEvent::NodeMenu { node, { 5, 6 } } } } };
        test::send(app, app::Message(app::msg::Pane { address, std::make_shared<MapMessage>(std::move(canvas)) }));
    }

    // Hands back the effects of the message, so that a test can count the dialogs it opened.
    test::Effects sidebar(app::sidebar::SidebarMessage message)
    {
        auto shared = std::make_shared<app::sidebar::SidebarMessage const>(std::move(message));
        return test::send(app, app::Message(app::msg::Pane::of(address, { app::PaneEvent::Sidebar { std::move(shared) } })));
    }

    void escape()
    {
        kit::core::keyboard::KeyPressed key;
        key.key = kit::core::keyboard::Key::of(kit::core::keyboard::Named::Escape);
        // key and modified_key agree, as on a press with no modifier held.
        key.modified_key = key.key;
        test::send(app, app::Message(app::msg::KeyPressed { address.window, { key, {} } }));
    }

    // The message holds the action alone, so it runs on the target remembered when the menu
    // opened. The menu's entries are not looked at here, so an action can be sent that the menu
    // does not show, or when no menu is open.
    void choose(A action) { test::send(app, app::Message(app::msg::MenuActionChosen { action })); }

    // Gives a copy of the entry, or nothing when the menu is closed or does not offer the action.
    // Dividers are passed over because their id is not an entry's.
    std::optional<MenuItem> entry(A id)
    {
        for (auto const& item : window().context_menu.value_or(std::vector<MenuItem> {}))
            if (item.kind != MenuItem::Kind::Divider && item.id == id)
                return item;
        return std::nullopt;
    }
};

TEST_F(Menus, DeleteFromANodesMenuRemovesItOnceAndClosesTheMenu)
{
    right_press(child);
    EXPECT_EQ(editor().selected, std::set { child }) << "the press selects the node it hit";
    ASSERT_TRUE(window().context_menu);
    EXPECT_EQ(window().right_press.x, 300);
    ASSERT_TRUE(entry(A::Delete));
    // For an action the flag means that it can be chosen: the child is removable.
    EXPECT_TRUE(entry(A::Delete)->flag);

    choose(A::Delete);
    EXPECT_FALSE(editor().map.is_live(child));
    EXPECT_FALSE(window().context_menu);
    EXPECT_FALSE(app.context_menu);

    // A second choice from the same menu finds no target.
    auto const revision = editor().revision;
    // Adding a child would be an edit, so an unchanged revision shows that the choice had no
    // effect.
    choose(A::AddChild);
    EXPECT_EQ(editor().revision, revision);
}

TEST_F(Menus, TheMainTopicAloneCannotBeCutOrDeleted)
{
    right_press(editor().map.main_topic());
    // The entries are still listed for the main topic, only greyed out, so it is the flag that is
    // checked and not whether they are there.
    EXPECT_FALSE(entry(A::Cut)->flag);
    EXPECT_FALSE(entry(A::Delete)->flag);
    // With another node selected too, both are offered; the press keeps that selection.
    editor().selected = { editor().map.main_topic(), child };
    right_press(child);
    // The flags follow the whole selection and not just the pressed node: one other node beside
    // the main topic is enough to enable both.
    EXPECT_TRUE(entry(A::Cut)->flag);
    EXPECT_TRUE(entry(A::Delete)->flag);
    EXPECT_EQ(editor().selected.size(), 2u);
}

TEST_F(Menus, PressingTheMenuAwayOrEscapeLeavesNothingToRun)
{
    right_press(child);
    test::send(app, app::Message(app::msg::ContextMenuClosed { address.window }));
    EXPECT_FALSE(window().context_menu);
    EXPECT_FALSE(app.context_menu);
    // Stands for a choice that arrives after the menu has gone. The child has to survive it,
    // because the target was forgotten together with the entries.
    choose(A::Delete);
    EXPECT_TRUE(editor().map.is_live(child));

    right_press(child);
    escape();
    EXPECT_FALSE(window().context_menu);
    // The unchanged selection is the sign that the menu used up the Escape.
    EXPECT_EQ(editor().selected, std::set { child }) << "the Escape closed the menu and went no further";
    choose(A::Delete);
    EXPECT_TRUE(editor().map.is_live(child));
}

TEST_F(Menus, AConnectionsMenuTakesTheFirstConnectionAndNeedsOne)
{
    auto& map = editor().map;
    auto const root = map.main_topic();
    // Two connections join the same pair in opposite directions and with different heads. The menu
    // is then asked for root to child, which is how the second one runs, yet the first one's Both
    // is expected. So the search ignores direction and the order of this list decides.
    map.connections = { { child, root, map_style::Heads::Both }, { root, child, map_style::Heads::None } };
    auto connection_menu = [&](mindmap::NodeId from, mindmap::NodeId to) {
        // Clears the menu of the call before, which would otherwise make the last check, that no
        // menu opens, see an old one.
        window().context_menu.reset();
        MapMessage canvas { MapMessage::Canvas { { MapCanvasEvent::ConnectionMenu { from, to } } } };
        test::send(app, app::Message(app::msg::Pane { address, std::make_shared<MapMessage>(std::move(canvas)) }));
    };
    connection_menu(root, child);
    ASSERT_TRUE(entry(A::ArrowsBothWays));
    EXPECT_TRUE(entry(A::ArrowsBothWays)->flag) << "the first connection's heads, either way round";
    EXPECT_FALSE(entry(A::NoArrows)->flag);
    connection_menu(root, root);
    EXPECT_FALSE(window().context_menu) << "no connection there, no menu";
}

TEST_F(Menus, NewNodeOnTheBackgroundAddsATopicWhereTheMenuOpened)
{
    right_press(std::nullopt);
    ASSERT_TRUE(entry(A::NewNode));
    auto const before = editor().map.slot_count();
    choose(A::NewNode);
    // The new node is a topic of its own, so both the slots and the roots grow by one. The sizes
    // are asserted first because roots[1] is read next.
    ASSERT_EQ(editor().map.slot_count(), before + 1);
    ASSERT_EQ(editor().map.roots.size(), 2u);
    // These are the map coordinates sent with the press, (5, 6), and not the window position (300,
    // 200).
    EXPECT_EQ(editor().map.roots[1].x, 5);
    EXPECT_EQ(editor().map.roots[1].y, 6);
}

TEST_F(Menus, SidebarEntriesToggleFavoritesAndCopyTheirPath)
{
    // The kind is left at its default, which serves as a file here. The menu is opened by calling
    // open directly, with no press in the sidebar.
    app::context_menu::ContextMenuTarget file;
    file.path = "/outside/plan.tovra";
    (void)app::context_menu::open(app, address, file);
    EXPECT_FALSE(entry(A::Rename)) << "no open notebook lists the file";
    ASSERT_TRUE(entry(A::AddToFavorites));
    // Nothing was a favorite before, so the list is expected to hold exactly one entry afterwards.
    choose(A::AddToFavorites);
    ASSERT_EQ(app.settings.favorites.size(), 1u);

    (void)app::context_menu::open(app, address, file);
    EXPECT_TRUE(entry(A::RemoveFromFavorites));
    // A stale menu's Add toggles the one state back.
    choose(A::AddToFavorites);
    EXPECT_TRUE(app.settings.favorites.empty());

    // Rename shows the entry first: the folders above it unfold, the entry itself stays.
    app.settings.folded = { "/outside", "/outside/deep", "/other" };
    file.path = "/outside/deep";
    (void)app::context_menu::open(app, address, file);
    choose(A::Rename);
    // Of the three folded paths only "/outside" lies above the renamed entry, so only that one is
    // unfolded; "/other" is unrelated. The parentheses keep the macro from taking the commas
    // inside the braces as separators between its arguments.
    EXPECT_EQ(app.settings.folded, (decltype(app.settings.folded) { "/outside/deep", "/other" }));
    ASSERT_TRUE(window().sidebar.rename);
    EXPECT_EQ(window().sidebar.rename->path, "/outside/deep");

    // New Mind Map puts a fresh "Start" map into the pane with its name being edited,
    // saved into the folder.
    test::TempDir dir;
    app::context_menu::ContextMenuTarget folder;
    folder.kind = app::context_menu::ContextMenuTarget::Kind::Folder;
    folder.path = dir.path();
    (void)app::context_menu::open(app, address, folder);
    choose(A::NewMindMap);
    // A single slot shows that the new map has taken the place of the fixture's map, which had a
    // child as well.
    ASSERT_EQ(editor().map.slot_count(), 1u);
    EXPECT_EQ(editor().map.node(editor().map.main_topic()).text, "Start");
    ASSERT_TRUE(editor().rename);
    EXPECT_EQ(editor().rename->node, editor().map.main_topic());
    EXPECT_EQ(editor().path, dir / "Start.tovra");
    // The file is there while the name is still being edited, so the map is saved straight away
    // under "Start".
    EXPECT_TRUE(std::filesystem::exists(dir / "Start.tovra"));

    // New Journal Entry makes today's entry in the folder, opens it in the pane and
    // puts the folder first among the journals.
    auto const journal = dir / "Journal";
    // The parent folder is already a journal, so the check below can show that the chosen folder
    // goes in front and the earlier one is kept. Nothing here creates the Journal folder itself,
    // so the entry's existence also shows that the action makes it.
    app.settings.journals = { dir.path() };
    folder.path = journal;
    (void)app::context_menu::open(app, address, folder);
    choose(A::NewJournalEntry);
    ASSERT_TRUE(app.pane(address)->note);
    EXPECT_EQ(app.pane(address)->note->path.parent_path(), journal);
    EXPECT_TRUE(std::filesystem::exists(app.pane(address)->note->path));
    EXPECT_EQ(app.settings.journals, (std::vector<app::Path> { journal, dir.path() }));

    // Copy Path puts the notebook folder's path on the clipboard as text, or as its
    // file URL when it is not UTF-8, with the URL beside it as a URI list.
    for (auto [path, text, uri] : { std::tuple { "/notes", "/notes", "file:///notes\r\n" },
             std::tuple { "/notes\xff", "file:///notes%FF", "file:///notes%FF\r\n" } }) {
        app::context_menu::ContextMenuTarget notebook;
        notebook.kind = app::context_menu::ContextMenuTarget::Kind::Notebook;
        notebook.path = path;
        (void)app::context_menu::open(app, address, notebook);
        // Calls update directly, because the probe needs the task it returns in order to find the
        // clipboard write in it.
        test::TaskProbe copied(app.update(app::Message(app::msg::MenuActionChosen { A::CopyPath })));
        auto writes = copied.all<kit::core::task::clipboard::WriteText>();
        ASSERT_EQ(writes.size(), 1u);
        // The byte 0xFF never occurs in UTF-8, so the second path cannot be given as text and the
        // URL, with the byte written as %FF, takes its place. The lines of a URI list end in CR
        // LF, which the plain text does not have.
        EXPECT_EQ(writes[0]->text, text);
        EXPECT_EQ(writes[0]->uri_list, uri);
    }
}

TEST_F(Menus, TheNewMenuOpensFromItsButtonAndClosesOnEscapeOrAChoice)
{
    using app::sidebar::SidebarMessage;
    sidebar({ SidebarMessage::ToggleNewMenu {} });
    EXPECT_TRUE(window().sidebar.new_menu_open);
    // Gives the Escape something it could clear if it went past the menu to the canvas.
    editor().selected = { child };
    escape();
    EXPECT_FALSE(window().sidebar.new_menu_open);
    EXPECT_EQ(editor().selected.size(), 1u) << "the Escape went no further";

    sidebar({ SidebarMessage::ToggleNewMenu {} });
    sidebar({ SidebarMessage::CloseNewMenu {} });
    EXPECT_FALSE(window().sidebar.new_menu_open);

    sidebar({ SidebarMessage::ToggleNewMenu {} });
    // Choosing an entry has to do both things, close the menu and run the entry, and the one
    // dialog counted is proof of the second.
    auto const effects = sidebar({ SidebarMessage::OpenNotebook {} });
    EXPECT_FALSE(window().sidebar.new_menu_open);
    EXPECT_EQ(effects.dialogs, 1u) << "the folder dialog of Open Notebook";
}

TEST_F(Menus, BoardCardsAndColumnsOpenTheirMenusAndRunTheirActions)
{
    auto& pane = *app.pane(address);
    // The "view: board" in the front matter is what gives the note its board. The text holds a
    // card with a checkbox, a card without one and a column with no cards, one for each of the
    // differences checked below.
    pane.note = note::doc::Doc::create({ "/notes/board.md", "---\nview: board\n---\n\n## To do\n\n- [ ] Write\n- Plan\n\n## Empty\n", std::nullopt });
    ASSERT_TRUE(pane.note->board);
    // Fetched anew for each check, since the actions chosen in between change the note.
    auto board = [&]() -> note::board::Board const& { return *app.pane(address)->note->board; };
    auto press = [&](note::board::BoardAction::Kind kind, std::uint64_t id) {
        auto message = note::NoteMessage::of_board(note::board::BoardAction::of(kind, id));
        // A pane message has separate places for the map's and the note's message, so the map's is
        // left null here.
        test::send(app, app::Message(app::msg::Pane { address, nullptr, std::make_shared<note::NoteMessage>(std::move(message)) }));
    };
    using BK = note::board::BoardAction::Kind;
    ASSERT_EQ(board().cards.size(), 2u);
    ASSERT_EQ(board().columns.size(), 2u);

    auto const write = board().cards[0].id;
    press(BK::CardMenu, write);
    EXPECT_EQ(board().selection, std::vector { write });
    ASSERT_TRUE(entry(A::Done));
    EXPECT_FALSE(entry(A::Done)->flag);
    choose(A::Done);
    // Checked in the note's text and not only on the board: the "- [ ] Write" of the source has
    // become "- [x] Write".
    EXPECT_NE(app.pane(address)->note->current_text().find("- [x] Write"), std::string::npos);

    press(BK::CardMenu, board().cards[1].id);
    EXPECT_FALSE(entry(A::Done)) << "a card without a checkbox";

    // The id is copied, as the column it belongs to is deleted before the test ends.
    auto const empty = board().columns[1].id;
    press(BK::ColumnMenu, empty);
    EXPECT_TRUE(entry(A::RenameColumn));
    EXPECT_FALSE(entry(A::ArchiveAllCards)) << "the column has no cards";
    choose(A::DeleteColumn);
    EXPECT_EQ(board().columns.size(), 1u);
    // Deleting the column also has to take its heading out of the text.
    EXPECT_EQ(app.pane(address)->note->current_text().find("## Empty"), std::string::npos);
}

TEST_F(Menus, EveryMenuTakesTheKeysFromTheFieldThatHoldsThem)
{
    using app::sidebar::SidebarMessage;
    using BK = note::board::BoardAction::Kind;
    // Despite its name, root is the whole map, and root.main_topic() is its main topic. The
    // connection added here is the one the third case presses on; without it no menu would open.
    auto& root = editor().map;
    root.connections = { { child, root.main_topic(), map_style::Heads::One } };
    // This and the next two lambdas build the message and do not send it, so that the loop can
    // pass it to update and probe the task that comes back.
    auto on_map = [&](MapCanvasEvent event) {
        return app::Message(app::msg::Pane { address, std::make_shared<MapMessage>(MapMessage { MapMessage::Canvas { std::move(event) } }) });
    };
    auto on_sidebar = [&](SidebarMessage message) {
        auto shared = std::make_shared<SidebarMessage const>(std::move(message));
        return app::Message(app::msg::Pane::of(address, { app::PaneEvent::Sidebar { std::move(shared) } }));
    };
    auto on_board = [&](BK kind) {
        auto& pane = *app.pane(address);
        // Building a board message also replaces the pane's note with a fresh board, and the
        // card's or column's id is read from that same board.
        pane.note = note::doc::Doc::create({ "/notes/board.md", "---\nview: board\n---\n\n## To do\n\n- [ ] Write\n", std::nullopt });
        auto const id = kind == BK::CardMenu ? pane.note->board->cards[0].id : pane.note->board->columns[0].id;
        auto message = note::NoteMessage::of_board(note::board::BoardAction::of(kind, id));
        return app::Message(app::msg::Pane { address, nullptr, std::make_shared<note::NoteMessage>(std::move(message)) });
    };
    struct Case {
        char const* menu;
        // Held as a function so that the message is built only when its turn comes. Building all
        // of them in advance would put the board into the pane before the map cases had run.
        std::function<app::Message()> open;
    };
    Case const cases[] = {
        { "a node's", [&] { return on_map({ MapCanvasEvent::NodeMenu { child, { 5, 6 } } }); } },
        { "the background's", [&] { return on_map({ MapCanvasEvent::NodeMenu { std::nullopt, { 5, 6 } } }); } },
        { "a connection's", [&] { return on_map({ MapCanvasEvent::ConnectionMenu { child, root.main_topic() } }); } },
        { "a sidebar file's", [&] { return on_sidebar({ SidebarMessage::ContextMenu { app::context_menu::ContextMenuTarget::Kind::File, std::make_shared<app::Path const>("/n/a.md") } }); } },
        { "the New menu", [&] { return on_sidebar({ SidebarMessage::ToggleNewMenu {} }); } },
        { "a board card's", [&] { return on_board(BK::CardMenu); } },
        { "a board column's", [&] { return on_board(BK::ColumnMenu); } },
    };
    auto const field = window().sidebar.search_field;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.menu);
        // Both kinds of menu are closed first, so the assertion below can only be met by the menu
        // this case opens.
        window().context_menu.reset();
        window().sidebar.new_menu_open = false;
        test::TaskProbe opened(app.update(c.open()));
        ASSERT_TRUE(window().context_menu || window().sidebar.new_menu_open);
        EXPECT_TRUE(opened.unfocuses(field)) << "Up, Down and Enter reach the menu, not the field";
    }
}

TEST_F(Menus, AClosedMenuGivesTheKeysBackToWhereTheyWere)
{
    auto const field = window().sidebar.search_field;
    // An id that no widget of the window has, which stands for the note page as the holder of the
    // keys.
    auto const page = kit::core::Id::unique();
    auto key = [&](std::string_view name) { return app::Message(app::msg::KeyPressed { address.window, { test::press_of(name), std::nullopt } }); };
    struct Case {
        char const* name;
        std::optional<kit::core::Id> held; // none: the map canvas had the keys
        std::function<app::Message()> close;
        // Whether the holder is expected to get the keys back. It does not when the choice shows
        // another pane, nor when no widget held them to begin with.
        bool back;
    };
    Case const cases[] = {
        { "Escape over the note page", page, [&] { return key("escape"); }, true },
        { "Escape a field let through", field, [&] { return app::Message(app::msg::EscapePressed { address.window }); }, true },
        { "a click outside over the note page", page, [&] { return app::Message(app::msg::ContextMenuClosed { address.window }); }, true },
        { "Copy Path from a field", field, [&] { return app::Message(app::msg::MenuActionChosen { A::CopyPath }); }, true },
        { "Open in New Tab, which shows another pane", page,
            [&] { return app::Message(app::msg::MenuActionChosen { A::OpenInNewTab }); }, false },
        { "Escape over the map canvas", std::nullopt, [&] { return key("escape"); }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder and a real file of its own, so that Open in New Tab has a note to
        // open.
        test::TempDir dir;
        auto const file = dir / "a.md";
        test::write_file(file, "# A\n");
        app::context_menu::ContextMenuTarget target;
        target.path = file;
        test::TaskProbe opened(app::context_menu::open(app, address, target));
        // The task that opening returned is played through with c.held as the holder of the keys,
        // and its messages go back to the app. This has to happen before the menu closes, as it is
        // how the app can learn where the keys were.
        for (auto& m : opened.messages(c.held))
            test::send(app, std::move(m));
        test::TaskProbe closed(app.update(c.close()));
        EXPECT_FALSE(window().context_menu);
        // With nothing held the left side is false and the id is not dereferenced, which agrees
        // with back being false in the canvas case.
        EXPECT_EQ(c.held && closed.focuses(*c.held), c.back);
        if (!c.held) {
            EXPECT_EQ(closed.count<kit::core::task::Operate>(), 0u) << "the canvas takes keys no widget holds";
        }
    }
}

TEST_F(Menus, EntriesShowTheirIconsOnlyWhereTheMenuHasAPlaceForThem)
{
    using app::context_menu::menu_action_icon;
    EXPECT_TRUE(menu_action_icon(A::Delete)) << "a command's icon";
    EXPECT_TRUE(menu_action_icon(A::Open));
    EXPECT_FALSE(menu_action_icon(A::UseAsJournal));
    EXPECT_FALSE(menu_action_icon(static_cast<A>(std::uint8_t(app::context_menu::LAST_ACTION) + 1))) << "an id past the last";
    // OpenCard and a divider ask for no icon column. With the Done toggle in the divider's place
    // the menu gets one, so a single entry is enough to decide it for the whole menu.
    EXPECT_FALSE(app::context_menu::menu_has_icon_column({ MenuItem::action(A::OpenCard), MenuItem::divider() }));
    EXPECT_TRUE(app::context_menu::menu_has_icon_column({ MenuItem::action(A::OpenCard), MenuItem::toggle(A::Done, false) }));
}

}
