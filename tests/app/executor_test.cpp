// Commands run headless on a small application: the executor's arms on windows,
// tabs, settings and documents, the pane runner's road to a note or the map, saves
// asked for while a save runs, and journal entries and quick notes.

#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/command_palette/model/message.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/map_copy_failed.hpp"
#include "app/base/msg/notebook_folder_chosen.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/setting_flipped.hpp"
#include "app/base/msg/shortcuts.hpp"
#include "app/base/msg/tick.hpp"
#include "app/command_palette/update.hpp"
#include "app/files/journal.hpp"
#include "app/document/open.hpp"
#include "app/sidebar/panel.hpp"
#include "app_driver.hpp"
#include "keymap/file.hpp"
#include "library/journal.hpp"
#include "library/tree.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/writer.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using app::App;
using app::PaneAddress;
using ::command::Command;
using ::command::Kind;
using mindmap::editor::MapMessage;
using namespace std::chrono_literals;

// Sends commands and messages into an App and then checks the app's state, the files in a
// temporary folder or the tasks that came back. The fixture opens one window on a map with the
// main topic "root" and keeps its pane's address in first, the usual target of the helpers. A
// command is wrapped as a pane message; command() sends it and lets what follows run, while
// start() hands back the task of App::update, so that a test can probe it or hold it back. Tests
// that need a note, a view or a notebook put it in place themselves before sending anything.
struct ExecutorFixture : testing::Test {
    test::TempDir dir;
    App app;
    PaneAddress first;

    ExecutorFixture()
    {
        app.settings.onboarded = true;
        // The temporary folder serves as the configuration folder as well, so config.toml and
        // keymap.json turn up beside the test's own maps and notes.
        app.config_dir = dir.path();
        // The window and its pane are in the app's state as soon as open_window returns. The task
        // that came with them is dropped unrun, so no real window is needed.
        auto [address, open] = app.open_window(app::Pane::of_map(mindmap::Map::from_main_topic("root"), std::nullopt, std::nullopt), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        // With the opening task dropped, the test names the focused window itself.
        app.focused_window = app.last_focused_window = first.window;
        select_main_topic();
    }
    // theme::CURRENT lies outside the App and outlives it; without this, a test that chose theme 3
    // or 7 would hand that theme on to the next test.
    ~ExecutorFixture() override { theme::CURRENT = 0; }

    // Focus and selection are set together, so that the next AddChild hangs its node from the main
    // topic. A test calls it again after add_child when the second child should be a sibling of
    // the first and not its child.
    void select_main_topic()
    {
        auto& map = app.pane(first)->map;
        map.focused = map.map.main_topic();
        map.selected = { map.map.main_topic() };
    }
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    // The command travels as a MapMessage even when a note or a view covers the map. Where it ends
    // up is decided inside the app, and that is what several tests below check.
    app::Message pane_command(Command command, PaneAddress address)
    {
        return app::msg::Pane { address, std::make_shared<MapMessage>(MapMessage { MapMessage::Command { command } }) };
    }
    // The command from the pane, as a key or a menu sends it; the task left unrun.
    app::Task start(Kind kind) { return app.update(pane_command(Command::of(kind), first)); }
    test::Effects command(Command command) { return test::send(app, pane_command(command, first)); }
    test::Effects command(Kind kind) { return command(Command::of(kind)); }
    app::Pane& pane() { return *app.pane(first); }
    // The temporary folder as the one notebook read, with the palettes refreshed from it.
    void load_notebook()
    {
        // The folder is read at this moment, so a map that the chooser or the palettes should list
        // must be written before load_notebook is called.
        auto tree = library::read_tree(dir.path());
        ASSERT_TRUE(tree);
        app.library = app::indexes::LibraryModel::of({ std::make_shared<library::NotebookIndex const>(library::NotebookIndex { dir.path(), std::move(tree).value() }) });
        app::command_palette::refresh(app);
    }
    app::Window& window() { return *app.window(first.window); }
    // Walks all slots and counts those in use, since slot_count alone would take in slots without
    // a live node. The fixture's fresh map gives 1, and 2 after one add_child.
    std::size_t live_nodes() const
    {
        auto const& map = app.pane(first)->map.map;
        std::size_t n = 0;
        for (mindmap::NodeId id = 0; id < map.slot_count(); ++id)
            n += map.is_live(id);
        return n;
    }
    // A child of the selected node, named as Tab and typing would.
    void add_child(std::string text)
    {
        (void)command(Kind::AddChild);
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::RenameText { std::move(text) } }));
        (void)run(app.apply_map_message(first, MapMessage { MapMessage::CommitRename {} }));
    }
    // A note file opened in the first pane, its caret in `block` from `from` to `to`.
    note::doc::Doc& open_note(std::string_view text, std::uint64_t block, std::uint64_t from, std::uint64_t to)
    {
        auto path = dir / "note.md";
        // The same file is written anew on each call, so a test can open a fresh text as often as
        // it likes, provided it has first taken the earlier note off the pane and out of
        // kept_notes.
        test::write_file(path, std::string(text));
        (void)run(app.open_path(first, path));
        auto& note = *pane().note;
        auto& view = pane().note.view();
        // Blocks count from 0 and the offsets lie within the block. In "# Trip\n\nday one\n" the
        // heading is block 0, so block 1 from 0 to 3 selects "day".
        note.set_selection(view, { { block, from }, { block, to } });
        return note;
    }
};

