// The keys go to the pane the window names in its title, in a window driven headless:
// after the focus moves to another pane, by a key or a click, the letters, Enter and Tab
// the user types act on that pane's document and no other.

#include "window_loop.hpp"
#include "app/base/msg/pane.hpp"
#include "app/sidebar/model/message.hpp"
#include "app/document/open.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/context_menu/menus.hpp"
#include "library/new_files.hpp"
#include "command/command.hpp"
#include "mindmap/editor/message.hpp"
#include "theme/theme.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using app::PaneAddress;
using app::PaneId;

struct KeysFollow : test::WindowLoop {
    test::TempDir dir;

    app::Path note(std::string const& name)
    {
        auto const path = dir / (name + ".md");
        test::write_file(path, "# " + name + "\n\nline\n");
        return path;
    }
    app::Path map(std::string const& name)
    {
        auto const path = dir / (name + ".tovra");
        test::write_file(path, "{\"version\":1,\"nodes\":[{\"id\":\"00000001\",\"text\":\"" + name + "\"}]}");
        return path;
    }
    app::Window& window() { return app.windows.at(first.window); }
    PaneAddress focused() { return *app.focused_pane(first.window); }
    app::Pane& pane(PaneId id) { return *window().active_tab().pane(id); }
    std::string text_of(PaneId id) { return pane(id).note->current_text(); }
};

// The names of the main topic's children.
std::vector<std::string> kids(app::Pane const& pane)
{
    auto const& map = pane.map.map;
    std::vector<std::string> out;
    for (auto id : map.node(map.main_topic()).children)
        out.push_back(map.node(id).text);
    return out;
}

TEST_F(KeysFollow, KeysGoToThePaneThatCtrlBracketsReach)
{
    run(app.open_path(first, note("Gamma")));
    run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, note("Delta")));
    auto const gamma = first.pane;
    auto const delta = focused().pane;
    ASSERT_NE(gamma, delta);
    type("dd");
    ASSERT_EQ(text_of(delta), "# ddDelta\n\nline\n");
    keys({ "ctrl-[" });
    ASSERT_EQ(focused().pane, gamma);
    type("gg");
    EXPECT_EQ(text_of(delta), "# ddDelta\n\nline\n") << "Delta takes no more keys";
    EXPECT_EQ(text_of(gamma), "# ggGamma\n\nline\n");
    keys({ "ctrl-]" });
    ASSERT_EQ(focused().pane, delta);
    type("e");
    EXPECT_EQ(text_of(delta), "# ddeDelta\n\nline\n");

    // A map in a third pane, reached from Delta: Tab, a name and Enter make its child.
    run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Horizontal, map("Plans")));
    auto const plans = focused().pane;
    keys({ "ctrl-[" });
    ASSERT_EQ(focused().pane, delta);
    type("f");
    keys({ "ctrl-]" });
    ASSERT_EQ(focused().pane, plans);
    keys({ "tab" });
    type("kid");
    keys({ "enter" });
    EXPECT_EQ(kids(pane(plans)), std::vector<std::string> { "kid" });
    EXPECT_EQ(text_of(delta), "# ddefDelta\n\nline\n") << "Enter splits no heading of Delta";
    EXPECT_EQ(text_of(gamma), "# ggGamma\n\nline\n");
}

// A click on the map's main topic, or on the empty canvas beside it.
struct KeysFollowAClick : KeysFollow, testing::WithParamInterface<bool> { };

