// Windows, tabs and panes driven headless: every step keeps "the focused pane exists"
// and shows in a shape string of windows, tabs and panes.

#include "app/state/app.hpp"
#include "app/document/start_argument.hpp"
#include "app/base/msg/close_tab_requested.hpp"
#include "app/base/msg/map_opened.hpp"
#include "app/base/msg/mouse_released.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/pane_clicked.hpp"
#include "app/base/msg/tab_hovered.hpp"
#include "app/base/msg/tab_pressed.hpp"
#include "app/base/msg/window_rescaled.hpp"
#include "app/base/msg/close_map_answered.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/base/msg/command.hpp"
#include "app/split/split.hpp"
#include "app/document/close.hpp"
#include "app/document/open.hpp"
#include "window_loop.hpp"
#include "../app_driver.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/writer.hpp"
#include "platform/dialog.hpp"
#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using app::App;
using app::PaneAddress;
using app::PaneId;
using kit::core::SplitAxis;

// "[a* b]" per window: tabs by the name of their focused pane's map, the active tab
// starred, panes of a tab joined by "|".
std::string shape(App const& app)
{
    // Windows follow one another in the order app.windows yields them, with nothing between the
    // brackets. A quote marks the focused pane of a split tab, and the star comes after the tab's
    // last pane, so "[a|b' c*]" is one window with an inactive tab split into a and b, b focused,
    // then an active tab showing c.
    std::string out;
    for (auto const& [id, w] : app.windows) {
        out += "[";
        for (std::size_t i = 0; i < w.tabs.size(); ++i) {
            auto const& tab = w.tabs[i];
            if (i)
                out += " ";
            bool first = true;
            for (auto const& [pane_id, pane] : tab.grid.panes()) {
                if (!first)
                    out += "|";
                first = false;
                // The order decides what prints when a pane carries several things: new_pane hides
                // a map, and a map's path hides a chooser. pane.note is not looked at, so a note
                // lying over a map without a path prints as "blank".
                out += pane.new_pane ? "new" : pane.map.path ? pane.map_name(app.settings) : pane.chooser ? "start" : "blank";
                // A lone pane is always the focused one, so the quote would say nothing there;
                // leaving it out keeps the expected strings short.
                if (pane_id == tab.focused && tab.grid.size() > 1)
                    out += "'";
            }
            if (i == w.active)
                out += "*";
        }
        out += "]";
    }
    return out;
}

// A fatal assertion returns from this helper only, not from the test calling it, so the caller's
// own checks still run after a broken rule. Emptiness is tested before the index, since no index
// can be below a size of zero.
void expect_invariants(App const& app)
{
    for (auto const& [id, w] : app.windows) {
        ASSERT_FALSE(w.tabs.empty());
        ASSERT_LT(w.active, w.tabs.size());
        for (auto const& tab : w.tabs) {
            ASSERT_NE(tab.pane(tab.focused), nullptr) << "the focused pane exists";
            // The layout tree and the grid's store of panes are counted separately: a pane left in
            // one after it went from the other would show as a difference here.
            ASSERT_EQ(tab.grid.tree().panes().size(), tab.grid.size());
        }
    }
}

// Members are destroyed in reverse order, so the app goes before the directory holding its files.
// The address in first is a plain record from the start: it does not follow the focus, and
// window() needs the window it names to exist still.
struct SplitFixture : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;

    SplitFixture()
    {
        app.settings.onboarded = true;
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        // The app's state holds the window as soon as open_window returns, so the task that comes
        // with it is dropped and the tests work on the state alone.
        first = address;
        for (auto name : { "a", "b", "c", "d" })
            test::write_file(dir / (std::string(name) + ".tovra"), mindmap::serialize_map(mindmap::Map::from_main_topic(name)));
    }
    app::Path map(char const* name) const { return dir / (std::string(name) + ".tovra"); }
    app::Window& window() { return app.windows.at(first.window); }
    // The address is a copy of where the focus is now; a later step that moves the focus does not
    // change an address taken earlier.
    PaneAddress focused() const { return *app.focused_pane(first.window); }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    test::Effects send(app::Message m) { return test::send(app, std::move(m)); }
};