TEST_F(ExecutorFixture, PaneCommandsReachTheNoteOverTheMapAsItsOwnMessages)
{
    struct Case {
        Command command;
        std::string expected;
    };
    // All rows start with "day" selected. Bold wraps just those three letters, while heading, list
    // and quote change the whole block that holds them.
    Case const cases[] {
        { Command::of(Kind::ToggleBold), "# Trip\n\n**day** one\n" },
        { Command::of(Kind::Heading2), "# Trip\n\n## day one\n" },
        { Command::of(Kind::BulletList), "# Trip\n\n- day one\n" },
        { Command::of(Kind::Quote), "# Trip\n\n> day one\n" },
        // The map's own commands and board commands do nothing to a plain note.
        { Command::of(Kind::AddChild), "# Trip\n\nday one\n" },
        { Command::of(Kind::Delete), "# Trip\n\nday one\n" },
        { Command::of(Kind::ZoomIn), "# Trip\n\nday one\n" },
        { Command::map_lines(map_style::LineStyle::Straight), "# Trip\n\nday one\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.command.name()));
        open_note("# Trip\n\nday one\n", 1, 0, 3);
        // The map still lies under the note. Its node count and zoom are noted first, because an
        // AddChild or ZoomIn that slipped through to it would leave the note's text as expected
        // and show up only here.
        auto const nodes = live_nodes();
        auto const zoom = pane().map.camera.zoom;
        (void)command(c.command);
        ASSERT_TRUE(pane().note);
        EXPECT_EQ(pane().note->current_text(), c.expected);
        EXPECT_EQ(live_nodes(), nodes);
        EXPECT_EQ(pane().map.camera.zoom, zoom);
        // Takes the note off the pane again. Its edited document may live on in kept_notes, so
        // that list is emptied too; otherwise the next row could start from this row's text
        // instead of the file's.
        app::document::show_pane_map(app, first);
        app.saving.kept_notes.clear();
    }
}

TEST_F(ExecutorFixture, CutAndCopyPutTheSelectionOnTheClipboardOnlyWhenThereIsOne)
{
    // Reads the text out of the task's clipboard write, so the test depends on no real clipboard.
    // "(none)" stands for a task without such a write, which keeps it apart from a write of an
    // empty text.
    auto clipboard_of = [](app::Task task) {
        test::TaskProbe probe(std::move(task));
        auto writes = probe.all<kit::core::task::clipboard::WriteText>();
        return writes.empty() ? std::string("(none)") : writes.front()->text;
    };
    open_note("# Trip\n\nday one\n", 1, 0, 4);
    // The space selected after the word is copied with it.
    EXPECT_EQ(clipboard_of(start(Kind::Copy)), "day ");
    EXPECT_EQ(pane().note->current_text(), "# Trip\n\nday one\n");
    // Cut takes the text away at once, before the clipboard is written.
    EXPECT_EQ(clipboard_of(start(Kind::Cut)), "day ");
    // The four characters "day " are gone from the document, though the task that start returned
    // has merely been probed for its clipboard text.
    EXPECT_EQ(pane().note->current_text(), "# Trip\n\none\n");
    // A caret at offset 1 of block 1 selects nothing, so Copy must leave the clipboard as it is
    // and not overwrite it with an empty text.
    pane().note->set_selection(pane().note.view(), note::doc::DocSelection::at({ 1, 1 }));
    EXPECT_EQ(clipboard_of(start(Kind::Copy)), "(none)");
    // Paste reads the clipboard first; the edit waits for the answer.
    test::TaskProbe paste(start(Kind::Paste));
    EXPECT_EQ(paste.count<kit::core::task::clipboard::ReadText>(), 1u);
}

TEST_F(ExecutorFixture, MapCommandsReachTheMapAndNothingReachesAView)
{
    add_child("one");
    // The main topic and "one". The count has to stay at 2 through the rest of the test, as each
    // later AddChild meets a pane whose map is covered.
    EXPECT_EQ(live_nodes(), 2u);
    // Setting the view directly lays it over the map without taking the map away, so live_nodes
    // can still tell whether a command got through.
    pane().view = app::PaneView { app::PaneView::Kind::Todos };
    (void)command(Kind::AddChild);
    (void)run(app.apply_map_message(first, MapMessage { MapMessage::Navigate { ::command::Direction::Up } }));
    EXPECT_EQ(live_nodes(), 2u);
    // A start page takes no input either.
    pane().view.reset();
    pane().new_pane = true;
    (void)command(Kind::AddChild);
    EXPECT_EQ(live_nodes(), 2u);
}

TEST_F(ExecutorFixture, SettingsTogglesAndFamiliesWriteTheSettingsOnlyWhenTheyChangeThem)
{
    // The file does not exist until settings are first saved, so its mere presence tells whether a
    // command wrote them.
    auto const file = dir / "config.toml";
    (void)command(Command::theme(0));
    EXPECT_FALSE(std::filesystem::exists(file)) << "the theme in use again writes nothing";
    (void)command(Command::theme(3));
    EXPECT_EQ(app.settings.theme, 3);
    // The chosen theme is held twice, in the settings and in the global that drawing code can read
    // without an App; both have to move together.
    EXPECT_EQ(theme::CURRENT, 3);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Removed so that its return below can only come from the grid command.
    std::filesystem::remove(file);
    (void)command(Kind::ToggleGrid);
    EXPECT_TRUE(app.settings.grid_hidden);
    EXPECT_TRUE(std::filesystem::exists(file));
    (void)command(Kind::ToggleGrid);
    EXPECT_FALSE(app.settings.grid_hidden);
    (void)command(Command::lines(map_style::LineStyle::Angled));
    // The default style is read from mindmap and not from the App. As it would outlast this test,
    // Curved is set right afterwards instead of leaving Angled behind.
    EXPECT_EQ(mindmap::default_line_style(), map_style::LineStyle::Angled);
    (void)command(Command::lines(map_style::LineStyle::Curved));
    // Put in the list directly; a.tovra is never made, since clearing the list needs no file.
    app.settings.recent.push_back({ dir / "a.tovra", {} });
    (void)command(Kind::ClearRecent);
    EXPECT_TRUE(app.settings.recent.empty());
}

// A boolean setting has two roads, its command and its switch in the Settings view;
// each flips the setting, saves it, and does what follows from it.
TEST_F(ExecutorFixture, ABooleanSettingFlipsAlikeByItsCommandAndByItsSwitch)
{
    using settings::Settings;
    // The member pointer serves twice: the switch's message carries it to say which setting to
    // flip, and the checks below read the setting through it.
    struct Case {
        Kind command;
        bool Settings::*flag;
    };
    Case const cases[] = {
        { Kind::ToggleSidebar, &Settings::sidebar_hidden },
        { Kind::ToggleGrid, &Settings::grid_hidden },
        { Kind::ToggleHints, &Settings::hints_hidden },
        { Kind::ToggleToolbar, &Settings::toolbar_hidden },
        { Kind::ToggleMinimap, &Settings::minimap_hidden },
        { Kind::ToggleAppIcon, &Settings::app_icon_themed },
        { Kind::ToggleReminders, &Settings::reminders_off },
    };
    auto const file = dir / "config.toml";
    for (auto const& c : cases) {
        // The lambdas hold the row by reference and the array is made afresh within the loop, so
        // no road outlives the row it points to.
        std::function<void()> const roads[] = {
            [&] { (void)command(c.command); },
            [&] { (void)test::send(app, app::msg::SettingFlipped { c.flag }); },
        };
        for (std::size_t road = 0; road < std::size(roads); ++road) {
            SCOPED_TRACE(std::string(Command::of(c.command).name()) + (road == 0 ? " by its command" : " by its switch"));
            bool const before = app.settings.*c.flag;
            // A slide left from an earlier toggle would still be there. After the sidebar's row,
            // the grid's row would then find a value and fail the check that only the sidebar
            // slides.
            app.shared_sidebar.slide.reset();
            // Removing a file that is not there is no error, so this works on the first round too.
            // Whatever config.toml exists after the next call was written by that call.
            std::filesystem::remove(file);
            roads[road]();
            EXPECT_EQ(app.settings.*c.flag, !before);
            ASSERT_TRUE(std::filesystem::exists(file));
            // Comparing the whole file with a fresh rendering shows that the new value was saved,
            // and not the one from before the flip.
            EXPECT_EQ(test::read_file(file), settings::render(app.settings));
            EXPECT_EQ(app.shared_sidebar.slide.has_value(), c.flag == &Settings::sidebar_hidden) << "only the sidebar slides";
            // The same road taken again flips the setting back, so the second road and the next
            // row start from the values the first one found.
            roads[road]();
            EXPECT_EQ(app.settings.*c.flag, before);
        }
    }
}

// Every window is drawn with one shared toolkit theme, made again only when the theme
// changes.
TEST_F(ExecutorFixture, TheToolkitThemeIsBuiltOncePerThemeChange)
{
    (void)command(Command::theme(7));
    // Kept as a value of its own, so it still stands for theme 7 once app.toolkit_theme has been
    // replaced.
    auto const dracula = app.toolkit_theme;
    EXPECT_EQ(dracula.name(), "Dracula");
    (void)command(Kind::ToggleGrid);
    (void)command(Command::theme(7));
    EXPECT_EQ(app.toolkit_theme, dracula) << "the same shared record";
    (void)command(Command::theme(0));
    EXPECT_EQ(app.toolkit_theme.name(), "Tokyo Night");
    // Shows that the comparison can tell two themes apart, without which the equality above would
    // prove nothing.
    EXPECT_FALSE(app.toolkit_theme == dracula);
}

TEST_F(ExecutorFixture, NotebookNumbersChooseTheirNotebookAndPastTheListDoNothing)
{
    // Neither folder is made on disk. The choice is read from the message the command leads to,
    // which is not sent on, so no notebook gets opened.
    app.settings.notebooks = { { "One", dir / "one" }, { "Two", dir / "two" } };
    // Gives a folder only when the command led to exactly one message and that message is
    // NotebookFolderChosen; anything else comes back as nullopt and fails the comparison.
    auto chosen = [&](Command command) -> std::optional<app::Path> {
        auto const messages = test::TaskProbe(app.update(pane_command(command, first))).messages();
        if (messages.size() != 1)
            return std::nullopt;
        auto const* m = messages.front().get_if<app::msg::NotebookFolderChosen>();
        return m ? m->folder : std::nullopt;
    };
    EXPECT_EQ(chosen(Command::of(Kind::Notebook)), dir / "one");
    // notebook_at counts from 0: 1 is the second notebook, the same list in which Kind::Notebook
    // takes the first.
    EXPECT_EQ(chosen(Command::notebook_at(1)), dir / "two");
    // With two notebooks the last index is 1, so 2 is the first number past the end. The command
    // must then give an empty task, not read beyond the list.
    EXPECT_TRUE(test::TaskProbe(app.update(pane_command(Command::notebook_at(2), first))).is_empty());
    EXPECT_TRUE(test::TaskProbe(app.update(pane_command(Command::notebook_at(3), first))).is_empty());
}

TEST_F(ExecutorFixture, TabsPanesAndCloseActOnTheTargetsWindow)
{
    // Has to come before load_notebook, which reads the folder once.
    test::write_file(dir / "Plans.tovra", mindmap::serialize_map(mindmap::Map::from_main_topic("Plans")));
    load_notebook();
    (void)command(Kind::NewTab);
    ASSERT_EQ(window().tabs.size(), 2u);
    // A new tab takes the focus, so the focused pane is the new one. Its address is kept because
    // the focus moves away again with NextTab.
    auto const added = *app.focused_pane(first.window);
    ASSERT_TRUE(app.pane(added)->shows_chooser());
    EXPECT_EQ(app.pane(added)->chooser->entries.size(), 1u) << "the new tab's chooser lists the notebook's map";
    (void)command(Kind::NextTab);
    EXPECT_EQ(window().active, 0u) << "from the second and last tab round to the first";
    (void)test::send(app, pane_command(Command::of(Kind::CloseTab), added));
    // The first tab was the active one when CloseTab came from the second tab's pane. The pane
    // that sends the command names the tab to close, not the active tab.
    ASSERT_EQ(window().tabs.size(), 1u);
    // The window's last document goes, the window stays on its start pane; closing
    // the start pane itself closes the window.
    (void)command(Kind::Close);
    // The pane outlives its document under the same address, so first stays usable for the second
    // Close.
    ASSERT_TRUE(app.pane(first));
    EXPECT_TRUE(pane().shows_chooser());
    auto effects = command(Kind::Close);
    // Closing the window is seen as a close request among the effects, not by counting
    // app.windows.
    EXPECT_EQ(effects.closes, 1u);
}

TEST_F(ExecutorFixture, NewFileKeepsAnUntitledMapWithChangesAndIsIgnoredInABlankWelcomeWindow)
{
    // The untitled map has a change of its own now, so replacing it would lose work.
    add_child("one");
    (void)command(Kind::NewFile);
    EXPECT_EQ(app.windows.size(), 2u) << "a new window, not the map replaced";
    EXPECT_EQ(live_nodes(), 2u);
    // An App apart from the fixture's, with the one window on a blank pane. NewFile and NewTab are
    // both sent to it and neither may add anything, as the window already offers a start.
    App fresh;
    auto [address, open] = fresh.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
    (void)std::move(open);
    (void)test::send(fresh, pane_command(Command::of(Kind::NewFile), address));
    (void)test::send(fresh, pane_command(Command::of(Kind::NewTab), address));
    EXPECT_EQ(fresh.windows.size(), 1u);
    EXPECT_EQ(fresh.window(address.window)->tabs.size(), 1u);
    // Without any window, new-file opens one.
    App empty;
    (void)test::send(empty, app::Message(app::msg::Command { Command::of(Kind::NewFile) }));
    // msg::Command names no pane, unlike the messages of pane_command, so it can be sent while
    // there is no window to address.
    EXPECT_EQ(empty.windows.size(), 1u);
}

TEST_F(ExecutorFixture, ASaveAskedForWhileTheSaveRunsStartsOnceItEndsWithTheThenCurrentText)
{
    auto path = dir / "plan.tovra";
    // With a path set by hand, Save has a place to write to. The file itself comes into being when
    // the save runs.
    pane().map.path = path;
    add_child("one");
    // Holding the task back keeps the first save under way for as long as the test needs.
    auto running = start(Kind::Save);
    // The flag is raised in App::update and not when the task runs, so a second command that
    // arrives in between already sees it.
    ASSERT_TRUE(pane().map.saving);
    // More work while the first save runs; the second save waits for the first.
    select_main_topic();
    add_child("two");
    // An empty task means no second writer is started on the same file; the request is remembered
    // in map_saves_waiting until the first save ends.
    EXPECT_TRUE(test::TaskProbe(start(Kind::Save)).is_empty());
    EXPECT_TRUE(test::TaskProbe(start(Kind::SaveAll)).is_empty());
    // The first save ends: exactly one more save with both children follows.
    (void)run(std::move(running));
    EXPECT_FALSE(pane().map.saving);
    EXPECT_FALSE(pane().map.has_unsaved_changes());
    auto written = test::read_file(path);
    // "two" was added after the first save had been started. Finding it in the file, with nothing
    // left unsaved, shows that the later save took the text as it stood then.
    EXPECT_NE(written.find("two"), std::string::npos) << written;
    // The request leaves the list when it is served. If it stayed, the end of the second save
    // would start a third.
    EXPECT_TRUE(app.saving.map_saves_waiting.empty());
}

TEST(Journal, TextsAndTheJournalFoldersList)
{
    struct Case {
        std::string_view template_text;
        std::string expected;
    };
    // An empty or blank template falls back to the date as a heading. The result ends in one line
    // break: it is added to "{{title}} at {{time}}" and not doubled after "{{date}}\n".
    Case const cases[] {
        { "", "# 05.03.2026\n" },
        { "  \n", "# 05.03.2026\n" },
        { "{{title}} at {{time}}", "05.03.2026 at 09:07\n" },
        { "{{date}}\n", "05.03.2026\n" },
        // A value brought in is not searched again.
        { "{{time}}{{date}}", "09:0705.03.2026\n" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(library::journal::entry_text(c.template_text, "05.03.2026", "09:07"), c.expected) << c.template_text;
    // Hour and minute are joined with a dot here, as this title also becomes the note's file name;
    // in clock_text the caller picks the separator, and 9 and 7 are padded to "09:07".
    EXPECT_EQ(library::journal::quick_note_title("2026-12-14", 21, 45), "2026-12-14 21.45");
    EXPECT_EQ(library::journal::clock_text(9, 7, ':'), "09:07");
    std::vector<std::filesystem::path> journals { "/a", "/b" };
    // put_first returns whether the list changed. "/a/" is the same folder as "/a" and already in
    // front, so nothing happens; "/b" is moved, not listed twice; "/c" is new and goes in at the
    // front.
    EXPECT_FALSE(library::journal::put_first(journals, "/a/"));
    EXPECT_TRUE(library::journal::put_first(journals, "/b"));
    EXPECT_EQ(journals, (std::vector<std::filesystem::path> { "/b", "/a" }));
    EXPECT_TRUE(library::journal::put_first(journals, "/c"));
    EXPECT_EQ(journals.front(), "/c");
}

TEST_F(ExecutorFixture, AJournalEntryIsMadeOncePerDayAndOpensInThePane)
{
    // The format shapes both the file name and the heading: 5 March 2026 gives "05.03.2026" in
    // each.
    app.settings.date_format = settings::DateFormat::DayMonthYearDots;
    // A fixed date with 09:07 goes in as an argument, so the expected names do not depend on the
    // day the test runs.
    dates::LocalTime const now { std::chrono::year(2026) / 3 / 5, 9, 7 };
    auto const folder = dir / "Journal";
    (void)run(app::files::new_journal_entry_at(app, first, folder, now));
    auto const entry = folder / "05.03.2026.md";
    EXPECT_EQ(test::read_file(entry), "# 05.03.2026\n");
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path, entry);
    // Making an entry also moves its folder to the front of the journals, adding it when it was
    // not listed.
    EXPECT_EQ(app.settings.journals.front(), folder);
    // The day's entry is opened again as it is.
    test::write_file(entry, "# 05.03.2026\n\nwritten\n");
    app::document::show_pane_map(app, first);
    // The folder first already: the creation alone, no settings save beside it.
    auto const second = test::TaskProbe(app::files::new_journal_entry_at(app, first, folder, now)).leaves().size();
    // "Other" is not in front yet, so this task has one leaf more than the one before: the save of
    // the changed settings.
    auto const elsewhere = test::TaskProbe(app::files::new_journal_entry_at(app, first, dir / "Other", now)).leaves().size();
    EXPECT_EQ(second + 1, elsewhere);
    // Now "Other" is in front, so the next call has to bring Journal back while it opens the entry
    // that is already there.
    EXPECT_EQ(app.settings.journals.front(), dir / "Other");
    (void)run(app::files::new_journal_entry_at(app, first, folder, now));
    // The text written by hand is still there after two more calls for the same day: the file gets
    // its first text only when it is missing.
    EXPECT_EQ(test::read_file(entry), "# 05.03.2026\n\nwritten\n");
}

TEST_F(ExecutorFixture, AQuickNoteGoesToTheNotebooksQuickNotesInASmallWindow)
{
    app.settings.date_format = settings::DateFormat::YearMonthDay;
    dates::LocalTime const now { std::chrono::year(2026) / 12 / 14, 21, 45 };
    (void)run(app::files::new_quick_note_at(app, now));
    ASSERT_EQ(app.windows.size(), 2u) << "without a notebook, a start window";
    // The windows are ordered by their id, so the last one in the map is the window opened latest.
    // The same holds for the lookups below.
    EXPECT_TRUE(app.windows.rbegin()->second.active_tab().focused_pane().shows_chooser());
    // The folder is not made here; the notebook folder and "Quick Notes" inside it have to come
    // into being with the note.
    app.settings.notebooks = { { "Notes", dir / "Notes" } };
    (void)run(app::files::new_quick_note_at(app, now));
    ASSERT_EQ(app.windows.size(), 3u);
    auto const& made = app.windows.rbegin()->second;
    EXPECT_EQ(made.size.width, 820);
    EXPECT_EQ(made.size.height, 600);
    auto const file = dir / "Notes" / "Quick Notes" / "2026-12-14 21.45.md";
    EXPECT_EQ(test::read_file(file), "# 2026-12-14 21.45\n");
    auto const& shown = made.active_tab().focused_pane();
    ASSERT_TRUE(shown.note);
    EXPECT_EQ(shown.note->path, file);
    // A quick note is always a new note: a name that a file, an open note or a kept
    // note (whose file is gone) has is passed over.
    auto const kept = dir / "Notes" / "Quick Notes" / "2026-12-14 21.45 3.md";
    // This name is taken in kept_notes alone, with no file on disk, so a search for a free name
    // that looked only at the folder would hand it out again.
    app.saving.kept_notes.push_back(note::doc::Doc::create({ kept, "# kept\n", std::nullopt }));
    // The plain name is taken by the first note, so the first round gets 2. The second round finds
    // 2 used and 3 kept, and goes on to 4.
    for (char const* name : { "2026-12-14 21.45 2.md", "2026-12-14 21.45 4.md" }) {
        SCOPED_TRACE(name);
        (void)run(app::files::new_quick_note_at(app, now));
        auto const& newest = app.windows.rbegin()->second.active_tab().focused_pane();
        ASSERT_TRUE(newest.note);
        EXPECT_EQ(newest.note->path, dir / "Notes" / "Quick Notes" / name);
    }
    EXPECT_EQ(test::read_file(file), "# 2026-12-14 21.45\n");
    // The name was passed over and the kept note itself was not saved by the way, so no file has
    // appeared under it.
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST_F(ExecutorFixture, ExportsAndCopiesRunForTheTargetsDocument)
{
    // What a command can lead to, as far as the probe shows it: Dialog is a piece of main-thread
    // work, OutlineText a clipboard write, PictureJob a MapCopyFailed message marked as an image.
    // Nothing expects none of the three.
    enum class Effect { Nothing, Dialog, OutlineText, PictureJob };
    struct Case {
        char const* name;
        bool note;
        Command command;
        Effect effect;
    };
    Case const cases[] {
        { "a map as PDF", false, Command::export_as(export_format::ExportFormat::Pdf), Effect::Dialog },
        { "a map as Markdown", false, Command::export_as(export_format::ExportFormat::Markdown), Effect::Dialog },
        { "a map's outline", false, Command::of(Kind::CopyMapAsOutline), Effect::OutlineText },
        { "a map's picture", false, Command::of(Kind::CopyMapAsImage), Effect::PictureJob },
        // A note exports only as a web page, and is never copied as a map.
        { "a note as SVG", true, Command::export_as(export_format::ExportFormat::Svg), Effect::Nothing },
        { "a note as HTML", true, Command::export_as(export_format::ExportFormat::Html), Effect::Dialog },
        { "a note's outline", true, Command::of(Kind::CopyMapAsOutline), Effect::Nothing },
        { "a note's picture", true, Command::of(Kind::CopyMapAsImage), Effect::Nothing },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.note)
            open_note("# Trip\n", 0, 0, 0);
        test::TaskProbe probe(app.update(pane_command(c.command, first)));
        auto const texts = probe.all<kit::core::task::clipboard::WriteText>();
        auto const messages = probe.messages();
        // The message type is shared by the ways of copying a map, so image has to be checked as
        // well to be sure the picture was meant.
        auto const pictures = std::count_if(messages.begin(), messages.end(), [](app::Message const& m) {
            auto const* copied = m.get_if<app::msg::MapCopyFailed>();
            return copied && copied->image;
        });
        // All three effects are checked in every row, so a command that does its own work and
        // another's besides fails too.
        EXPECT_EQ(probe.count<kit::core::task::MainThread>(), c.effect == Effect::Dialog ? 1u : 0u);
        EXPECT_EQ(texts.size(), c.effect == Effect::OutlineText ? 1u : 0u);
        if (!texts.empty()) {
            // A map with nothing but its main topic becomes a single heading line.
            EXPECT_EQ(texts[0]->text, "# root\n");
        }
        EXPECT_EQ(pictures, c.effect == Effect::PictureJob ? 1 : 0);
        // Brings the map back, so that the next row finds the document its note flag asks for.
        app::document::show_pane_map(app, first);
        app.saving.kept_notes.clear();
    }
}

TEST_F(ExecutorFixture, GoBackAndForwardOpenThePanesEarlierAndLaterDocuments)
{
    // Each map's main topic is its file name, and both files exist before the first is opened.
    auto make = [&](char const* name) {
        auto path = dir / name;
        test::write_file(path, mindmap::serialize_map(mindmap::Map::from_main_topic(name)));
        return path;
    };
    auto const p = make("P.tovra"), q = make("Q.tovra");
    (void)run(app.open_path(first, p));
    (void)run(app.open_path(first, q));
    (void)command(Kind::GoBack);
    // Q was opened in the same pane after P, so one step back is P and one step forward is Q
    // again.
    EXPECT_EQ(pane().map.path, p);
    (void)command(Kind::GoForward);
    EXPECT_EQ(pane().map.path, q);
    // Nothing further forward: the pane stays.
    (void)command(Kind::GoForward);
    EXPECT_EQ(pane().map.path, q);
}

TEST_F(ExecutorFixture, WhatsNewOpensOverTheWindowAndClosesOnTheSameCommand)
{
    test::TaskProbe opened(start(Kind::WhatsNew));
    // The modal is set in App::update, so it is already there while the opening task is merely
    // being probed.
    ASSERT_TRUE(app.modal);
    EXPECT_EQ(app.modal->window, first.window);
    EXPECT_EQ(opened.count<kit::core::task::Operate>(), 1u) << "no text field keeps the keyboard";
    (void)command(Kind::WhatsNew);
    EXPECT_FALSE(app.modal);
}

TEST_F(ExecutorFixture, KeyboardShortcutsOpenAfreshAndTheKeymapFileIsMadeWhenMissing)
{
    // A search, a running recording and a field id from an earlier visit are planted, so that
    // opening afresh has something to clear.
    app.keys.shortcuts.query = "old search";
    app.keys.shortcuts.recording = app::KeyRecording {};
    // Copied before the command runs, because opening replaces the id in place.
    auto const old_field = app.keys.shortcuts.search_field;
    test::TaskProbe opened(start(Kind::KeyboardShortcuts));
    ASSERT_EQ(window().tabs.size(), 2u);
    // Remembered to show later that the second command comes back to this very pane and not to a
    // new one.
    auto const view = *app.focused_pane(first.window);
    ASSERT_TRUE(app.pane(view)->view);
    EXPECT_EQ(app.pane(view)->view->kind, app::PaneView::Kind::KeyboardShortcuts);
    EXPECT_EQ(app.keys.shortcuts.query, "");
    EXPECT_FALSE(app.keys.shortcuts.recording);
    EXPECT_NE(app.keys.shortcuts.search_field, old_field);
    EXPECT_TRUE(opened.focuses(app.keys.shortcuts.search_field)) << "the search field takes the focus";
    // Asked again from the first tab: the open one is shown, its state kept.
    window().active = 0;
    // Opening afresh would empty this text, so finding it again tells showing an open view from
    // making a new one.
    app.keys.shortcuts.query = "kept";
    test::TaskProbe again(start(Kind::KeyboardShortcuts));
    EXPECT_EQ(window().tabs.size(), 2u);
    EXPECT_EQ(*app.focused_pane(first.window), view);
    EXPECT_EQ(app.keys.shortcuts.query, "kept");
    EXPECT_EQ(again.count<kit::core::task::window::RestoreAndRaise>(), 1u);
    EXPECT_TRUE(again.focuses(app.keys.shortcuts.search_field));

    // "Edit keymap.json": the file is made with its starter text, then kept as it is.
    auto const file = dir / "keymap.json";
    // Sends "Edit keymap.json" and gives the path from KeymapFileReady, or nullopt when the answer
    // is not that single message. Going through the messages also brings the file about, as the
    // read after the first call shows.
    auto ready = [&]() -> std::optional<app::Path> {
        auto messages = test::TaskProbe(start(Kind::OpenKeymapFile)).messages();
        auto const* m = messages.size() == 1 ? messages[0].get_if<app::msg::Shortcuts>() : nullptr;
        if (!m)
            return std::nullopt;
        auto const* file_ready = std::get_if<app::ShortcutsMessage::KeymapFileReady>(&m->message->value);
        return file_ready ? file_ready->path : std::nullopt;
    };
    EXPECT_EQ(ready(), file);
    EXPECT_EQ(test::read_file(file), keymap::file::STARTER_TEXT);
    // "[]" differs from the starter text, so writing the starter text over an existing file would
    // be noticed.
    test::write_file(file, "[]");
    EXPECT_EQ(ready(), file);
    EXPECT_EQ(test::read_file(file), "[]");
}

TEST_F(ExecutorFixture, SettingsOpenWithTheStoredJournalTemplateInItsEditor)
{
    app.settings.journal_template = "## {{date}}\n";
    // Old editor text that differs from the stored template, so the check below fails unless
    // opening the Settings fills the editor anew.
    app.journal_editor = kit::core::editor::Content("left over");
    (void)command(Kind::Settings);
    ASSERT_EQ(window().tabs.size(), 2u);
    EXPECT_EQ(app.journal_editor.text(), "## {{date}}\n");
    // A second Settings command focuses the open one and leaves the editor alone.
    window().active = 0;
    app.journal_editor = kit::core::editor::Content("typed");
    (void)command(Kind::Settings);
    EXPECT_EQ(window().tabs.size(), 2u);
    // Filling the editor again would have brought back "## {{date}}\n" and lost what was typed.
    // The template is loaded when the Settings tab is made, not when it is shown again.
    EXPECT_EQ(app.journal_editor.text(), "typed");
}

TEST_F(ExecutorFixture, TheSidebarSlidesAndTurnsBackFromWhereItStands)
{
    // A reveal of 1 is the sidebar fully shown and 0 fully hidden; at rest it follows from the
    // setting alone.
    EXPECT_EQ(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 1.0f);
    (void)command(Kind::ToggleSidebar);
    ASSERT_TRUE(app.shared_sidebar.slide);
    // The setting flips at once and is not tied to the slide, which affects just how much of the
    // sidebar is drawn.
    EXPECT_TRUE(app.settings.sidebar_hidden);
    // Ticks are given as times counted from the slide's own start, so the test steps through the
    // motion without waiting.
    auto const start = app.shared_sidebar.slide->start;
    EXPECT_EQ(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 1.0f) << "the slide starts where the sidebar stands";
    // Half of the 0.22 s: 1 - (1 - 0.5)^3 of the way.
    (void)test::send(app, app::msg::Tick { start + 110ms });
    // The slide runs from 1 to 0, and after 0.875 of the way 1 - 0.875 = 0.125 is left.
    EXPECT_NEAR(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 0.125f, 1e-4);
    // Shown again: from 0.125 back to 1, and at rest after its 0.22 s.
    (void)command(Kind::ToggleSidebar);
    EXPECT_FALSE(app.settings.sidebar_hidden);
    // The new slide sets out from the width reached so far; starting from 0 would make the sidebar
    // jump.
    EXPECT_NEAR(app.shared_sidebar.slide->from, 0.125f, 1e-4);
    auto const back = app.shared_sidebar.slide->start;
    (void)test::send(app, app::msg::Tick { back + 220ms });
    // At exactly the full duration the slide is dropped, and with it the reason to go on
    // animating; the reveal then comes from the setting again.
    EXPECT_FALSE(app.shared_sidebar.slide);
    EXPECT_FALSE(app::sidebar::animates_anywhere(app));
    EXPECT_EQ(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 1.0f);
    (void)command(Kind::ToggleSidebar);
    (void)test::send(app, app::msg::Tick { app.shared_sidebar.slide->start + 1s });
    // A tick long after the end still lands on exactly 0. One second is over four times the
    // duration, and the easing formula without a limit would run far past the goal.
    EXPECT_EQ(app::sidebar::reveal(app.shared_sidebar, app.settings.sidebar_hidden), 0.0f);
}

TEST_F(ExecutorFixture, NewJournalEntryTakesTheOneUsableFolderOrAsksWhich)
{
    // Both folders are made on disk, since a journal folder counts as usable only when it exists;
    // "gone" below is never made.
    auto const work = dir / "Work", home = dir / "Home";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(home);
    load_notebook();
    // Compares the folder and not the file name, because this command takes the day from the
    // clock. It gives nullopt while the pane shows no note, and on the way checks that the entry's
    // file was really written.
    auto entry_folder = [&]() -> std::optional<app::Path> {
        if (!pane().note)
            return std::nullopt;
        EXPECT_TRUE(std::filesystem::exists(pane().note->path));
        return pane().note->path.parent_path();
    };
    // One usable folder: the entry is made at once, no palette.
    app.settings.journals = { work, dir / "gone" };
    (void)command(Kind::NewJournalEntry);
    // Two folders are listed, but "gone" does not exist, which leaves nothing to choose between.
    EXPECT_FALSE(window().palette);
    EXPECT_EQ(entry_folder(), work);
    app::document::show_pane_map(app, first);
    // Two: the palette lists them, and the row chosen takes the entry.
    app.settings.journals = { work, home };
    (void)command(Kind::NewJournalEntry);
    // The palette belongs to the window, and the messages sent to its pane below type "home" and
    // submit the matching row.
    ASSERT_TRUE(window().palette);
    using app::command_palette::PaletteMessage;
    (void)test::send(app, app::msg::Pane::of(first, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(PaletteMessage::query("home")) } }));
    (void)test::send(app, app::msg::Pane::of(first, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(PaletteMessage::of(PaletteMessage::Tag::Submit)) } }));
    EXPECT_FALSE(window().palette);
    EXPECT_EQ(entry_folder(), home);
    // Home was second in the list; choosing it moved it to the front, as making an entry does by
    // any road.
    EXPECT_EQ(app.settings.journals.front(), home);
}

}