TEST_P(KeysFollowAClick, OnTheMapGivesItTheKeys)
{
    bool const on_topic = GetParam();
    deliver(kit::core::window_event::Resized { { 1200, 800 } });
    run(app.open_path(first, map("Plans")));
    run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, note("Delta")));
    auto const plans = first.pane;
    auto const delta = focused().pane;
    type("dd");
    ASSERT_EQ(text_of(delta), "# ddDelta\n\nline\n");
    // The map's main topic lies in the middle of its pane.
    auto const& w = window();
    float const left = (app.settings.shown_sidebar_width() + 1) * app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden);
    kit::core::Rectangle const content { 0, 0, w.size.width - left, w.size.height - w.top_bar_height() };
    auto const region = w.active_tab().grid.regions(content, app::PANE_SPACING, app::PANE_MIN_SIZE).at(plans);
    kit::Point const topic { left + region.x + region.width / 2, w.top_bar_height() + region.y + region.height / 2 };
    click(on_topic ? topic : kit::Point { topic.x - 150, topic.y + 200 });
    ASSERT_EQ(focused().pane, plans);
    keys({ "tab" });
    type("kid");
    keys({ "enter" });
    EXPECT_EQ(text_of(delta), "# ddDelta\n\nline\n") << "the note takes no key";
    if (on_topic) {
        EXPECT_EQ(kids(pane(plans)), std::vector<std::string> { "kid" });
    }
}

INSTANTIATE_TEST_SUITE_P(TopicOrCanvas, KeysFollowAClick, testing::Bool());

}

namespace {

using mindmap::editor::MapMessage;

app::Message pane_message(PaneAddress address, MapMessage m)
{
    return app::Message(app::msg::Pane { address, std::make_shared<MapMessage>(std::move(m)) });
}

app::Message command_for(PaneAddress address, ::command::Kind kind)
{
    return pane_message(address, MapMessage { MapMessage::Command { ::command::Command::of(kind) } });
}

app::Message sidebar_for(PaneAddress address, app::sidebar::SidebarMessage m)
{
    auto shared = std::make_shared<app::sidebar::SidebarMessage const>(std::move(m));
    return app::msg::Pane::of(address, { app::PaneEvent::Sidebar { std::move(shared) } });
}

// What a new note of that name holds once the lines are typed into it at once, Enter
// between them: paragraphs below its heading; in a board, the first cards of its first
// column.
using Lines = std::vector<std::string>;
std::string note_typed(std::string const& title, Lines const& lines)
{
    auto text = library::new_note_text(title);
    for (auto const& line : lines)
        text += "\n" + line + "\n";
    return text;
}
std::string board_typed(std::string const& title, Lines const& lines)
{
    std::string cards = "\n";
    for (auto const& line : lines)
        cards += "- " + line + "\n";
    auto text = library::new_board_text(title);
    std::string const first_column = "## To do\n";
    return text.insert(text.find(first_column) + first_column.size(), cards);
}

// Every way of making a note or a board in a notebook: what is typed at once goes
// below its heading and is saved by Ctrl+S, while its name waits open in the sidebar
// for a click.
TEST_F(KeysFollow, ANewNoteTakesTheTypingAtOnceEveryWayItIsMade)
{
    using app::sidebar::SidebarMessage;
    using Action = app::context_menu::ContextMenuAction;
    struct Case {
        char const* name;
        std::function<void()> make;
        std::string (*typed)(std::string const& title, Lines const& lines);
    };
    auto const folder = dir / "Plans";
    std::filesystem::create_directory(folder);
    auto folder_menu = [&](Action action) {
        app::context_menu::ContextMenuTarget target;
        target.kind = app::context_menu::ContextMenuTarget::Kind::Folder;
        target.path = folder;
        run(app::context_menu::open(app, focused(), std::move(target)));
        run(app.update(app::Message(app::msg::MenuActionChosen { action })));
    };
    std::vector<Case> const cases {
        { "the start page's New Note or the palette's row", [&] { run(app.update(command_for(focused(), ::command::Kind::NewNote))); }, note_typed },
        { "Ctrl+T, then New Note", [&] {
             keys({ "ctrl-t" });
             run(app.update(command_for(focused(), ::command::Kind::NewNote)));
         },
            note_typed },
        { "the sidebar's New menu", [&] {
             run(app.update(sidebar_for(focused(), SidebarMessage { SidebarMessage::ToggleNewMenu {} })));
             run(app.update(sidebar_for(focused(), SidebarMessage { SidebarMessage::NewDocument { 1 } })));
         },
            note_typed },
        { "a folder's New Markdown Note", [&] { folder_menu(Action::NewMarkdownNote); }, note_typed },
        { "the start page's New Board or the palette's row", [&] { run(app.update(command_for(focused(), ::command::Kind::NewBoard))); }, board_typed },
        { "the sidebar's New menu, Board", [&] {
             run(app.update(sidebar_for(focused(), SidebarMessage { SidebarMessage::ToggleNewMenu {} })));
             run(app.update(sidebar_for(focused(), SidebarMessage { SidebarMessage::NewBoard {} })));
         },
            board_typed },
        { "a folder's New Board", [&] { folder_menu(Action::NewBoard); }, board_typed },
    };
    app.settings.notebooks.push_back({ "Notes", dir.path() });
    app.settings.notebook = dir.path();
    run(app.load_notebooks());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        auto const made = focused();
        ASSERT_TRUE(app.pane(made)->note);
        auto const path = app.pane(made)->note->path;
        ASSERT_TRUE(path.parent_path() == dir.path() || path.parent_path() == folder) << path;
        type("Hello");
        keys({ "ctrl-s" });
        EXPECT_EQ(test::read_file(path), c.typed(path.stem().string(), { "Hello" }));
        EXPECT_FALSE(app.pane(made)->note->has_unsaved_changes());
        // The save leaves the typing where it was, and Enter goes on to the next line.
        type(" again");
        keys({ "enter" });
        type("Next");
        keys({ "ctrl-s" });
        EXPECT_EQ(test::read_file(path), c.typed(path.stem().string(), { "Hello again", "Next" }));
        auto const& rename = window().sidebar.rename;
        ASSERT_TRUE(rename) << "the name waits in the sidebar";
        EXPECT_EQ(rename->text, path.stem().string()) << "and takes no key";
        window().sidebar.rename.reset();
    }
}