TEST_F(SplitFixture, OpenSplitCloseAndMoveKeepTheFocusedPane)
{
    // Each action is a function, run only when its turn comes, so tab_id and focused() read the
    // state left by the steps before it. The steps share one app, and a step cannot be moved or
    // dropped without changing the shapes after it.
    struct Step {
        char const* name;
        std::function<test::Effects()> act;
        char const* shape;
    };
    // Turns a position into the tab's lasting id. Positions shift when tabs move or close: after
    // the drag below, position 2 is the split tab that started at position 0.
    auto tab_id = [&](std::size_t i) { return window().tabs.at(i).id; };
    std::vector<Step> const steps {
        { "open a map in the start pane", [&] { return run(app.open_path(first, map("a"))); }, "[a*]" },
        { "split it for b", [&] { return run(app::document::open_in_split(app, first.window, SplitAxis::Vertical, map("b"))); }, "[a|b'*]" },
        { "a tab for c", [&] { return run(app::document::open_in_new_tab(app, first.window, map("c"))); }, "[a|b' c*]" },
        { "a tab for d", [&] { return run(app::document::open_in_new_tab(app, first.window, map("d"))); }, "[a|b' c d*]" },
        { "a opened again focuses its pane", [&] { return run(app::document::open_in_new_tab(app, first.window, map("a"))); }, "[a'|b* c d]" },
        { "drag the first tab over the third", [&] {
             // The press picks the tab up, entering another tab while it is held moves it there,
             // and the release ends the drag. From "[a'|b* c d]" the tab at 0 takes position 2,
             // and c and d each shift one to the left. Without the release, the hover in the next
             // step would move a tab again.
             send(app::msg::TabPressed { first.window, tab_id(0) });
             send(app::msg::TabHovered { first.window, tab_id(2), app::TabHover::Entered });
             return send(app::msg::MouseReleased { first.window });
         }, "[c d a'|b*]" },
        { "hovering without a press moves nothing", [&] { return send(app::msg::TabHovered { first.window, tab_id(0), app::TabHover::Entered }); }, "[c d a'|b*]" },
        { "close the focused pane of the split", [&] { return run(app::document::close_pane_document(app, focused())); }, "[c d b*]" },
        { "close the active last tab", [&] { return send(app::msg::CloseTabRequested { first.window, tab_id(2) }); }, "[c d*]" },
        { "select the first tab", [&] { return send(app::msg::TabPressed { first.window, tab_id(0) }); }, "[c* d]" },
        { "close the active first tab", [&] { return send(app::msg::CloseTabRequested { first.window, tab_id(0) }); }, "[d*]" },
        { "a map that cannot be read closes its new pane", [&] { return run(app::document::open_in_split(app, first.window, SplitAxis::Horizontal, dir / "missing.tovra")); }, "[d*]" },
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.name);
        (void)step.act();
        expect_invariants(app);
        EXPECT_EQ(shape(app), step.shape);
    }
    // Closing the last pane's document leaves the window on its start page; closing that
    // closes the window, never an empty one.
    auto last_document = send(app::msg::CloseTabRequested { first.window, tab_id(0) });
    EXPECT_TRUE(last_document.closed.empty());
    EXPECT_EQ(shape(app), "[start*]");
    auto last = send(app::msg::CloseTabRequested { first.window, tab_id(0) });
    EXPECT_EQ(last.closed, std::vector { first.window });
    // The window is still in app.windows here, holding a blank pane: the app has only asked for it
    // to close, and the entry waits for the WindowClosed message, which this test does not send.
    EXPECT_EQ(shape(app), "[blank*]");
}

TEST_F(SplitFixture, InsertedTabsGoRightAfterTheActiveOneWithConsecutiveIds)
{
    // Each insert lands after the active tab and becomes active itself, so the four line up behind
    // the start tab: five tabs whose ids rise with their positions.
    for (int i = 0; i < 4; ++i)
        (void)window().insert_tab(first.window, app::Pane::blank());
    window().select_tab(2);
    window().palette = app::command_palette::CommandPalette {};
    auto before = window().tabs[2].id;
    auto made = window().insert_tab(first.window, app::Pane::blank());
    EXPECT_EQ(window().active, 3u);
    EXPECT_EQ(window().tabs[3].id, made.tab);
    // Ids come from a running count, not from the position. If the first tab has id n, the tab at
    // position 2 has n + 2 and the five tabs use up n to n + 4, so the new one gets n + 5, three
    // more than before.
    EXPECT_EQ(made.tab.value, before.value + 3);
    EXPECT_FALSE(window().palette) << "selecting another tab closes the palette";
    // Selecting the active tab again leaves the palette open.
    window().palette = app::command_palette::CommandPalette {};
    window().select_tab(3);
    EXPECT_TRUE(window().palette);
    expect_invariants(app);
}