// The card a new board waits in for typing is no change of the board: saved before
// anything is typed, the file keeps its text; Escape takes the card away, and the
// board still reads as its file.
TEST_F(KeysFollow, ANewBoardLeftUntouchedReadsAsItsFile)
{
    app.settings.notebooks.push_back({ "Notes", dir.path() });
    app.settings.notebook = dir.path();
    run(app.load_notebooks());
    run(app.update(command_for(focused(), ::command::Kind::NewBoard)));
    auto const made = focused();
    auto& board = *app.pane(made)->note;
    ASSERT_TRUE(board.board && board.board->title_edit);
    auto const path = board.path;
    EXPECT_FALSE(board.has_unsaved_changes());
    EXPECT_EQ(board.current_text(), library::new_board_text(path.stem().string()));
    keys({ "ctrl-s" });
    EXPECT_EQ(test::read_file(path), library::new_board_text(path.stem().string())) << "the empty card was written";
    EXPECT_FALSE(board.has_unsaved_changes());
    window().sidebar.rename.reset();
    keys({ "escape" });
    EXPECT_FALSE(board.board->title_edit);
    EXPECT_TRUE(board.board->cards.empty());
    EXPECT_FALSE(board.has_unsaved_changes()) << "taking the empty card away is no change";
}

}

// Escape closes the link prompt as "Cancel" does, and the page has the keys again:
// typed with the prompt's field focused and after a click took the focus from it.
TEST_F(KeysFollow, EscapeClosesTheLinkPromptAndGivesThePageTheKeys)
{
    for (bool field_focused : { true, false }) {
        SCOPED_TRACE(field_focused ? "the field focused" : "the field not focused");
        run(app.open_path(first, note("Gamma")));
        auto const address = focused();
        keys({ "ctrl-end", "shift-home", "ctrl-k" });
        ASSERT_TRUE(pane(address.pane).note.view().link_prompt) << "Ctrl+K opens the prompt";
        if (!field_focused)
            sim->operate(*kit::core::operation::focus(kit::core::Id::unique()));
        keys({ "escape" });
        EXPECT_FALSE(pane(address.pane).note.view().link_prompt) << "Escape closes the prompt";
        type("zz");
        EXPECT_EQ(text_of(address.pane), "# Gamma\n\nzz\n");
    }
}

namespace {

// Pixels of the selection colour, the look of an active control, in the bottom strip
// of the pane where the note's toolbar floats.
std::size_t lit_pixels(QImage const& image, kit::core::Rectangle pane, float top_bar)
{
    auto const c = theme::current_palette()[theme::ColorRole::Selection];
    QColor const lit = QColor::fromRgbF(c.r, c.g, c.b);
    std::size_t n = 0;
    for (int y = int(top_bar + pane.y + pane.height - 70); y < int(top_bar + pane.y + pane.height); ++y)
        for (int x = int(pane.x); x < int(pane.x + pane.width); ++x)
            n += image.pixelColor(x, y).rgb() == lit.rgb();
    return n;
}

// Only the pane that takes the keys draws its toolbar active: once a click or a key
// gives the map beside it the keys, the note's "Checklist" label and button are dim,
// and they light again when the note has the keys back.
struct ToolbarLit : KeysFollow, testing::WithParamInterface<bool> { };

TEST_P(ToolbarLit, OnlyInTheFocusedPane)
{
    bool const by_click = GetParam();
    deliver(kit::core::window_event::Resized { { 1200, 800 } });
    run(app.open_path(first, map("Plans")));
    auto const path = dir / "Tasks.md";
    test::write_file(path, "- [ ] buy milk\n");
    run(app::document::open_in_split(app, first.window, kit::core::SplitAxis::Vertical, path));
    auto const tasks = focused().pane;
    ASSERT_NE(tasks, first.pane);
    auto& w = window();
    float const left = (app.settings.shown_sidebar_width() + 1) * app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden);
    kit::core::Rectangle const content { 0, 0, w.size.width - left, w.size.height - w.top_bar_height() };
    auto const regions = w.active_tab().grid.regions(content, app::PANE_SPACING, app::PANE_MIN_SIZE);
    auto region = [&](PaneId id) {
        auto r = regions.at(id);
        r.x += left;
        return r;
    };
    auto const plans = region(first.pane);
    auto const note = region(tasks);
    // A frame well after the label came in.
    auto frame = [&] {
        sim->event(kit::core::window_event::RedrawRequested { std::chrono::steady_clock::now() + std::chrono::seconds(1) });
        return sim->render();
    };
    EXPECT_GT(lit_pixels(frame(), note, w.top_bar_height()), 100u) << "the focused note's toolbar is not lit";
    if (by_click)
        click({ plans.x + plans.width / 2, w.top_bar_height() + plans.y + plans.height / 2 });
    else
        keys({ "ctrl-[" });
    ASSERT_EQ(focused().pane, first.pane);
    EXPECT_EQ(lit_pixels(frame(), note, w.top_bar_height()), 0u) << "the note's toolbar stays lit beside the focused map";
    keys({ "ctrl-]" });
    ASSERT_EQ(focused().pane, tasks);
    EXPECT_GT(lit_pixels(frame(), note, w.top_bar_height()), 100u) << "the note's toolbar does not light again";
}

INSTANTIATE_TEST_SUITE_P(ClickOrKey, ToolbarLit, testing::Bool());

}