TEST_F(SplitFixture, FocusMovesToThePaneTakingTheClosedPanesPlace)
{
    (void)run(app::document::open_in_split(app, first.window, SplitAxis::Vertical, map("a")));
    (void)run(app::document::open_in_split(app, first.window, SplitAxis::Horizontal, map("b")));
    EXPECT_EQ(shape(app), "[start|a|b'*]");
    // An unfocused pane's close keeps the focus where it was.
    (void)send(app::msg::PaneClicked { first });
    // PaneId 1 is a, made by the first split. The second split divided a, the focused pane then,
    // so closing a leaves b in its place below the same parent, beside the start pane.
    auto tab = window().active_tab().id;
    (void)run(app::document::close_tab(app, { first.window, tab, PaneId { 1 } }));
    expect_invariants(app);
    EXPECT_EQ(shape(app), "[start'|b*]");
    // The focused pane's close gives the focus to the sibling's first pane.
    (void)run(app::document::close_tab(app, first));
    expect_invariants(app);
    EXPECT_EQ(shape(app), "[b*]");
    // b has id 3 although it was the third pane made: pane ids within a tab are not consecutive,
    // so a test should not work them out by counting panes.
    EXPECT_EQ(window().active_tab().focused, (PaneId { 3 }));
}

TEST_F(SplitFixture, SplittingAMaximizedPaneRestoresTheGrid)
{
    // The split has to end the maximized state itself, or the pane it makes and focuses would stay
    // hidden behind the maximized one.
    window().active_tab().grid.maximize(PaneId { 0 });
    (void)run(app::document::open_in_split(app, first.window, SplitAxis::Vertical, map("a")));
    EXPECT_FALSE(window().active_tab().grid.maximized());
}

// The window's view driven as the runtime drives it, with two maps side by side.
struct SideBySide : test::WindowLoop {
    test::TempDir dir;

    SideBySide()
    {
        for (auto name : { "a", "b" })
            test::write_file(dir / (std::string(name) + ".tovra"), mindmap::serialize_map(mindmap::Map::from_main_topic(name)));
        // Opened first, a keeps pane 0 on the left, and the split puts b in pane 1 on the right
        // with the focus. Each run goes on until no task is left, so both maps are loaded before a
        // test body starts.
        run(app.open_path(first, dir / "a.tovra"));
        run(app::document::open_in_split(app, first.window, SplitAxis::Vertical, dir / "b.tovra"));
    }
};

TEST_F(SideBySide, TheWheelReachesThePaneUnderThePointerInItsOwnWindow)
{
    auto [other, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open);
    // The other window was focused last; the wheel turned in the first one moves its panes.
    app.last_focused_window = other.window;
    // Taken after the second window is open and held for the whole test, which works because
    // nothing below adds or removes a window or a tab.
    auto& tab = app.windows.at(first.window).active_tab();
    ASSERT_EQ(tab.grid.size(), 2u);
    // Looks the pane up and reads its camera at each call, while c0 and c1 are copies taken before
    // any scrolling; comparing the two tells whether the wheel moved that pane.
    auto camera_of = [&](PaneId id) { return tab.pane(id)->map.camera.view(); };
    auto const c0 = camera_of(PaneId { 0 });
    auto const c1 = camera_of(PaneId { 1 });
    // left and right say which pane's camera must move. Both false means the wheel must reach
    // neither map, as over the sidebar or on the gap itself.
    struct Case {
        char const* name;
        float x, y;
        bool left, right;
        bool sidebar_hidden { false };
    };
    // Sidebar 248 + 1, top bar 53 with one tab; the content is 951 wide, the gap at 724.
    // Without the sidebar the content starts at the window's edge, 1200 wide.
    std::vector<Case> const cases {
        { "above the top bar's edge", 600, 52, false, false },
        { "over the sidebar", 100, 300, false, false },
        { "left pane", 300, 300, true, false },
        { "on the gap", 249 + 475, 300, false, false },
        { "right pane", 1000, 300, false, true },
        { "left of the content's edge", 700, 300, true, false },
        { "where the sidebar was hidden", 100, 300, true, false, true },
        { "right pane, the sidebar hidden", 700, 300, false, true, true },
    };
    // The point 700, 300 appears twice on purpose: with the sidebar it is left of the gap at 724
    // and moves the left map; without it the content runs from 0 to 1200, the gap sits near 600,
    // and the same point moves the right map.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        app.settings.sidebar_hidden = c.sidebar_hidden;
        // A wheel event carries no position, so the pointer has to be put in place first; the
        // scroll then goes to whatever lies under it.
        deliver(kit::core::mouse::CursorMoved { { c.x, c.y } });
        deliver(kit::core::mouse::WheelScrolled { { kit::core::mouse::ScrollUnit::Lines, 0, -1 } });
        EXPECT_EQ(camera_of(PaneId { 0 }) != c0, c.left);
        EXPECT_EQ(camera_of(PaneId { 1 }) != c1, c.right);
        // Both cameras go back after each case. Otherwise the left one, moved by "left pane",
        // would still differ from c0 in "on the gap" and fail a case in which nothing scrolled.
        auto reset = [](app::Pane& pane, mindmap::editor::CameraView v) {
            pane.map.camera.x = v.x;
            pane.map.camera.y = v.y;
            pane.map.camera.zoom = v.zoom;
        };
        reset(*tab.pane(PaneId { 0 }), c0);
        reset(*tab.pane(PaneId { 1 }), c1);
    }
}

TEST_F(SplitFixture, RescalingReachesEveryPaneOfEveryTab)
{
    for (int i = 0; i < 2; ++i)
        (void)window().insert_tab(first.window, app::Pane::blank());
    // Every tab's grid numbers its own panes from 0, so PaneId 0 names the first pane in each of
    // them. Three tabs split once each make the six panes counted below.
    for (auto& tab : window().tabs)
        (void)tab.grid.split(SplitAxis::Vertical, PaneId { 0 }, app::Pane::blank());
    (void)send(app::msg::WindowRescaled { first.window, 1.5f });
    std::size_t scaled = 0;
    // Adds one for each pane at the new scale. The exact comparison is sound because 1.5 has an
    // exact binary form and the value is only stored, not computed.
    window().for_each_pane([&](app::Tab&, PaneId, app::Pane& pane) { scaled += pane.scale == 1.5f; });
    EXPECT_EQ(scaled, 6u);
    // A later window takes the scale of the one focused last.
    app.last_focused_window = first.window;
    auto [other, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open);
    EXPECT_EQ(app.windows.at(other.window).scale, 1.5f);
}

TEST_F(SplitFixture, FindingAndFocusingPanes)
{
    (void)run(app.open_path(first, map("a")));
    auto [second, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::System);
    (void)std::move(open);
    (void)run(app.open_path(second, map("a")));
    // The lowest window first, whatever the spelling of the path.
    auto spelled = app::Path(dir.path().string() + "//./a.tovra");
    EXPECT_EQ(app::split::find_pane_showing(app, spelled), first);
    EXPECT_EQ(app::split::find_pane_showing(app, map("b")), std::nullopt);

    // The chooser's field takes the focus only in the focused pane showing the chooser.
    auto start = app.windows.at(second.window).insert_tab(second.window, app::Pane::new_start({}));
    // The call returns a task instead of changing state: one widget operation when the field may
    // take the focus, an empty task when it may not. So the checks look at the task and nothing is
    // run.
    EXPECT_EQ(test::TaskProbe(app::split::focus_pane_field(app, start)).count<kit::core::task::Operate>(), 1u);
    auto& pane = *app.pane(start);
    pane.new_pane = true;
    EXPECT_TRUE(test::TaskProbe(app::split::focus_pane_field(app, start)).is_empty());
    // Set back so that the note is the only thing left to hold the focus off; with new_pane still
    // true the next check would pass without testing the note.
    pane.new_pane = false;
    pane.note = note::doc::Doc::create({ dir / "n.md", "n", std::nullopt });
    EXPECT_TRUE(test::TaskProbe(app::split::focus_pane_field(app, start)).is_empty());
    EXPECT_TRUE(test::TaskProbe(app::split::focus_pane_field(app, first)).is_empty()) << "a map shows, not the chooser";
}