// Ctrl+Z typed into a node's name field is the map's undo, as its button is: a rename
// that changed the name ends with the old name, and a node just added for its name
// goes again.
TEST_F(KeysFollow, CtrlZInANameFieldTakesTheRenameBack)
{
    struct Case {
        char const* name;
        std::vector<std::string_view> keys; // after "two" is selected
        char const* typed;
        std::vector<std::string> kids; // of the main topic after one Ctrl+Z
    };
    Case const cases[] = {
        { "a letter on the node", {}, "X", { "two", "three" } },
        { "F2 and End", { "f2", "end" }, "YY", { "two", "three" } },
        { "Tab adds a child", { "tab" }, "New", { "two", "three" } },
        { "Enter adds a sibling", { "enter" }, "New", { "two", "three" } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const path = dir / "Plans.tovra";
        test::write_file(path,
            "{\"version\":1,\"nodes\":[{\"id\":\"00000001\",\"text\":\"Plans\"},"
            "{\"id\":\"00000002\",\"parent\":\"00000001\",\"text\":\"two\",\"side\":\"right\"},"
            "{\"id\":\"00000003\",\"parent\":\"00000001\",\"text\":\"three\",\"side\":\"right\"}]}");
        run(app.open_path(first, path));
        auto const address = focused();
        auto& map = pane(address.pane).map;
        auto const two = map.map.node(map.map.main_topic()).children.front();
        map.selected = { two };
        map.focused = two;
        for (auto k : c.keys)
            keys({ k });
        type(c.typed);
        ASSERT_TRUE(map.rename) << "the name field is open";
        keys({ "ctrl-z" });
        EXPECT_FALSE(map.rename) << "the rename is over";
        EXPECT_EQ(kids(pane(address.pane)), c.kids);
    }
}

// The view switch at the pane's left edge: a press on any of its buttons, the one of
// the view shown too, leaves the keys with the view shown after it: the page at its
// caret, the source at its caret, or the board, which takes its keys from the window.
TEST_F(KeysFollow, TheViewSwitchLeavesTheKeysWithTheViewItShows)
{
    using Mode = note::doc::NoteView;
    struct Case {
        char const* name;
        std::vector<Mode> presses;
        // Typed in the source, after the first press.
        std::vector<std::string_view> in_source;
        char const* typed;
        // What the note reads after "X" is typed; for a board, a card selected by Down.
        char const* expected;
    } const cases[] = {
        { "Page, on the page", { Mode::Page }, {}, "X", "# Gamma\n\n## To do\n\n- oneX\n" },
        { "Source, from the page", { Mode::Source }, {}, "X", "X# Gamma\n\n## To do\n\n- one\n" },
        { "Source, on the source", { Mode::Source, Mode::Source }, {}, "X", "X# Gamma\n\n## To do\n\n- one\n" },
        { "Page, from the source", { Mode::Source, Mode::Page }, {}, "X", "# Gamma\n\n## To do\n\n- oneX\n" },
        { "Board, from the page", { Mode::Board }, {}, nullptr, nullptr },
        { "Board, on the board", { Mode::Board, Mode::Board }, {}, nullptr, nullptr },
        { "Board, from the source", { Mode::Source, Mode::Board }, {}, nullptr, nullptr },
        { "Page, from the board", { Mode::Board, Mode::Page }, {}, "X", "# Gamma\n\n## To do\n\n- oneX\n" },
        { "Page, from the source edited above the page's caret", { Mode::Source, Mode::Page }, { "I", "n", "t", "r", "o", "enter", "enter" }, "X",
            "Intro\n\n# Gamma\n\n## To do\n\n- oneX\n" },
    };
    deliver(kit::core::window_event::Resized { { 1200, 800 } });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const path = dir / (std::string(c.name) + ".md");
        test::write_file(path, "# Gamma\n\n## To do\n\n- one\n");
        run(app.open_path(first, path));
        auto const address = focused();
        auto& w = window();
        float const left = (app.settings.shown_sidebar_width() + 1) * app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden);
        kit::core::Rectangle const content { 0, 0, w.size.width - left, w.size.height - w.top_bar_height() };
        auto const r = w.active_tab().grid.regions(content, app::PANE_SPACING, app::PANE_MIN_SIZE).at(address.pane);
        keys({ "ctrl-end" });
        for (std::size_t n = 0; n < c.presses.size(); ++n) {
            Mode const m = c.presses[n];
            if (n == 1)
                for (auto key : c.in_source)
                    keys({ key });
            // The buttons stand in the order of the views, about the pane's middle; the
            // switch shows once the pointer has come near and its fade has run.
            kit::Point const at { left + r.x + 42, w.top_bar_height() + r.y + r.height / 2 + 30.0f * (static_cast<float>(m) - 1) };
            deliver(kit::core::mouse::CursorMoved { at });
            for (int i = 0; i < 4; ++i) {
                sim->advance(std::chrono::milliseconds(100));
                sim->frame();
            }
            click(at);
        }
        auto& doc = *pane(address.pane).note;
        if (c.typed) {
            type(c.typed);
            EXPECT_EQ(doc.mode.is_source() ? doc.mode.source->text() : doc.current_text(), c.expected);
        } else {
            ASSERT_TRUE(doc.board) << "the board shows";
            keys({ "down" });
            EXPECT_EQ(doc.board->selection.size(), 1u) << "Down selects the card";
        }
    }
}