TEST_F(SplitFixture, AMapHiddenUnderANoteMovesWithItsChanges)
{
    (void)run(app.open_path(first, map("a")));
    auto& holder = *app.pane(first);
    (void)run(app.apply_map_message(first, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { ::command::Command::of(::command::Kind::AddChild) } }));
    (void)run(app.apply_map_message(first, mindmap::editor::MapMessage { mindmap::editor::MapMessage::RenameText { "x" } }));
    (void)run(app.apply_map_message(first, mindmap::editor::MapMessage { mindmap::editor::MapMessage::CommitRename {} }));
    // Adding a child, giving it text and committing the rename make a real change. It must be
    // there first, since the unsaved state is what later tells the moved map from one read again
    // from disk.
    ASSERT_TRUE(holder.map.has_unsaved_changes());
    holder.note = note::doc::Doc::create({ dir / "n.md", "n", std::nullopt });
    (void)run(app::document::open_in_new_tab(app, first.window, map("a")));
    expect_invariants(app);
    // The map has left the first pane, whose new map has no path, so it prints as "blank" although
    // a note shows there. The pane is looked up again below rather than through holder, since
    // adding a tab may move the panes.
    EXPECT_EQ(shape(app), "[blank a*]");
    EXPECT_TRUE(app.pane(first)->note) << "the note stays over a fresh map";
    // The file on disk was never saved with the new child, so a map loaded afresh would have no
    // unsaved changes; having them proves that the open map itself moved.
    EXPECT_TRUE(window().active_tab().focused_pane().map.has_unsaved_changes());
    // The chooser in a pane of a changed map keeps the map aside, and the pane's size.
    auto moved = *app.focused_pane(first.window);
    app.pane(moved)->viewport = { 300, 200 };
    (void)run(app::document::show_chooser(app, moved));
    EXPECT_EQ(app.saving.kept_maps.size(), 1u);
    EXPECT_TRUE(app.pane(moved)->shows_chooser());
    EXPECT_EQ(app.pane(moved)->viewport, (kit::core::Size { 300, 200 }));
}

TEST_F(SplitFixture, ASecondStartsPathGoesToAStartWindowElseANewOne)
{
    (void)run(app.open_path(first, map("a")));
    auto [start, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)std::move(open);
    // Makes the window showing a the last focused one, so the request for b has to look for the
    // start window and cannot just land where the focus was.
    app.last_focused_window = first.window;
    (void)run(app::document::open_requested(app, map("b").string()));
    EXPECT_EQ(app.pane(start)->map_name(app.settings), "b");
    // Now one window shows a and the other b, and no start page is left to take c, so the count
    // goes from two to three.
    auto const windows = app.windows.size();
    (void)run(app::document::open_requested(app, map("c").string()));
    EXPECT_EQ(app.windows.size(), windows + 1);
    // A map shown already is focused, and nothing opens.
    (void)run(app::document::open_requested(app, map("a").string()));
    EXPECT_EQ(app.windows.size(), windows + 1);
    // So is one named by a path with "..", or by a link.
    std::filesystem::create_directories(dir / "x");
    for (auto const& named : { (dir / "x" / ".." / "a.tovra").string(), "file://" + (dir / "x" / ".." / "a.tovra").string() }) {
        (void)run(app::document::open_requested(app, named));
        EXPECT_EQ(app.windows.size(), windows + 1) << named;
    }
    // A folder opens no window, not even a start window's document.
    std::filesystem::create_directories(dir / "Projects");
    // A copy of the name, "b" by now, taken before the loop so that a folder replacing the start
    // window's document would show as a difference.
    auto const start_map = app.pane(start)->map_name(app.settings);
    for (auto const& folder : { (dir / "Projects").string(), (dir / "Projects").string() + "/" }) {
        (void)run(app::document::open_requested(app, folder));
        EXPECT_EQ(app.windows.size(), windows + 1) << folder;
        EXPECT_EQ(app.pane(start)->map_name(app.settings), start_map) << folder;
    }
    // Joining an empty part leaves a separator at the end, and such a path has an empty
    // filename(). The text must still give the folder's own name, "Projects", and its parent.
    EXPECT_EQ(app::document::folder_argument_text(dir / "Projects" / ""),
        "Projects (in " + dir.path().string() + ")\nis a folder; open it as a notebook from the start page");
    EXPECT_EQ(app::document::folder_argument_text(map("a")), std::nullopt);
}

TEST_F(SplitFixture, ARequestThatNamesNoFileOpensNothing)
{
    // A folder is told about instead (ASecondStartsPathGoesToAStartWindowElseANewOne), and
    // so is a file that is not there (the files tests).
    for (std::string const& request : {
             // The explicit lengths keep the zero bytes: built from the literal alone, the string
             // would end at the first one and be empty. The last request starts with the path of a
             // real map, so code that stops reading at the zero byte would open a. The 5000
             // letters exceed the 255 that common file systems allow in a name.
             std::string("\0\0\0", 3),
             std::string(5000, 'A'),
             map("a").string() + std::string("\0junk", 5),
         }) {
        // Cut to 80 characters so that a failure does not print the whole 5000 letter request.
        SCOPED_TRACE(request.substr(0, 80));
        auto const before = shape(app);
        auto const effects = run(app::document::open_requested(app, request));
        EXPECT_EQ(effects.dialogs, 0u) << "no error is shown";
        EXPECT_EQ(shape(app), before) << "no window, tab or document";
    }
}

TEST_F(SplitFixture, BlankWindowsTabSwitchingAndPaneCycling)
{
    EXPECT_TRUE(window().is_blank()) << "a chooser does not count";
    window().active_tab().focused_pane().view = app::PaneView { app::PaneView::Kind::Settings };
    EXPECT_TRUE(window().is_blank()) << "nor a view";
    (void)window().insert_tab(first.window, app::Pane::blank());
    EXPECT_FALSE(window().is_blank()) << "two panes";
    (void)run(app::document::switch_tab(app, first.window, app::document::TabStep::Next));
    // The inserted tab at position 1 is active and last, so Next wraps round to 0; Previous from
    // there wraps back to 1.
    EXPECT_EQ(window().active, 0u);
    (void)run(app::document::switch_tab(app, first.window, app::document::TabStep::Previous));
    EXPECT_EQ(window().active, 1u);
    // Left and right above a third pane: left, right, bottom, left.
    auto& tab = window().active_tab();
    auto bottom = tab.grid.split(SplitAxis::Horizontal, PaneId { 0 }, app::Pane::blank())->first;
    // Splitting pane 0 again, this time side by side, puts right next to it in the upper half.
    // right is made after bottom and yet visited before it, so the cycle follows the layout and
    // not the order of creation.
    auto right = tab.grid.split(SplitAxis::Vertical, PaneId { 0 }, app::Pane::blank())->first;
    std::vector<PaneId> visited;
    for (int i = 0; i < 4; ++i) {
        visited.push_back(tab.focused);
        window().cycle_pane(true);
    }
    EXPECT_EQ(visited, (std::vector { PaneId { 0 }, right, bottom, PaneId { 0 } }));
    // The fourth step of the loop left the focus on right. Starting again from the first pane
    // makes the backward step wrap round to the last one, bottom.
    window().focus_pane(tab.id, PaneId { 0 });
    window().cycle_pane(false);
    EXPECT_EQ(tab.focused, bottom);
}

TEST_F(SplitFixture, DirtyPanesAreAskedAboutInOrderAndCancelStops)
{
    // Gives the pane a change that is not saved yet, the state in which closing has to ask. The
    // address must be valid at the time of the call, as the pane is looked up again for each
    // message.
    auto dirty = [&](PaneAddress address) {
        // The map shows, not the start page's chooser, which takes no input.
        app.pane(address)->chooser.reset();
        (void)run(app.apply_map_message(address, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { ::command::Command::of(::command::Kind::AddChild) } }));
        (void)run(app.apply_map_message(address, mindmap::editor::MapMessage { mindmap::editor::MapMessage::RenameText { "x" } }));
        (void)run(app.apply_map_message(address, mindmap::editor::MapMessage { mindmap::editor::MapMessage::CommitRename {} }));
    };
    auto& tab = window().active_tab();
    auto second = tab.grid.split(SplitAxis::Vertical, PaneId { 0 }, app::Pane::blank())->first;
    // Taken before the new tab, which may move the tabs.
    PaneAddress const second_pane { first.window, tab.id, second };
    auto third = window().insert_tab(first.window, app::Pane::blank());
    dirty(first);
    dirty(second_pane);
    dirty(third);
    auto asked = send(app::msg::WindowCloseRequested { first.window });
    EXPECT_EQ(asked.dialogs, 1u);
    // The inserted tab was active before the request. Asking about a pane brings its tab and pane
    // to the focus, so the user sees the map the question is about.
    EXPECT_EQ(*app.focused_pane(first.window), first);
    // "Don't Save" for the first: it goes and the second is asked about.
    auto next = send(app::msg::CloseMapAnswered { platform::dialog::SaveAnswer::DontSave, first, app.pane(first)->map.document_id });
    EXPECT_EQ(next.dialogs, 1u);
    expect_invariants(app);
    PaneAddress const second_address { first.window, window().tabs[0].id, second };
    EXPECT_EQ(*app.focused_pane(first.window), second_address);
    // Cancel: the window stays, without the first pane.
    auto cancel = send(app::msg::CloseMapAnswered { platform::dialog::SaveAnswer::Cancel, second_address, app.pane(second_address)->map.document_id });
    EXPECT_EQ(cancel.closes, 0u);
    EXPECT_FALSE(window().closing);
    // Three panes were there and only the first was given up: the second was cancelled and the
    // third never asked about, so two remain.
    EXPECT_EQ(window().pane_count(), 2u);
}

// Every road that quits asks window by window, in window order: each question is about a
// map of the window brought to the front, the next window's once the one before is
// gone, and a Cancel stops the quit with the rest open. The last window's close quits.
TEST_F(SplitFixture, QuittingAsksWindowByWindowAndCancelLeavesTheRestOpen)
{
    using ::command::Command;
    using ::command::Kind;
    using mindmap::editor::MapMessage;
    struct Road {
        char const* name;
        std::function<test::Effects()> quit;
    };
    std::vector<Road> const roads {
        { "Exit as a command (the menu, the session's end)", [&] { return send(app::msg::Command { Command::of(Kind::Quit) }); } },
        { "Exit from a pane (the palette, a bound key)", [&] { return run(app.apply_map_message(focused(), MapMessage { MapMessage::Command { Command::of(Kind::Quit) } })); } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        // Two windows, each with an unsaved map, and no other.
        std::vector<kit::core::WindowId> others;
        // The ids are collected before anything closes, because WindowClosed removes entries from
        // app.windows, which must not happen while a loop runs over it.
        for (auto const& [id, w] : app.windows)
            others.push_back(id);
        std::vector<PaneAddress> panes;
        for (auto name : { "a", "b" }) {
            auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
            (void)std::move(open);
            (void)run(app.open_path(address, map(name)));
            (void)run(app.apply_map_message(address, MapMessage { MapMessage::Command { Command::of(Kind::AddChild) } }));
            (void)run(app.apply_map_message(address, MapMessage { MapMessage::RenameText { "x" } }));
            (void)run(app.apply_map_message(address, MapMessage { MapMessage::CommitRename {} }));
            ASSERT_TRUE(app.pane(address)->map.has_unsaved_changes());
            panes.push_back(address);
        }
        // The old windows go only after the two new ones exist. Closing them first would close the
        // last window, and that ends the program, as the end of this test shows.
        for (auto id : others)
            (void)send(app::msg::WindowClosed { id });
        // focused(), used by the second road, reads the window in first. It has to name a window
        // of this round, since the one it named before has just been closed.
        first = panes[0];
        auto const [a, b] = std::pair { panes[0], panes[1] };
        // The document id is read from the pane when the answer is given, so the answer names the
        // map the pane holds at that moment.
        auto answer = [&](PaneAddress address, platform::dialog::SaveAnswer given) {
            return send(app::msg::CloseMapAnswered { given, address, app.pane(address)->map.document_id });
        };

        auto const asked = road.quit();
        EXPECT_EQ(asked.dialogs, 1u) << "one question at a time";
        EXPECT_EQ(asked.raised, std::vector { a.window }) << "the question is about the first window";
        EXPECT_FALSE(app.windows.at(b.window).closing) << "the second waits";
        // "Don't Save": the first window goes, and only then is the second asked about.
        auto const dropped = answer(a, platform::dialog::SaveAnswer::DontSave);
        EXPECT_EQ(dropped.closed, std::vector { a.window });
        EXPECT_EQ(dropped.dialogs, 0u);
        // No runtime reports here that the window is gone, so the test sends the message itself.
        // It is what moves the quit on to b: the answer before it only closed a and asked nothing.
        auto const next = send(app::msg::WindowClosed { a.window });
        EXPECT_EQ(next.dialogs, 1u);
        EXPECT_EQ(next.raised, std::vector { b.window });
        // Cancel: the quit stops and the second window stays, with its map.
        auto const cancelled = answer(b, platform::dialog::SaveAnswer::Cancel);
        EXPECT_EQ(cancelled.closes, 0u);
        EXPECT_EQ(cancelled.exits, 0u);
        // The flag must be down here, or the check after the next close request would pass on a
        // leftover from the cancelled quit.
        EXPECT_FALSE(app.quitting);
        EXPECT_FALSE(app.windows.at(b.window).closing);
        EXPECT_TRUE(app.pane(b)->map.has_unsaved_changes());

        // The last window's close is a quit: asked over it, it ends the program.
        auto const last = send(app::msg::WindowCloseRequested { b.window });
        EXPECT_TRUE(app.quitting);
        EXPECT_EQ(last.dialogs, 1u);
        EXPECT_EQ(last.raised, std::vector { b.window });
        EXPECT_EQ(answer(b, platform::dialog::SaveAnswer::DontSave).closed, std::vector { b.window });
        // Giving up the changes closes the window, but the exit comes only once that window is
        // reported gone, the same two steps as between a and b.
        EXPECT_EQ(send(app::msg::WindowClosed { b.window }).exits, 1u);
    }
}

TEST(PaneNames, MapNameAndDocumentKind)
{
    struct Case {
        char const* path;
        char const* name;
        library::DocumentKind kind;
    };
    std::vector<Case> const cases {
        { "/n/notes.tovra", "notes", library::DocumentKind::Map },
        { "/n/archive.2024.tovra", "archive.2024", library::DocumentKind::Map },
        { "/n/.tovra", ".tovra", library::DocumentKind::Map },
        { "/n/README", "README", library::DocumentKind::Map },
        { "/n/plan.md", "plan", library::DocumentKind::Note },
        { "/n/plan.MD", "plan", library::DocumentKind::Map },
        { "/n/.md", ".md", library::DocumentKind::Map },
    };
    // Only the last extension is dropped, so archive.2024.tovra gives "archive.2024", and a name
    // that is just a dot and an extension stays whole. The kind follows a lower-case .md after a
    // name: plan.MD loses its extension in the name and still counts as a map.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        // The main topic is "x" in every case, so a name taken from the map's content instead of
        // its path would fail them all.
        auto pane = app::Pane::of_map(mindmap::Map::from_main_topic("x"), app::Path(c.path), std::nullopt);
        EXPECT_EQ(pane.map_name(settings::Settings {}), c.name);
        EXPECT_EQ(library::kind_by_name(c.path), c.kind);
    }
    EXPECT_EQ(app::Pane::blank().map_name(settings::Settings {}), "Untitled");
}

}

namespace {

TEST(PaneReveal, SelectAndRevealMovesTheCameraToTheNode)
{
    auto map = mindmap::Map::from_main_topic("Start");
    auto child = map.add_node("Far", map_style::Side::Right);
    map.attach(child, map.main_topic(), std::nullopt, map_style::Side::Right);
    // Read before the map is moved into the pane. The key is what select_and_reveal_node takes,
    // while the node id still finds the box and the selection afterwards.
    auto const key = map.node(child).key;
    auto pane = app::Pane::of_map(std::move(map), std::nullopt, std::nullopt);
    auto& camera = pane.map.camera;
    camera.viewport_width = 1000;
    camera.viewport_height = 800;
    // Writes the box by hand so that the numbers do not depend on measured text. The child's box
    // must exist already, as the entry is dereferenced without a check.
    auto place = [&](float x, float y, float w, float h) {
        auto& box = *pane.map.boxes.boxes[child];
        box.x = x;
        box.y = y;
        box.width = w;
        box.height = h;
    };
    // The camera's position is the centre of the view: at zoom 1 and 0, 0 the 1000 by 800 viewport
    // shows -500 to 500 across and -400 to 400 down. The target to is compared only where glides
    // is true.
    struct Case {
        char const* name;
        float zoom;
        float x, y, w, h;
        bool glides;
        mindmap::editor::CameraView to;
    };
    std::vector<Case> const cases {
        { "zoomed out: centred at actual size", 0.5f, 900, 100, 100, 40, true, { 950, 120, 1 } },
        { "well inside the view: no motion", 1.0f, 100, 100, 100, 40, false, { 0, 0, 1 } },
        { "wider than the view: centred across", 1.0f, 100, -20, 2000, 40, true, { 1100, 0, 1 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        camera.x = 0;
        camera.y = 0;
        camera.zoom = c.zoom;
        // A glide left from the case before would make "no motion" look like a motion, so each
        // case starts without one.
        camera.glide.reset();
        place(c.x, c.y, c.w, c.h);
        pane.select_and_reveal_node(key);
        EXPECT_EQ(pane.map.selected, (std::set { child }));
        EXPECT_EQ(camera.glide.has_value(), c.glides);
        if (c.glides) {
            // The target is the box's centre: 900 + 100 / 2 = 950 and 100 + 40 / 2 = 120 in the
            // first case, 100 + 2000 / 2 = 1100 across in the last. It is read from the glide, as
            // the camera travels there over time.
            EXPECT_EQ(camera.glide->to, c.to);
        }
    }
}

}
