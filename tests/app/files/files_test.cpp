// Files into and out of the application, driven headless on real temporary folders:
// notebooks added with the examples and removed again, settings changes and the file
// the settings writer leaves, files dropped, imported and opened, new notes and
// boards, and the moves that wait for a save.

#include "../../support/files.hpp"
#include "../../support/temp_dir.hpp"
#include "../../support/disk_faults.hpp"
#include "../app_driver.hpp"
#include "import/zip_builder.hpp"
#include "app/state/app.hpp"
#include "app/command/handlers.hpp"
#include "app/command/run.hpp"
#include "app/base/msg/pane.hpp"
#include "app/command_palette/model/message.hpp"
#include "app/document/document.hpp"
#include "app/files/examples.hpp"
#include "app/files/files.hpp"
#include "app/base/msg/activate_requested.hpp"
#include "app/base/msg/date_format_changed.hpp"
#include "app/base/msg/escape_pressed.hpp"
#include "app/base/msg/existence_checked.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/file_dropped.hpp"
#include "app/base/msg/import_paths.hpp"
#include "app/base/msg/journal_template_edited.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/base/msg/notebook_folder_chosen.hpp"
#include "app/base/msg/open_paths.hpp"
#include "app/base/msg/open_requested.hpp"
#include "app/base/msg/recycle_answered.hpp"
#include "app/base/msg/remove_journal.hpp"
#include "app/base/msg/remove_notebook.hpp"
#include "app/base/msg/sort_changed.hpp"
#include "app/base/msg/week_start_changed.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/base/msg/window_focused.hpp"
#include "app/base/msg/window_resized.hpp"
#include "app/base/msg/window_unfocused.hpp"
#include "app/sidebar/model/message.hpp"
#include "keymap/chord.hpp"
#include "app/sidebar/panel.hpp"
#include "app/files/journal.hpp"
#include "app/document/open.hpp"
#include "app/split/split.hpp"
#include "app/split/window_setup.hpp"
#include "app/dispatch/sidebar.hpp"
#include "app/state/palettes.hpp"
#include "app/command_palette/update.hpp"
#include "app/context_menu/menus.hpp"
#include "dates/dates.hpp"
#include "kit/gui.hpp"
#include "kit/simulator.hpp"
#include "kit/text_keys.hpp"
#include "library/new_files.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"
#include "platform/words.hpp"
#include "settings/settings.hpp"
#include "storage/storage.hpp"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using app::App;
using app::Message;
using app::Path;
using app::PaneAddress;
namespace msg = app::msg;
using settings::SortOrder;

// An outline with one top entry and two entries below it. The tests that import it rely on this
// shape: the top entry becomes the main topic of the map, and Tickets and Hotel become its two
// children.
std::string const OPML = R"(<?xml version="1.0"?><opml version="2.0"><head><title>Trip</title></head>)"
                         R"(<body><outline text="Trip"><outline text="Tickets"/><outline text="Hotel"/></outline></body></opml>)";

// The ground each test stands on: a temporary folder, an App that keeps its settings below it, and
// one window with a start page. Messages go in through send, tasks through run; after either, a
// test reads app, its panes and the disk directly. A task that is handed to neither of them, nor
// looked at through a TaskProbe, is simply dropped.
struct FilesFixture : testing::Test {
    // Declared before app, so it is destroyed after it: the paths the App holds lie below this
    // object for as long as the App lives. Swapping the two members would turn that order round.
    test::TempDir dir;
    App app;
    // The address of the pane the constructor makes, not a pointer to it. What the pane shows may
    // be replaced, and other windows and tabs may come, while the address goes on naming the same
    // place.
    PaneAddress first;

    FilesFixture()
    {
        // Set before anything can save, so that settings written by a test land in
        // config/config.toml below its own folder, which is where config() reads them.
        app.config_dir = dir / "config";
        // The Drafts folder lies in the local data folder, which is ours here.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        // The window is part of the App's state as soon as this call returns, so its address can
        // be used at once. The task that comes with it would open the window on screen; it is
        // dropped unrun, which is what keeps these tests headless.
        auto [address, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
        (void)std::move(open);
        first = address;
        // No focus message comes from a window that was never really opened, so the window last
        // focused is entered by hand. A second start goes by this value when it looks for the
        // window to raise.
        app.last_focused_window = first.window;
    }
    // Carries a task through to its end, with the messages it gives going back into the app, so a
    // test may look at the library or the disk on the very next line. A TaskProbe, in contrast,
    // shows what a task holds and leaves the messages to the test.
    test::Effects run(app::Task task) { return test::settle(app, std::move(task)); }
    test::Effects send(Message m) { return test::send(app, std::move(m)); }
    // The settings file as it lies on disk. Tests compare it with settings::render(app.settings),
    // so one check shows both that a save took place and that it holds the state now in memory.
    std::string config() { return test::read_file(dir / "config" / "config.toml"); }
    // Makes the folder with any parents it lacks, so "A/Sub" works without "A", and a folder that
    // exists already is no error. It only touches the disk: the app learns of the folder through
    // list() or a message.
    Path notebook(char const* name)
    {
        auto folder = dir / name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    // Enters a folder in the settings and reads the notebooks, without going through the folder
    // dialog, so no examples are written and the current notebook is not chosen here. It does not
    // look for an earlier entry: a second call with the same folder adds a second entry and reads
    // again.
    void list(Path const& folder)
    {
        // The name is the last part of the path: "A" for dir/A. With a separator at its end the
        // path would have an empty last part and the entry an empty name, so folders are passed
        // without one.
        app.settings.notebooks.push_back({ folder.filename().string(), folder });
        (void)run(app.load_notebooks());
    }
    // Writes a real map file whose main topic is the given text, and hands the path back so that a
    // test can write and name the file in one line. Topic and file name are chosen separately, and
    // one test makes them differ on purpose.
    Path write_map(Path const& path, char const* topic)
    {
        test::write_file(path, mindmap::serialize_map(mindmap::Map::from_main_topic(topic)));
        return path;
    }
    // Looked up on each call instead of being kept as a reference, because tests open windows and
    // tabs in between. The result is used unchecked, so the first window must still be open; the
    // test that closes it reads only the settings file afterwards.
    app::Pane& pane() { return *app.pane(first); }
};

// ---- The examples ----

TEST(Examples, TheWelcomeMapHasItsFourBoldBranchesOnTheirSides)
{
    auto map = app::files::welcome_map();
    auto const& root = map.node(map.main_topic());
    EXPECT_EQ(root.text, "Welcome to Tovra");
    // An ASSERT, because the loop below indexes the children from 0 to 3 and must not run over a
    // shorter list.
    ASSERT_EQ(root.children.size(), 4u);
    // Text, side and number of children of each branch, in the order of the root's children, since
    // the loop pairs them by index. Row 2, for example, asks for Notebooks on the left with 2
    // children. Moving a branch in the map therefore means moving its row too.
    std::vector<std::tuple<std::string, map_style::Side, std::size_t>> const expected {
        { "Mind maps", map_style::Side::Right, 5 },
        { "Notes", map_style::Side::Right, 3 },
        { "Notebooks", map_style::Side::Left, 2 },
        { "Make it yours", map_style::Side::Left, 2 },
    };
    for (std::size_t i = 0; i < 4; ++i) {
        auto const& branch = map.node(root.children[i]);
        EXPECT_EQ(branch.text, std::get<0>(expected[i]));
        EXPECT_EQ(branch.side, std::get<1>(expected[i]));
        EXPECT_TRUE(branch.bold);
        EXPECT_EQ(branch.children.size(), std::get<2>(expected[i]));
    }
    // One leaf is read as well, the first child of the first branch, so the counts above cannot be
    // met by branches with empty or swapped contents.
    EXPECT_EQ(map.node(map.node(root.children[0]).children[0]).text, "Tab adds a child");
}

TEST(Examples, EveryShortcutPlaceOfTheTourIsFilledEscapedOrLeftEmpty)
{
    // Every command's shortcut is the same awkward text, so each place shows up.
    auto note = app::files::getting_started_note([](::command::Action) { return std::string("K_[x]"); });
    // Counts by searching on from one character after the last match. The texts looked for do not
    // overlap themselves, so each place is counted once.
    auto count = [&](std::string_view needle) {
        std::size_t n = 0;
        for (auto at = note.find(needle); at != std::string::npos; at = note.find(needle, at + 1))
            ++n;
        return n;
    };
    // The number of places in the tour that take a shortcut, so a place added to or taken from the
    // note changes it. The underscore and both brackets must each have a backslash, or Markdown
    // could read them as markup.
    EXPECT_EQ(count("K\\_\\[x\\]"), 27u);
    // The escaped text has a backslash right after the K and so does not contain the raw one. A
    // count of 0 here means that no place took the shortcut without escaping it.
    EXPECT_EQ(count("K_[x]"), 0u);
    EXPECT_TRUE(note.starts_with("# Getting Started\n"));
    EXPECT_NE(note.find("> [!TIP]"), std::string::npos);
    for (auto kind : { "[!NOTE]", "[!IMPORTANT]", "[!WARNING]", "[!CAUTION]", "[[Welcome to Tovra]]" })
        EXPECT_NE(note.find(kind), std::string::npos) << kind;
    for (auto section : { "## The basics", "## Mind maps", "## Notes", "## Boards", "## Your workspace" })
        EXPECT_NE(note.find(section), std::string::npos) << section;

    // A command may have no key at all. Its place is then left empty while the sentence around it
    // stays, so the parentheses remain with nothing between them.
    auto unbound = app::files::getting_started_note([](::command::Action) { return std::string(); });
    EXPECT_NE(unbound.find("Todos view ()"), std::string::npos);
}

// ---- Adding a notebook ----

TEST_F(FilesFixture, ANewUsersFirstFolderGetsTheExamplesAndIsReadAfterThem)
{
    auto folder = dir / "Fresh" / "Notebook"; // not there yet
    // Only the parent is made. The chosen folder can hold the examples afterwards only if taking
    // the message created it.
    std::filesystem::create_directories(dir / "Fresh");
    (void)send(Message(msg::NotebookFolderChosen { folder }));
    EXPECT_TRUE(app.settings.onboarded);
    ASSERT_EQ(app.settings.notebooks.size(), 1u);
    // The entry's name is taken from the last part of the chosen path, here "Notebook" and not
    // "Fresh".
    EXPECT_EQ(app.settings.notebooks[0].name, "Notebook");
    EXPECT_EQ(app.settings.notebook, folder);
    EXPECT_EQ(test::names_in(folder), (std::vector<std::string> { "Getting Started.md", "Welcome to Tovra.tovra" }));
    // The read that followed put the example map into the blank pane and the note beside it.
    EXPECT_EQ(app::split::find_pane_showing(app, folder / "Welcome to Tovra.tovra"), first);
    // The note's pane is searched by its path, because its address is not known beforehand. It
    // stays empty if no pane shows the note, and the ASSERT below stops before the address is
    // used.
    std::optional<PaneAddress> note;
    app.for_each_pane([&](PaneAddress address, app::Pane const& p) {
        if (p.note && p.note->path == folder / "Getting Started.md")
            note = address;
    });
    ASSERT_TRUE(note);
    // Beside the map means in the same window: the two documents share it as panes, and no second
    // window is opened for the note.
    EXPECT_EQ(note->window, first.window);
    // Nothing is left waiting to be put beside another document, so the read of the second folder
    // further down has no old request to act on.
    EXPECT_FALSE(app.pending_work.split_document);
    ASSERT_TRUE(app.library);
    EXPECT_EQ(app.library->notebooks.size(), 1u);
    EXPECT_EQ(config(), settings::render(app.settings));

    // Now onboarded: a second folder is read at once and gets no examples.
    auto second = notebook("Second");
    (void)send(Message(msg::NotebookFolderChosen { second }));
    EXPECT_TRUE(test::names_in(second).empty());
    EXPECT_EQ(app.library->notebooks.size(), 2u);
    EXPECT_EQ(app.settings.notebook, second);
}

// What counts as an empty folder is decided by its visible entries. A visible file means the
// folder is somebody's own and nothing is written into it; a lone hidden entry such as .git does
// not stop the examples.
TEST_F(FilesFixture, AFolderInUseGetsNoExamplesButOneWithOnlyHiddenEntriesDoes)
{
    // One entry put into the folder beforehand, and the number of names expected in it afterwards:
    // 1 is that entry alone, 3 is the entry and the two example documents.
    struct Case {
        char const* entry;
        std::size_t names;
    };
    for (auto c : { Case { "notes.md", 1 }, Case { ".git", 3 } }) {
        // A new App for each row, because taking the first folder marks the user as onboarded, and
        // from then on no folder gets examples. With a shared App the second row would fail for
        // that reason alone.
        App fresh;
        fresh.config_dir = dir / "config";
        // A value left from before. When no examples are written it has to be cleared, or the next
        // read would act on a document that has nothing to do with this folder.
        fresh.pending_work.split_document = Path("/earlier");
        // The folder is named after the entry without its first character: "otes.md" and "git".
        // That gives each row a folder of its own, and one that is not hidden itself.
        auto folder = notebook(c.entry + 1);
        test::write_file(folder / c.entry, "x");
        (void)test::send(fresh, Message(msg::NotebookFolderChosen { folder }));
        EXPECT_EQ(test::names_in(folder).size(), c.names) << c.entry;
        // Three names stand for "the examples were written". Only then may a document be waiting
        // to be shown beside the map; this App has no window that could take it, so it is still
        // waiting here.
        EXPECT_EQ(fresh.pending_work.split_document.has_value(), c.names == 3) << c.entry;
        EXPECT_TRUE(fresh.library) << c.entry;
    }
}

TEST_F(FilesFixture, AFolderAlreadyListedIsMadeCurrentWithoutASecondEntryOrRead)
{
    auto a = notebook("A");
    auto b = notebook("B");
    app.settings.onboarded = true;
    list(a);
    list(b);
    app.settings.folded.insert(a);
    // The added empty part ends the path in a separator, so it compares unequal to the listed path
    // though it is the same folder. Recognising it therefore needs more than a plain comparison of
    // paths.
    auto effects = send(Message(msg::NotebookFolderChosen { a / "" }));
    (void)effects;
    EXPECT_EQ(app.settings.notebooks.size(), 2u);
    // The current notebook is kept in the spelling that was chosen, with the separator at its end,
    // and not in that of the list.
    EXPECT_EQ(app.settings.notebook, a / "");
    // A was folded before it was chosen again; being made current also unfolds it.
    EXPECT_TRUE(app.settings.folded.empty());
    EXPECT_TRUE(app.reads.loading.empty());
    // The list keeps the order of the reads: no new read of A put it last.
    EXPECT_EQ(app.library->notebooks.back()->folder, b);
    (void)send(Message(msg::NotebookFolderChosen { std::nullopt }));
    // An answer without a folder, as from a cancelled dialog, changes nothing.
    EXPECT_EQ(app.settings.notebook, a / "");
}

// ---- Removing a notebook ----

TEST_F(FilesFixture, RemovingANotebookDropsWhatTheSettingsKeepBelowItAndMovesTheCurrentOne)
{
    auto outer = notebook("Outer");
    // Inner is a notebook in its own right and also lies below Outer. That makes it the hard case:
    // removing Outer must leave this entry in the list.
    auto inner = notebook("Outer/Inner");
    auto other = notebook("Other");
    app.settings.onboarded = true;
    list(outer);
    list(inner);
    list(other);
    app.settings.notebook = outer;
    // What is kept for Outer is judged by path alone. Outer/x and Inner/y both lie below it, so
    // both go, although Inner stays listed; only Other/z remains. The journals on the next line
    // follow the same rule, and of those only the one in Other is left.
    app.settings.folded = { outer / "x", inner / "y", other / "z" };
    app.settings.journals = { inner / "Journal", other / "Journal" };
    // Favorites are treated differently from folded folders and journals: this one lies below
    // Outer and is still there after the removal.
    app.settings.favorites = { outer / "fav.md" };
    // The same folder written a second way is removed with it.
    app.settings.notebooks.push_back({ "again", Path(outer.string() + "//") });

    (void)send(Message(msg::RemoveNotebook { outer }));
    std::vector<Path> left;
    for (auto const& n : app.settings.notebooks)
        left.push_back(n.path);
    EXPECT_EQ(left, (std::vector<Path> { inner, other }));
    // The removed notebook was the current one, so the first of those left takes its place.
    EXPECT_EQ(app.settings.notebook, inner);
    EXPECT_EQ(app.settings.folded.size(), 1u);
    EXPECT_EQ(app.settings.journals, (std::vector<Path> { other / "Journal" }));
    EXPECT_EQ(app.settings.favorites.size(), 1u);
    ASSERT_TRUE(app.library);
    std::vector<Path> indexed;
    for (auto const& n : app.library->notebooks)
        indexed.push_back(n->folder);
    // The index loses the notebook along with the settings and keeps the others in their order.
    EXPECT_EQ(indexed, (std::vector<Path> { inner, other }));
    // Removing takes the notebook out of the app only. The folder and its files stay on disk.
    EXPECT_TRUE(std::filesystem::exists(outer));
    EXPECT_EQ(config(), settings::render(app.settings));

    (void)send(Message(msg::RemoveNotebook { inner }));
    (void)send(Message(msg::RemoveNotebook { other }));
    // Known and empty: the recent documents are still listed from it.
    ASSERT_TRUE(app.library);
    EXPECT_TRUE(app.library->notebooks.empty());
    // With the last notebook gone there is no current one either, instead of a path to a folder
    // that is no longer listed.
    EXPECT_FALSE(app.settings.notebook);
    // Having no notebook does not make the user new again, so a folder chosen next would get no
    // examples.
    EXPECT_TRUE(app.settings.onboarded);
    EXPECT_FALSE(app::split::is_window_blank(app, first.window));
}

// ---- Settings changes ----

TEST_F(FilesFixture, SettingsChangesAreSavedAndTheFileIsTheWritersTextForTheLastRecord)
{
    auto a = notebook("A");
    app.settings.onboarded = true;
    list(a);
    (void)send(Message(msg::DateFormatChanged { settings::DateFormat::DayMonthYear }));
    (void)send(Message(msg::WeekStartChanged { settings::WeekStart::Sunday }));
    // The week start is read from the dates module and not from the settings, which shows that the
    // change was passed on to it. Two different days are set in turn, so the check cannot pass
    // merely because one of them was in force already.
    EXPECT_EQ(dates::week_start(), std::chrono::Sunday);
    (void)send(Message(msg::WeekStartChanged { settings::WeekStart::Saturday }));
    EXPECT_EQ(dates::week_start(), std::chrono::Saturday);
    // The same journal folder is entered twice, spelled A/J and A//J. Removing it once has to take
    // both, which leaves only K.
    app.settings.journals = { a / "J", Path(a.string() + "//J"), dir / "K" };
    (void)send(Message(msg::RemoveJournal { a / "J" }));
    EXPECT_EQ(app.settings.journals, (std::vector<Path> { dir / "K" }));
    EXPECT_EQ(config(), settings::render(app.settings));

    // Not listed: saved all the same.
    std::filesystem::remove(dir / "config" / "config.toml");
    (void)send(Message(msg::RemoveJournal { a / "nowhere" }));
    // The file was deleted just before the message, so that it is there at all proves that it was
    // written again.
    EXPECT_EQ(config(), settings::render(app.settings));

    // The order already set saves nothing.
    std::filesystem::remove(dir / "config" / "config.toml");
    // The task is only looked at, not run: an empty one means that nothing was even begun. The
    // file deleted on the line before stays away, which the next check confirms.
    EXPECT_TRUE(test::TaskProbe(app.update(Message(msg::SortChanged { app.settings.sort }))).is_empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "config" / "config.toml"));
}

// Every road that names a dated file names it by "Name entries like": the command with
// one journal folder, the palette's folder, the folder's context menu and the quick
// note. The day's entry written earlier under another format is another file: it stays.
TEST_F(FilesFixture, EveryDatedFileIsNamedByTheChosenFormat)
{
    using ::command::Command;
    using ::command::Kind;
    using A = app::context_menu::ContextMenuAction;
    using K = app::context_menu::ContextMenuTarget::Kind;
    using app::command_palette::PaletteMessage;
    auto a = notebook("A");
    auto const journal = notebook("A/Journal");
    auto const diary = notebook("A/Diary");
    app.settings.onboarded = true;
    app.settings.notebook = a;
    list(a);
    // The palette belongs to a pane, so its messages travel inside a pane message addressed to the
    // first pane, held by a shared pointer to a constant message.
    auto palette = [&](PaletteMessage m) { (void)send(app::msg::Pane::of(first, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(std::move(m)) } })); };
    auto const today = dates::local_now().date;
    auto const iso = settings::format(today, settings::DateFormat::YearMonthDay);
    auto const dots = settings::format(today, settings::DateFormat::DayMonthYearDots);
    // The day's entry under the earlier format. Its text differs from what a new entry would hold,
    // so every road can check afterwards that it was neither reused nor overwritten.
    test::write_file(journal / (iso + ".md"), "# earlier\n");
    (void)send(Message(msg::DateFormatChanged { settings::DateFormat::DayMonthYearDots }));

    // A way to ask for the entry, with the name a failure is reported under. The loop below makes
    // the same checks after each, so a new road needs one more row and no checks of its own.
    struct Road {
        char const* name;
        std::function<void()> take;
    };
    std::vector<Road> const roads {
        { "the command, one journal folder", [&] {
             // With a single journal folder there is nothing to choose, so the command makes the
             // entry straight away.
             app.settings.journals = { journal };
             (void)run(app::command::run(app, first, Command::of(Kind::NewJournalEntry)));
         } },
        { "the palette's folder", [&] {
             // With two journal folders the command lets the palette ask which one is meant. Diary
             // is listed first on purpose: submitting the first row without heeding the query
             // would put the entry there, and the check for the file in Journal would fail.
             app.settings.journals = { diary, journal };
             (void)run(app::command::run(app, first, Command::of(Kind::NewJournalEntry)));
             palette(PaletteMessage::query("Journal"));
             palette(PaletteMessage::of(PaletteMessage::Tag::Submit));
         } },
        { "the folder's context menu", [&] {
             // The menu is opened on the folder first, because the message that follows names only
             // the action. The folder it acts on is the one the open menu was made for.
             app::context_menu::ContextMenuTarget target;
             target.kind = K::Folder;
             target.path = journal;
             (void)app::context_menu::open(app, first, std::move(target));
             (void)send(Message(msg::MenuActionChosen { A::NewJournalEntry }));
         } },
    };
    for (auto const& road : roads) {
        // Each road makes the entry anew, so a road that did nothing fails.
        std::filesystem::remove(journal / (dots + ".md"));
        road.take();
        EXPECT_TRUE(std::filesystem::exists(journal / (dots + ".md"))) << road.name;
        ASSERT_TRUE(pane().note) << road.name;
        EXPECT_EQ(pane().note->path, journal / (dots + ".md")) << road.name;
        EXPECT_EQ(test::read_file(journal / (iso + ".md")), "# earlier\n") << road.name;
    }
    // Counted before the command, since a quick note opens a window of its own and the roads above
    // may have changed the number.
    auto const windows = app.windows.size();
    (void)run(app::command::run(app, first, Command::of(Kind::QuickNote)));
    ASSERT_EQ(app.windows.size(), windows + 1);
    // The last entry of app.windows is taken as the new window, and the pane focused in it as the
    // one that holds the quick note.
    auto const quick = app.focused_pane(app.windows.rbegin()->first);
    ASSERT_TRUE(quick && app.pane(*quick)->note);
    // Only the start of the name is compared: the date in the chosen format and a space. What
    // follows it is left open here.
    EXPECT_TRUE(app.pane(*quick)->note->path.filename().string().starts_with(dots + " ")) << app.pane(*quick)->note->path;
}

// Two saves are started before either has written. The file must end up with the later state even
// when the later job is the first to run, so the order is fixed when a save starts and not when
// its job gets a thread.
TEST_F(FilesFixture, OfOverlappingSettingsSavesTheLastStartedLands)
{
    app.settings.journal_template = "first";
    // Calling save_settings fixes both the place in the order and the settings to be written. The
    // template is changed only after this call, so the two saves carry different texts, "first"
    // and "second".
    test::TaskProbe earlier(app.save_settings());
    app.settings.journal_template = "second";
    test::TaskProbe later(app.save_settings());
    // Both saves hold their turns from the moment they started, so a write of the file
    // begun now waits for them; and the later save's job, however soon the pool runs
    // it, waits for the earlier one.
    auto next = storage::take_write_turn(dir / "config" / "config.toml");
    EXPECT_FALSE(next.is_current());
    // The turn was taken only to see that it has to wait. It is given back at once so that it
    // holds up no other write of the file.
    next.release();
    // The later job waits until the earlier one is done, so it needs a thread of its own. Run on
    // this thread before the earlier one, it would wait for a job that nobody has started, and the
    // test would never end.
    std::thread runs_later([&] { (void)later.messages(); });
    (void)earlier.messages();
    // Joined before the file is read, since the later write may still be under way when the
    // earlier call returns. The thread also has to be joined before its object is destroyed, or
    // the program would be terminated.
    runs_later.join();
    EXPECT_EQ(config(), settings::render(app.settings));
}

// Typing changes the setting in memory at once and only marks it as unsaved. The file is written
// later, by the autosave or when the last window closes, so a keystroke does not cost a write.
TEST_F(FilesFixture, TheJournalTemplateIsTakenOnEveryEditAndSavedByTheAutosave)
{
    auto act = [&](kit::core::editor::Action action) {
        (void)send(Message(msg::JournalTemplateEdited { std::make_shared<kit::core::editor::Action const>(action) }));
    };
    act(kit::core::editor::Action::insert("H"));
    act(kit::core::editor::Action::insert("i"));
    EXPECT_EQ(app.settings.journal_template, "Hi");
    EXPECT_TRUE(app.settings_dirty);
    // Nothing is on disk yet, although the setting already reads "Hi": the mark is all that asks
    // for the save.
    EXPECT_FALSE(std::filesystem::exists(dir / "config" / "config.toml"));
    // Cleared by hand, as if a save had taken place, so that the checks below can tell whether the
    // next action sets it again.
    app.settings_dirty = false;
    // A move of the cursor is an editor action as well, but it changes no text and so must not
    // mark the settings. It also puts the cursor between H and i, which is why the "!" typed next
    // makes "H!i" and not "Hi!".
    act(kit::core::editor::Action::move(kit::core::editor::Motion::Left));
    EXPECT_FALSE(app.settings_dirty);
    EXPECT_EQ(app.settings.journal_template, "Hi");
    // An edit the autosave has not reached yet is written when the last window closes.
    act(kit::core::editor::Action::insert("!"));
    (void)send(Message(msg::WindowClosed { first.window }));
    EXPECT_NE(config().find("H!i"), std::string::npos);
}

// The order applies to the files only; folders stand before them whatever it is. Two files and a
// folder with times set by hand make each order give a different list.
TEST_F(FilesFixture, FoldersComeFirstAndFilesFollowTheChosenOrder)
{
    auto a = notebook("A");
    notebook("A/Notes");
    test::write_file(a / "A.md", "a");
    test::write_file(a / "b.md", "b");
    auto const now = std::filesystem::file_time_type::clock::now();
    // Times are written explicitly, because files made one after the other may get times too close
    // to tell apart. b.md is the newest, A.md a day older, and the folder two days older: by time
    // alone Notes would come last, yet it is expected first.
    std::filesystem::last_write_time(a / "b.md", now);
    std::filesystem::last_write_time(a / "A.md", now - std::chrono::hours(24));
    std::filesystem::last_write_time(a / "Notes", now - std::chrono::hours(48));
    app.settings.onboarded = true;
    list(a);
    // Gives the names as the tree lists them now. It looks the notebook up on each call, because a
    // change of order puts a new record into the library and a reference kept from before would
    // show the old one.
    auto names = [&] {
        std::vector<std::string> out;
        for (auto const& entry : app.library->notebooks.front()->tree)
            out.push_back(entry.file() ? entry.file()->path.filename().string() : entry.folder()->name);
        return out;
    };
    // No order has been chosen so far, so this is the default: the file changed last comes first.
    EXPECT_EQ(names(), (std::vector<std::string> { "Notes", "b.md", "A.md" }));
    // A copy of the shared pointer, which keeps the old record alive while the library moves on to
    // a new one.
    auto held = app.library->notebooks.front();
    (void)send(Message(msg::SortChanged { SortOrder::Name }));
    EXPECT_EQ(names(), (std::vector<std::string> { "Notes", "A.md", "b.md" }));
    // A holder of the old record still sees it as it was.
    EXPECT_EQ(held->tree[1].file()->path.filename(), "b.md");
    EXPECT_EQ(config(), settings::render(app.settings));
    // A read begun before the order changed (its job sorts by the order then) is merged
    // in the order chosen since.
    auto reading = app.load_notebook(a);
    (void)send(Message(msg::SortChanged { SortOrder::Modified }));
    (void)run(std::move(reading));
    EXPECT_EQ(names(), (std::vector<std::string> { "Notes", "b.md", "A.md" }));
    // The record also notes the order it was sorted by, which must agree with the order now set
    // and not with the one the read began under.
    EXPECT_EQ(app.library->notebooks.front()->sort_order, static_cast<std::uint8_t>(SortOrder::Modified));
}

// ---- Window messages ----

TEST_F(FilesFixture, ASecondStartRaisesTheWindowLastFocusedOrOpensOne)
{
    // The second window takes the focus after the first and then loses it again. At that point no
    // window has the focus, but the second is still the one focused last, and that is what a
    // second start has to go by.
    auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)std::move(open);
    (void)send(Message(msg::WindowFocused { first.window }));
    (void)send(Message(msg::WindowFocused { second.window }));
    (void)send(Message(msg::WindowUnfocused { second.window }));
    EXPECT_FALSE(app.focused_window);
    EXPECT_EQ(app.last_focused_window, second.window);
    // The window focused last is raised though none has the focus, not the first one.
    test::TaskProbe raise(app.update(Message(msg::ActivateRequested {})));
    // The tasks are collected and not run, so the test can see which window is to be raised.
    // Exactly one is expected, and no opening beside it.
    auto const raised = raise.all<kit::core::task::window::RestoreAndRaise>();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised.front()->id, second.window);
    EXPECT_EQ(raise.count<kit::core::task::window::Open>(), 0u);
    EXPECT_EQ(app.windows.size(), 2u);

    (void)send(Message(msg::WindowResized { kit::core::WindowId { 999 }, 10, 10 }));
    // A size reported for a window the app does not know, such as one already closed, must be
    // ignored and must not create an entry for it.
    EXPECT_EQ(app.windows.size(), 2u);

    // An App without any window has nothing to raise, so the same message has to open one.
    App none;
    test::TaskProbe opens(none.update(Message(msg::ActivateRequested {})));
    EXPECT_EQ(opens.count<kit::core::task::window::Open>(), 1u);
    EXPECT_EQ(opens.count<kit::core::task::window::RestoreAndRaise>(), 0u);
    EXPECT_EQ(none.windows.size(), 1u);
}

// A map shown in a window that may be minimised is reached from another window: every
// road to it brings that window forward restored, and a new tab asked for it goes.
TEST_F(FilesFixture, EveryRoadToAMapInAnotherWindowRestoresThatWindow)
{
    using ::command::Command;
    using ::command::Kind;
    using app::command_palette::PaletteMessage;
    using app::sidebar::SidebarMessage;
    auto a = notebook("A");
    auto const gamma = write_map(a / "Gamma.tovra", "Gamma");
    app.settings.onboarded = true;
    list(a);
    auto [other, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)std::move(open);
    (void)run(app.open_path(other, gamma));
    ASSERT_EQ(app.title(other.window), "Gamma");
    // Takes the pane as an argument, because the chooser of a new tab belongs to that tab's pane
    // and not to the first one.
    auto palette = [&](PaneAddress at, PaletteMessage m) {
        return send(app::msg::Pane::of(at, { app::PaneEvent::Palette { std::make_shared<PaletteMessage const>(std::move(m)) } }));
    };
    auto sidebar_open = [&] {
        return send(app::msg::Pane::of(first, { app::PaneEvent::Sidebar { std::make_shared<SidebarMessage const>(SidebarMessage { SidebarMessage::Open { app::sidebar::share_path(gamma) } }) } }));
    };
    struct Road {
        char const* name;
        std::function<test::Effects()> take;
    };
    std::vector<Road> const roads {
        { "its sidebar row", sidebar_open },
        { "its sidebar row with Ctrl", [&] {
             // Held down, Ctrl asks for a new tab. A map already shown elsewhere is still reached
             // by raising its window, and no tab is added. The modifier is put back to 0 right
             // after, or the later roads would run with it as well.
             app.modifiers = keymap::modifier::CTRL;
             auto effects = sidebar_open();
             app.modifiers = 0;
             return effects;
         } },
        { "Ctrl+P, gamma", [&] {
             (void)run(app::command::run(app, first, Command::of(Kind::CommandPalette)));
             (void)palette(first, PaletteMessage::query("gamma"));
             return palette(first, PaletteMessage::of(PaletteMessage::Tag::Submit));
         } },
        { "a new tab's chooser", [&] {
             (void)run(app::command::run(app, first, Command::of(Kind::NewTab)));
             // Read after the command, when the new tab's pane is the focused one. The first
             // pane's address would send the query to the tab left behind.
             auto const tab = *app.focused_pane(first.window);
             (void)palette(tab, PaletteMessage::query("gamma"));
             return palette(tab, PaletteMessage::of(PaletteMessage::Tag::Submit));
         } },
        { "a second start", [&] { return send(Message(msg::OpenRequested { gamma.string() })); } },
    };
    for (auto const& road : roads) {
        // Each road ends with the other window raised. The first is made the last focused again,
        // so that every road begins from the same state and has to raise the other one itself.
        app.last_focused_window = first.window;
        auto const effects = road.take();
        // Counted and not just looked for: the window is to be raised once, not by two steps of
        // the same road.
        EXPECT_EQ(std::ranges::count(effects.raised, other.window), 1) << road.name;
        EXPECT_EQ(app.window(first.window)->tabs.size(), 1u) << road.name << ": no tab is left for it here";
        EXPECT_EQ(app.title(other.window), "Gamma") << road.name;
    }
}

// ---- Files from outside ----

TEST(ImportFormats, TheDialogsAndDropsTellOutlinesFromDocuments)
{
    using import_::ImportFormat;
    struct Case {
        char const* name;
        std::optional<ImportFormat> format;
    };
    // Endings are compared without regard to case, so Plan.OPML and x.XMind are recognised. A name
    // that is only ".md" has no extension, because the standard library takes a leading dot as
    // part of the name. The app's own map files and names without an ending are no imports either.
    for (auto c : {
             Case { "Plan.OPML", ImportFormat::Opml },
             Case { "mind.mm", ImportFormat::FreeMind },
             Case { "x.XMind", ImportFormat::XMind },
             Case { "Notes.MARKDOWN", ImportFormat::Markdown },
             Case { "Notes.MD", ImportFormat::Markdown },
             Case { ".md", std::nullopt },
             Case { "map.tovra", std::nullopt },
             Case { "README", std::nullopt },
         })
        EXPECT_EQ(app::files::import_format_for_path(c.name), c.format) << c.name;
}

// The same note is asked for twice, the second time by a detour.
// docs/other/../../NB/Projects/../Alpha.md comes back to NB/Alpha.md, so the app has to treat both
// as one file: one recent entry and one spelling everywhere.
TEST_F(FilesFixture, APathHandedOverWithDotsIsOpenedAndRememberedInItsNormalForm)
{
    auto nb = notebook("NB");
    notebook("NB/Projects");
    // The folders the detour passes through have to exist, since the system resolves each step of
    // such a path on disk.
    notebook("docs/other");
    test::write_file(nb / "Alpha.md", "# Alpha\n");
    app.settings.onboarded = true;
    list(nb);
    (void)send(Message(msg::OpenRequested { (nb / "Alpha.md").string() }));
    (void)send(Message(msg::OpenRequested { (dir / "docs" / "other" / ".." / ".." / "NB" / "Projects" / ".." / "Alpha.md").string() }));
    ASSERT_EQ(app.settings.recent.size(), 1u);
    // Compared as text and not as paths, because two paths can compare equal while spelled
    // differently, for example with a doubled separator.
    EXPECT_EQ(app.settings.recent.front().path.string(), (nb / "Alpha.md").string());
    app.for_each_pane([&](app::PaneAddress, app::Pane const& pane) {
        if (pane.note) {
            EXPECT_EQ(pane.note->path.string(), (nb / "Alpha.md").string());
        }
    });
}

// A later start's file that does not open opens no window, whatever kind it is: the
// window in front says why, with the title the first start would show; a map, a note
// or an outline that reads gets a window.
TEST_F(FilesFixture, ALaterStartsFileThatDoesNotOpenOpensNoWindowAndSaysWhy)
{
    app.settings.onboarded = true;
    test::write_file(dir / "Shown.md", "# Shown\n");
    (void)run(app.open_path(first, dir / "Shown.md"));
    ASSERT_TRUE(app.pane(first)->note) << "the window in front is no start window";
    test::write_file(dir / "readme.txt", "plain words\n");
    test::write_file(dir / "broken.tovra", "not a map");
    // The three files that do open have real contents of their kind; the ones around them have an
    // ending that promises more than the contents hold.
    test::write_file(dir / "Good.tovra", mindmap::serialize_map(mindmap::Map::from_main_topic("Good")));
    test::write_file(dir / "bad3.opml", "not xml at all");
    // A well-formed archive that still has nothing to show: the first root topic has no title and
    // the second only a blank. This one fails for its contents, not because it could not be
    // unpacked.
    test::write_file(dir / "AllBlank.xmind", test::make_zip({ { "content.json", R"([{"rootTopic":{}},{"rootTopic":{"title":" "}}])" } }));
    // The byte E9 followed by a line break is not valid UTF-8, so the note exists and still cannot
    // be read as text.
    test::write_file(dir / "Unreadable.md", "# Caf\xe9\n");
    test::write_file(dir / "Trip.opml", OPML);
    test::write_file(dir / "Fine.md", "# Fine\n");
    // The file handed over, the dialogs expected for it, and the number of windows open
    // afterwards. That number is a running total, not what this file adds.
    struct Case {
        char const* file;
        std::size_t dialogs;
        std::size_t windows;
    };
    // The rows run on one App and build on each other. Those that fail come first and must leave
    // the single window alone; then each good file adds one, giving 2, 3 and 4. A row put in
    // between has to fit that count. The files called nope are never written.
    for (auto const& c : { Case { "nope.md", 1, 1 }, Case { "nope.tovra", 1, 1 }, Case { "readme.txt", 1, 1 }, Case { "broken.tovra", 1, 1 },
             Case { "bad3.opml", 1, 1 }, Case { "AllBlank.xmind", 1, 1 }, Case { "nope.opml", 1, 1 }, Case { "Unreadable.md", 1, 1 },
             Case { "Good.tovra", 0, 2 }, Case { "Trip.opml", 0, 3 }, Case { "Fine.md", 0, 4 } }) {
        SCOPED_TRACE(c.file);
        auto const effects = send(Message(msg::OpenRequested { (dir / c.file).string() }));
        EXPECT_EQ(effects.dialogs, c.dialogs);
        EXPECT_EQ(app.windows.size(), c.windows);
    }
    // None of the files went into the window in front: it still shows the note it was given at the
    // start.
    EXPECT_EQ(app.title(first.window), "Shown");
}

// An outline is turned into a map file of the app's own, and that file is what the pane, the
// recent list and the notebook then refer to. The dropped file only supplies the contents.
TEST_F(FilesFixture, ADroppedOutlineIsImportedIntoTheNotebookAndShownInTheBlankPane)
{
    auto a = notebook("A");
    app.settings.onboarded = true;
    list(a);
    test::write_file(dir / "Trip.OPML", OPML);
    (void)send(Message(msg::FileDropped { first.window, dir / "Trip.OPML" }));
    ASSERT_TRUE(pane().map.path);
    // The map is saved in the notebook and not beside the dropped file, which lies one folder
    // above it.
    EXPECT_EQ(*pane().map.path, a / "Trip.tovra");
    EXPECT_TRUE(std::filesystem::exists(a / "Trip.tovra"));
    EXPECT_EQ(pane().map.map.node(pane().map.map.main_topic()).children.size(), 2u);
    EXPECT_EQ(app.settings.recent.front().path, a / "Trip.tovra");
    // The tree holds the new file only if the notebook was brought up to date after the import,
    // and not merely the file written.
    EXPECT_NE(app::sidebar::find_tree_entry(a / "Trip.tovra", app.library->notebooks.back()->tree), nullptr);

    // The pane now holds a saved map: the next import opens a window of its own.
    test::write_file(dir / "More.opml", OPML);
    (void)send(Message(msg::ImportPaths { dir / "More.opml", first }));
    EXPECT_EQ(app.windows.size(), 2u);
    // The second import must not take over the pane it was asked from, because that pane holds a
    // saved map.
    EXPECT_EQ(*pane().map.path, a / "Trip.tovra");

    // Something that is no outline reaches a dialog, not a map.
    test::write_file(dir / "Bad.opml", "<opml");
    auto effects = send(Message(msg::ImportPaths { dir / "Bad.opml", first }));
    EXPECT_EQ(effects.dialogs, 1u);
    EXPECT_EQ(app.windows.size(), 2u);
}

// A file dropped on a note, a map or a start page: a map or a note (a board too) opens
// in that pane, an image goes into a note, and what cannot be opened there is refused
// with a word, never taken in silence.
TEST_F(FilesFixture, ADroppedMapOrNoteOpensWhereItWasDroppedAndTheRestIsRefused)
{
    app.settings.onboarded = true;
    auto const here = write_map(dir / "Here.tovra", "Here");
    test::write_file(dir / "Here.md", "# Here\n\ntext\n");
    auto const other = write_map(dir / "Other.tovra", "Other");
    test::write_file(dir / "Outside.md", "# Outside\n");
    test::write_file(dir / "Board.md", "---\nview: board\n---\n\n# Board\n\n## To do\n\n- Card\n");
    // These bytes are no real picture, and the drop is attached all the same, so the table needs
    // no image data.
    test::write_file(dir / "picture.png", "png");
    test::write_file(dir / "readme.txt", "text\n");
    enum class Opens { Map, Note, Attached, Refused };
    // What the pane shows beforehand, what is dropped on it, and the outcome. An empty pane name
    // stands for the start page.
    struct Case {
        char const* pane;
        char const* dropped;
        Opens opens;
    };
    // The same file can end differently depending on the pane: a picture goes into a note but is
    // refused by a map. Documents of the app open on every kind of pane, and a missing file is
    // refused like one of an unknown kind.
    std::vector<Case> const cases {
        { "Here.md", "Outside.md", Opens::Note },
        { "Here.md", "Other.tovra", Opens::Map },
        { "Here.md", "Board.md", Opens::Note },
        { "Here.md", "picture.png", Opens::Attached },
        { "Here.md", "readme.txt", Opens::Refused },
        { "Here.md", "missing.md", Opens::Refused },
        { "Here.tovra", "Outside.md", Opens::Note },
        { "Here.tovra", "Other.tovra", Opens::Map },
        { "Here.tovra", "picture.png", Opens::Refused },
        { "Here.tovra", "readme.txt", Opens::Refused },
        { "", "Outside.md", Opens::Note },
        { "", "Other.tovra", Opens::Map },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(*c.pane ? c.pane : "the start page") + " takes " + c.dropped);
        // Put back to a start page before each row, so that the result of the row before cannot be
        // mistaken for that of this one.
        pane() = app::Pane::new_start({});
        if (*c.pane)
            (void)run(app.open_path(first, dir / c.pane));
        auto const effects = send(Message(msg::FileDropped { first.window, dir / c.dropped }));
        EXPECT_EQ(effects.dialogs, c.opens == Opens::Refused ? 1u : 0u);
        EXPECT_EQ(app.windows.size(), 1u) << "it opens in the window it was dropped on";
        switch (c.opens) {
        case Opens::Map:
            EXPECT_FALSE(pane().note);
            EXPECT_EQ(pane().map.path, other);
            break;
        // A board is expected here as well, since it is a note file whose front matter asks for
        // the board view.
        case Opens::Note:
            ASSERT_TRUE(pane().note);
            EXPECT_EQ(pane().note->path, dir / c.dropped);
            break;
        case Opens::Attached:
            ASSERT_TRUE(pane().note);
            EXPECT_EQ(pane().note->path, dir / "Here.md");
            // Only the picture's name is looked for in the text, not the exact link, so the way
            // the attachment is written may change without touching this test.
            EXPECT_NE(pane().note->current_text().find("picture"), std::string::npos) << pane().note->current_text();
            break;
        case Opens::Refused:
            // A refusal is only asked of panes that hold a document, never of the start page. A
            // pane that does not hold the note must therefore still show Here.tovra.
            if (std::string_view(c.pane).ends_with(".md"))
                EXPECT_EQ(pane().note->path, dir / c.pane) << "the pane keeps its note";
            else
                EXPECT_EQ(pane().map.path, here) << "the pane keeps its map";
            break;
        }
    }
}

// One message serves whatever the dialog hands back, and the ending decides the way on: a map, a
// note or an import. A file without a pane goes to a place the app picks, which in this test is
// the first pane.
TEST_F(FilesFixture, TheOpenDialogLoadsMapsNotesAndOutlines)
{
    auto plan = write_map(dir / "Plan.tovra", "Plan");
    (void)send(Message(msg::OpenPaths { plan, std::nullopt }));
    ASSERT_TRUE(pane().map.path);
    EXPECT_EQ(*pane().map.path, plan);
    // Already shown: its pane is focused, nothing new opens.
    (void)send(Message(msg::OpenPaths { plan, std::nullopt }));
    EXPECT_EQ(app.windows.size(), 1u);

    test::write_file(dir / "Note.md", "# Note\n");
    (void)send(Message(msg::OpenPaths { dir / "Note.md", first }));
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path, dir / "Note.md");

    // "md" is compared exactly: Notes.MD is read as a map and fails visibly.
    test::write_file(dir / "Notes.MD", "# Notes\n");
    auto effects = send(Message(msg::OpenPaths { dir / "Notes.MD", first }));
    EXPECT_EQ(effects.dialogs, 1u);
    EXPECT_TRUE(test::TaskProbe(app.update(Message(msg::OpenPaths { std::nullopt, first }))).is_empty());

    // The dialog offers every file its answer opens: outlines become imports.
    auto const& offered = app::command::OPEN_EXTENSIONS;
    // Looks the endings up one by one in place of comparing the whole list, so the dialog may
    // offer more than these.
    for (std::string_view extension : { "tovra", "md", "opml", "mm", "xmind" })
        EXPECT_NE(std::ranges::find(offered, extension), offered.end()) << extension;
}

// Drafts are opened like any other map but are left out of the recent documents, which are judged
// by where the file lies.
TEST_F(FilesFixture, ADraftNeverEntersTheRecentList)
{
    // The fixture has pointed the data folder at its own, so the drafts lie below the temporary
    // folder and the optional has a value here.
    auto drafts = *library::drafts_folder();
    std::filesystem::create_directories(drafts);
    auto draft = write_map(drafts / "Draft.tovra", "Draft");
    (void)send(Message(msg::OpenPaths { draft, std::nullopt }));
    EXPECT_EQ(*pane().map.path, draft);
    EXPECT_TRUE(app.settings.recent.empty());
}

// With no notebook the recent documents are still the user's way back: the start
// page's chooser, the sidebar's Recent and Ctrl+P list them. A row per road.
TEST_F(FilesFixture, WithNoNotebookTheRecentDocumentsAreListedEverywhere)
{
    app.settings.onboarded = true;
    auto const seed = dir / "loose" / "Seed.md";
    auto const kept = dir / "outside" / "Kept.md";
    // Two folders that are no notebooks, each with one note, so that neither can be found by way
    // of the library.
    for (auto const& [path, text] : { std::pair { seed, "# Seed\n" }, std::pair { kept, "# Kept\n" } }) {
        std::filesystem::create_directories(path.parent_path());
        test::write_file(path, text);
    }
    (void)run(app.load_notebooks());
    for (auto const& path : { seed, kept })
        (void)send(Message(msg::OpenPaths { path, first }));
    ASSERT_EQ(app.settings.recent.size(), 2u);
    // The Recent rows are a stored copy that this call brings up to date. Nothing is drawn in this
    // test, so it is called by hand before a road reads them.
    app::dispatch::refresh_sidebar(app, std::chrono::steady_clock::now());
    // Keeps only the entries that open a document, because choosers list commands as well. Sorting
    // makes the roads comparable: they may show the same documents in different orders.
    auto titles = [](app::command_palette::PaletteEntries const& entries) {
        std::vector<std::string> out;
        for (auto const& entry : entries)
            if (std::holds_alternative<app::command_palette::OpenDocument>(entry.action))
                out.push_back(entry.title);
        std::ranges::sort(out);
        return out;
    };
    struct Road {
        char const* name;
        std::function<std::vector<std::string>()> listed;
    };
    std::vector<Road> const roads {
        { "the start page's chooser", [&] { return titles(app::start_chooser(app).entries); } },
        { "the sidebar's Recent", [&] {
             std::vector<std::string> out;
             for (auto const& row : app.shared_sidebar.recent.rows)
                 out.push_back(row.title);
             std::ranges::sort(out);
             return out;
         } },
        { "Ctrl+P", [&] {
             (void)run(app::command_palette::toggle_commands(app, first.window));
             // The palette may be missing if the toggle did not open it. The road then gives an
             // empty list, which fails the comparison with its name and does not end the test run.
             auto const* palette = app.window(first.window)->palette ? &*app.window(first.window)->palette : nullptr;
             return palette ? titles(palette->entries) : std::vector<std::string> {};
         } },
    };
    for (auto const& road : roads)
        EXPECT_EQ(road.listed(), (std::vector<std::string> { "Kept", "Seed" })) << road.name;
}

// ---- New notes and boards, moves and the Recycle Bin ----

TEST_F(FilesFixture, NewNotesAndBoardsGoToTheChosenFolderTheNotebookOrDrafts)
{
    // Read while the fixture's data folder is still in force; the end of this test takes that
    // away.
    auto drafts = *library::drafts_folder();
    (void)run(app::files::new_note(app, first, std::nullopt));
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path, drafts / "Untitled.md");

    auto a = notebook("A");
    app.settings.onboarded = true;
    list(a);
    app.settings.notebook = a;
    // This is still about the draft made at the top. Listing the notebook in between must not
    // bring up a name field for it.
    EXPECT_FALSE(app.window(first.window)->sidebar.rename) << "a draft is not offered for renaming";
    (void)run(app::files::new_board(app, first, std::nullopt));
    EXPECT_EQ(pane().note->path, a / "Untitled Board.md");
    auto const& rename = app.window(first.window)->sidebar.rename;
    ASSERT_TRUE(rename) << "a new file in a notebook is";
    EXPECT_EQ(rename->path, a / "Untitled Board.md");
    // Its name field waits for a click: the notebook's read that lists the file leaves
    // the keys with the new document.
    std::vector<Message> read = test::TaskProbe(app.load_notebook(a)).messages();
    ASSERT_EQ(read.size(), 1u);
    test::TaskProbe shown(app.update(std::move(read[0])));
    ASSERT_TRUE(rename->field);
    EXPECT_FALSE(shown.focuses(*rename->field));
    // Another file moving leaves the offer as it was; the new file saved under another
    // name is offered under that name, so a click on it renames nothing back.
    (void)app.follow_moved_path(a / "Other.md", a / "Else.md");
    EXPECT_EQ(rename->text, "Untitled Board");
    // The file is renamed on disk first and the app told afterwards, in the order a finished save
    // would report it.
    std::filesystem::rename(a / "Untitled Board.md", a / "Plan.md");
    (void)app.follow_moved_path(a / "Untitled Board.md", a / "Plan.md");
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->path, a / "Plan.md");
    EXPECT_EQ(rename->text, "Plan") << "the name offered was the old one";
    EXPECT_EQ(run(app::files::rename_document(app, first.window)).dialogs, 0u);
    EXPECT_TRUE(std::filesystem::exists(a / "Plan.md")) << "a click away renames nothing";
    // This folder is no notebook and not the current one. Given explicitly, it still goes before
    // both the notebook and the drafts.
    auto chosen = notebook("Chosen");
    (void)run(app::files::new_note(app, first, chosen));
    EXPECT_EQ(pane().note->path, chosen / "Untitled.md");

    // The drafts folder is found through these two variables, so both have to be gone for it to
    // have no place. The first need not be put back, as the fixture sets it for each of its tests;
    // HOME is restored at the end for the tests that follow.
    unsetenv("XDG_DATA_HOME");
    auto home = std::getenv("HOME");
    unsetenv("HOME");
    App nowhere;
    auto [address, open] = nowhere.open_window(app::Pane::new_start({}), app::WindowPlacement::Centred);
    (void)std::move(open);
    // With no folder for a draft either, each says why nothing was made.
    EXPECT_EQ(test::TaskProbe(app::files::new_note(nowhere, address, std::nullopt)).count<kit::core::task::MainThread>(), 1u);
    EXPECT_EQ(test::TaskProbe(app::files::new_board(nowhere, address, std::nullopt)).count<kit::core::task::MainThread>(), 1u);
    if (home)
        setenv("HOME", home, 1);
}

// With no notebook a new note or board is a draft in the data folder: when that folder
// is full, every road that asks for one says so, naming the folder, and leaves the keys
// where they were; none opens a note that is not there.
TEST_F(FilesFixture, ADraftThatCannotBeWrittenIsSaidOnEveryRoad)
{
    using ::command::Command;
    using ::command::Kind;
    using app::sidebar::SidebarMessage;
    app.settings.onboarded = true;
    auto const data = dir / "data";
    // The folder has to exist before a small disk can be put in its place.
    std::filesystem::create_directories(data);
    // Where no such disk can be set up the test is skipped, as it could not tell a write that was
    // refused from one that was never tried.
    if (!test::make_full_disk(data))
        GTEST_SKIP() << "no small disk can be mounted here";
    struct Road {
        char const* name;
        std::function<test::Effects()> ask;
    };
    auto side = [&](SidebarMessage m) { return run(app::dispatch::update_window_sidebar(app, first, std::move(m))); };
    std::vector<Road> const roads {
        { "New Note from the palette, the start page or a key", [&] { return send(Message(msg::Command { Command::of(Kind::NewNote) })); } },
        { "New Board from the palette, the start page or a key", [&] { return send(Message(msg::Command { Command::of(Kind::NewBoard) })); } },
        { "the sidebar's New menu, Note", [&] {
             (void)side(SidebarMessage { SidebarMessage::ToggleNewMenu {} });
             // The kinds in the New menu are numbered: 1 asks for a note here, and the test of a
             // new mind map below sends 0.
             return side(SidebarMessage { SidebarMessage::NewDocument { 1 } });
         } },
        { "the sidebar's New menu, Board", [&] {
             (void)side(SidebarMessage { SidebarMessage::ToggleNewMenu {} });
             return side(SidebarMessage { SidebarMessage::NewBoard {} });
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        auto const effects = road.ask();
        EXPECT_EQ(effects.dialogs, 1u) << "Could not create the note";
        EXPECT_FALSE(pane().note) << "no note opens";
        // The request must not stay pending after the failure, or a later step could still take it
        // up.
        EXPECT_FALSE(app.pending_work.new_note);
    }
    // Taken away again while the test's folder still exists. The loop uses only EXPECT, so a road
    // that fails does not leave the test early and skip this line.
    test::remove_full_disk(data);
}

TEST_F(FilesFixture, CommandsAndAFoldersMenuMakeNotesBoardsAndJournalEntriesAndRecycle)
{
    using ::command::Command;
    using ::command::Kind;
    using A = app::context_menu::ContextMenuAction;
    auto a = notebook("A");
    auto sub = notebook("A/Sub");
    app.settings.onboarded = true;
    list(a);
    app.settings.notebook = a;
    (void)run(app::command::run(app, first, Command::of(Kind::NewNote)));
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path, a / "Untitled.md");
    (void)run(app::command::run(app, first, Command::of(Kind::NewBoard)));
    EXPECT_EQ(pane().note->path, a / "Untitled Board.md");

    // Does what a right click and a choice do: opens the menu on an entry, then sends the action.
    // The message holds no path, so the entry comes from the open menu, and opening it must come
    // first.
    auto choose = [&](app::context_menu::ContextMenuTarget::Kind kind, Path path, A action) {
        app::context_menu::ContextMenuTarget target;
        target.kind = kind;
        target.path = std::move(path);
        (void)app::context_menu::open(app, first, std::move(target));
        return send(Message(msg::MenuActionChosen { action }));
    };
    using K = app::context_menu::ContextMenuTarget::Kind;
    struct Case {
        A action;
        char const* name; // of the file the pane shows then; empty: a journal entry
    };
    // The folder's menu puts the file into that folder, though A is the current notebook and
    // already has files of the same names. So the new ones are not numbered: names only have to be
    // free within their own folder.
    for (auto c : { Case { A::NewMarkdownNote, "Untitled.md" }, Case { A::NewBoard, "Untitled Board.md" }, Case { A::NewJournalEntry, "" } }) {
        (void)choose(K::Folder, sub, c.action);
        ASSERT_TRUE(pane().note) << c.name;
        EXPECT_EQ(pane().note->path.parent_path(), sub) << c.name;
        // A journal entry is named by the day, so for it only the folder and the file's existence
        // are checked.
        if (*c.name) {
            EXPECT_EQ(pane().note->path.filename(), c.name);
        }
        EXPECT_TRUE(std::filesystem::exists(pane().note->path)) << c.name;
    }
    // A new folder is listed, folded folders above it open, and its name is edited.
    app.settings.folded.insert(a);
    (void)choose(K::Folder, sub, A::NewFolder);
    EXPECT_TRUE(std::filesystem::is_directory(sub / "New Folder"));
    EXPECT_FALSE(app.settings.folded.contains(a));
    auto const& rename = app.window(first.window)->sidebar.rename;
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->path, sub / "New Folder");
    EXPECT_EQ(rename->text, "New Folder");
    EXPECT_TRUE(rename->shown) << "the read that lists the folder focuses its field";

    // A file goes to the Recycle Bin; a notebook never does.
    (void)choose(K::File, sub / "Untitled.md", A::MoveToRecycleBin);
    EXPECT_FALSE(std::filesystem::exists(sub / "Untitled.md"));
    (void)choose(K::Notebook, a, A::MoveToRecycleBin);
    EXPECT_TRUE(std::filesystem::exists(a));
}

// An entry whose documents have unsaved changes goes to the Recycle Bin only after the
// user said so: Cancel leaves file and edits as they were; the answer to go on puts the
// edits into the file first, so restoring it brings them back. A row per road: a
// document in its pane, one kept after its pane closed (its Recent row), a folder.
TEST_F(FilesFixture, TheRecycleBinAsksForUnsavedEditsAndGetsThemInTheFile)
{
    using A = app::context_menu::ContextMenuAction;
    using K = app::context_menu::ContextMenuTarget::Kind;
    auto a = notebook("A");
    notebook("A/Sub");
    test::write_file(a / "Trip.md", "# Trip\n");
    test::write_file(a / "Kept.md", "# Kept\n");
    test::write_file(a / "Plan.md", "---\nview: board\n---\n\n# Plan\n\n## To do\n\n- Card\n");
    write_map(a / "Roadmap.tovra", "Roadmap");
    test::write_file(a / "Sub" / "Inner.md", "# Inner\n");
    test::write_file(a / "Plain.md", "# Plain\n");
    app.settings.onboarded = true;
    list(a);
    // Types " EDIT" at a place in the note, given by block and by offset in the block's text. The
    // offset does not count the heading's mark: 4 is the end of "Trip", giving "# Trip EDIT". In
    // the board the heading is block 1. The begin and finish calls around it make it one recorded
    // edit.
    auto type_in_note = [&](std::size_t block, std::size_t offset) {
        auto& note = *pane().note;
        auto& view = pane().note.view();
        auto before = note.begin_edit(view);
        note.set_selection(view, note::doc::DocSelection::at({ block, offset }));
        (void)note.type_over_selection(view, " EDIT", {});
        (void)note.finish_edit(before);
    };
    // Changes the main topic's text between the two calls that record a change, so the map counts
    // as unsaved. The file keeps its old name, because a new topic moves it only when the map is
    // saved.
    auto rename_main_topic = [&] {
        auto& editor = pane().map;
        editor.begin_change();
        editor.map.node(editor.map.main_topic()).text = "Roadmap EDIT";
        editor.record_change();
    };
    // The pane lets go of its document here. With unsaved edits the document is not lost but kept
    // by the saving state, which is the second road of the table.
    auto close_pane = [&] { app::document::reset_pane(app, first); };
    // Unsaved edits can sit in three places: kept after the pane closed, in the pane's note, or in
    // its map. Cancel must leave them in whichever it was.
    auto unsaved = [&](Path const& path) { return app.saving.is_unsaved(path) || (pane().note && pane().note->has_unsaved_changes()) || pane().map.has_unsaved_changes(); };
    auto choose = [&](K kind, Path const& path) {
        app::context_menu::ContextMenuTarget target;
        target.kind = kind;
        target.path = path;
        (void)app::context_menu::open(app, first, std::move(target));
        return send(Message(msg::MenuActionChosen { A::MoveToRecycleBin }));
    };
    // What is opened and what is recycled are separate, because for the folder they differ: the
    // edited note is Sub/Inner.md, and the entry that goes is Sub.
    struct Case {
        char const* name;
        Path opened;
        std::function<void()> edit;
        std::function<void()> then; // after the edit, before the Recycle Bin
        K kind;
        Path recycled;
        Path in_trash; // the edited file, below the Recycle Bin's files
        char const* holds;
        bool asks;
    };
    // The desktop's trash keeps its files in Trash/files below the data folder, which the fixture
    // has moved into the temporary one.
    Path const trash = dir / "data" / "Trash" / "files";
    auto nothing = [] {};
    for (auto const& c : std::vector<Case> {
             { "a note in its pane", a / "Trip.md", [&] { type_in_note(0, 4); }, nothing, K::File, a / "Trip.md", "Trip.md", "# Trip EDIT\n", true },
             { "a note kept after its pane closed", a / "Kept.md", [&] { type_in_note(0, 4); }, close_pane, K::File, a / "Kept.md", "Kept.md",
                 "# Kept EDIT\n", true },
             { "a board", a / "Plan.md", [&] { type_in_note(1, 4); }, nothing, K::File, a / "Plan.md", "Plan.md", "# Plan EDIT\n", true },
             { "a map", a / "Roadmap.tovra", rename_main_topic, nothing, K::File, a / "Roadmap.tovra", "Roadmap.tovra", "\"Roadmap EDIT\"", true },
             { "a folder holding an edited note", a / "Sub" / "Inner.md", [&] { type_in_note(0, 5); }, nothing, K::Folder, a / "Sub", "Sub/Inner.md",
                 "# Inner EDIT\n", true },
             { "a note without edits", a / "Plain.md", nothing, nothing, K::File, a / "Plain.md", "Plain.md", "# Plain\n", false },
         }) {
        SCOPED_TRACE(c.name);
        (void)run(app.open_path(first, c.opened));
        c.edit();
        c.then();
        auto effects = choose(c.kind, c.recycled);
        EXPECT_EQ(effects.dialogs, c.asks ? 1u : 0u);
        if (c.asks) {
            // A folder's question names the note inside that has the changes.
            auto const quoted = [](Path const& name) { return "\u201c" + name.string() + "\u201d"; };
            // The expected question names a file by its full name, “Trip.md”. For a folder it
            // names the note without its ending and then the folder: “Inner” in “Sub”.
            auto const asked = c.kind == K::Folder ? quoted(c.opened.stem()) + " in " + quoted(c.recycled.filename()) : quoted(c.recycled.filename());
            EXPECT_EQ(app::files::recycle_question(app, c.recycled), asked + " has unsaved changes. " + std::string(platform::words::MOVE_UNSAVED_TO_TRASH));
            // Cancel: the entry and the edits stay where they were.
            (void)send(Message(msg::RecycleAnswered { .path = c.recycled, .confirmed = false }));
            EXPECT_TRUE(std::filesystem::exists(c.recycled));
            // Checked after Cancel and before the second request. That the edits are still unsaved
            // means the question alone wrote nothing to the file.
            EXPECT_TRUE(unsaved(c.opened));
            (void)choose(c.kind, c.recycled);
            (void)send(Message(msg::RecycleAnswered { .path = c.recycled, .confirmed = true }));
        }
        EXPECT_FALSE(std::filesystem::exists(c.recycled));
        // Looks for a piece of the text, because a board or a map file holds more than the edited
        // line. For the rows that ask, the piece contains EDIT, which was never saved by the test
        // itself, so it got into the file on the way to the Recycle Bin.
        EXPECT_NE(test::read_file(trash / c.in_trash).find(c.holds), std::string::npos) << test::read_file(trash / c.in_trash);
        // What was recycled is no longer open nor kept.
        EXPECT_FALSE(pane().note);
        // A kept document left behind could be saved later and would bring back the file that was
        // just recycled.
        EXPECT_TRUE(app.saving.kept_notes.empty());
        EXPECT_TRUE(app.saving.kept_maps.empty());
    }
}

// The copy holds what the document shows, and it is listed in Recent, so a copy of a
// note outside every notebook can be found. A row per road.
TEST_F(FilesFixture, ADuplicateHoldsWhatTheDocumentShowsAndIsListedInRecent)
{
    using A = app::context_menu::ContextMenuAction;
    auto a = notebook("A");
    auto loose = notebook("loose");
    test::write_file(a / "Trip.md", "# Trip\n");
    test::write_file(loose / "Seed.md", "# Seed\n");
    test::write_file(a / "Plain.md", "# Plain\n");
    app.settings.onboarded = true;
    list(a);
    // Types after the fourth letter of the heading. Trip and Seed both have four, so the one
    // offset fits both notes that are edited.
    auto type_in_note = [&] {
        auto& note = *pane().note;
        auto& view = pane().note.view();
        auto before = note.begin_edit(view);
        note.set_selection(view, note::doc::DocSelection::at({ 0, 4 }));
        (void)note.type_over_selection(view, " EDIT", {});
        (void)note.finish_edit(before);
    };
    // The source, what is done to it before the copy, and the copy's expected path and text. The
    // copy lies beside its source with a 2 added: Trip.md gives Trip 2.md.
    struct Case {
        char const* name;
        Path source;
        bool edited;
        bool close; // the pane closed after the edit: the note is kept
        Path copy;
        char const* holds;
    };
    for (auto const& c : std::vector<Case> {
             { "an edited note in a notebook", a / "Trip.md", true, false, a / "Trip 2.md", "# Trip EDIT\n" },
             { "an edited note outside every notebook, kept", loose / "Seed.md", true, true, loose / "Seed 2.md", "# Seed EDIT\n" },
             { "a note without edits", a / "Plain.md", false, false, a / "Plain 2.md", "# Plain\n" },
         }) {
        SCOPED_TRACE(c.name);
        (void)run(app.open_path(first, c.source));
        if (c.edited)
            type_in_note();
        // Closing the pane moves the edited note to the kept ones. The copy then cannot take its
        // text from a pane, and reading the file would give it without the edit.
        if (c.close)
            app::document::reset_pane(app, first);
        app::context_menu::ContextMenuTarget target;
        target.kind = app::context_menu::ContextMenuTarget::Kind::File;
        target.path = c.source;
        (void)app::context_menu::open(app, first, std::move(target));
        auto effects = send(Message(msg::MenuActionChosen { A::Duplicate }));
        EXPECT_EQ(effects.dialogs, 0u);
        EXPECT_EQ(test::read_file(c.copy), c.holds);
        ASSERT_FALSE(app.settings.recent.empty());
        EXPECT_EQ(app.settings.recent.front().path, c.copy);
        // The original keeps its file and its edits.
        EXPECT_EQ(app.saving.is_unsaved(c.source) || (pane().note && pane().note->has_unsaved_changes()), c.edited);
    }
}

// The note's heading becomes the main topic and its list items the children. The map is saved
// beside the note under the heading's name, is shown in a pane and appears in the notebook's tree,
// as an imported outline does.
TEST_F(FilesFixture, MapFromNoteImportsTheNotesOutlineAsAMapOfItsFolder)
{
    using ::command::Command;
    using ::command::Kind;
    auto a = notebook("A");
    app.settings.onboarded = true;
    list(a);
    // Heading and file name are the same here, so the expected Trip.tovra does not tell which of
    // the two the map is named by.
    test::write_file(a / "Trip.md", "# Trip\n\n- Tickets\n- Hotel\n");
    (void)run(app.open_path(first, a / "Trip.md"));
    ASSERT_TRUE(pane().note);
    (void)run(app::command::run(app, first, Command::of(Kind::MapFromNote)));
    auto shown = app::split::find_pane_showing(app, a / "Trip.tovra");
    ASSERT_TRUE(shown);
    auto const& map = app.pane(*shown)->map.map;
    EXPECT_EQ(map.node(map.main_topic()).text, "Trip");
    EXPECT_NE(app::sidebar::find_tree_entry(a / "Trip.tovra", app.library->notebooks.back()->tree), nullptr);

    // A pane that shows no note makes nothing.
    auto [blank, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)std::move(open);
    // The command is called on a start page and gives an empty task, so neither a file nor a
    // dialog comes of it.
    EXPECT_TRUE(test::TaskProbe(app::command::run(app, blank, Command::of(Kind::MapFromNote))).is_empty());
}

TEST_F(FilesFixture, AKeptMapWhoseSaveMovedItsFileIsListedUnderItsNewName)
{
    auto a = notebook("A");
    auto plan = write_map(a / "Plan.tovra", "Plan");
    app.settings.onboarded = true;
    list(a);
    (void)run(app.open_path(first, plan));
    auto& editor = pane().map;
    editor.begin_change();
    editor.map.node(editor.map.main_topic()).text = "Roadmap";
    editor.record_change();
    // The request is taken while the map is still in its pane and run only after the pane was
    // reset. This is the order of a save that finishes after its pane has closed, when the map
    // lives on among the kept ones.
    auto request = editor.save_request(mindmap::editor::SaveMode::Save, true);
    app::document::reset_pane(app, first);
    ASSERT_EQ(app.saving.kept_maps.size(), 1u);
    // The file follows the main topic, and the notebook is read again to show it.
    (void)run(app::document::save_map_as(std::move(request), std::nullopt));
    // Once saved, the map has nothing left to keep and is let go, even though its file now has
    // another name than the one it was kept under.
    EXPECT_TRUE(app.saving.kept_maps.empty());
    EXPECT_TRUE(std::filesystem::exists(a / "Roadmap.tovra"));
    auto const& tree = app.library->notebooks.back()->tree;
    EXPECT_NE(app::sidebar::find_tree_entry(a / "Roadmap.tovra", tree), nullptr);
    // The old name must be gone from the tree too, or the sidebar would list a file that no longer
    // exists.
    EXPECT_EQ(app::sidebar::find_tree_entry(plan, tree), nullptr);
}

TEST_F(FilesFixture, AMapSavedUnderANewNameIsFollowedByFavoritesRecentAndTheNotebook)
{
    auto a = notebook("A");
    auto plan = write_map(a / "Plan.tovra", "Plan");
    app.settings.onboarded = true;
    app.settings.favorites = { plan };
    list(a);
    (void)run(app.open_path(first, plan));
    // Opening the map has put its old path into the list. Cleared here, so the entry found after
    // the save can only have come from the save.
    app.settings.recent.clear();
    // The main topic renamed: the save moves the file after it.
    pane().map.rename_main_topic("Budget");
    (void)run(app::command::save(app, first, app::command::SaveMode::Save));
    auto const budget = a / "Budget.tovra";
    ASSERT_TRUE(std::filesystem::exists(budget));
    EXPECT_EQ(app.settings.favorites, std::vector { budget });
    ASSERT_FALSE(app.settings.recent.empty());
    EXPECT_EQ(app.settings.recent.front().path, budget);
    EXPECT_NE(config().find("Budget.tovra"), std::string::npos);
    // The old path must be gone from the settings file as well, not just from memory, or the next
    // start would read a favorite that points nowhere.
    EXPECT_EQ(config().find("Plan.tovra"), std::string::npos);
    EXPECT_NE(app::sidebar::find_tree_entry(budget, app.library->notebooks.back()->tree), nullptr);

    // An untitled map's first save is listed too.
    pane() = app::Pane::blank();
    auto request = pane().map.save_request(mindmap::editor::SaveMode::SaveAs, false);
    // The path is filled in by hand, in the place of an answer from the save dialog.
    request.path = a / "Trip.tovra";
    (void)run(app::document::save_map_as(std::move(request), std::nullopt));
    EXPECT_EQ(app.settings.recent.front().path, a / "Trip.tovra");
    EXPECT_NE(app::sidebar::find_tree_entry(a / "Trip.tovra", app.library->notebooks.back()->tree), nullptr);
    // A new map's first save is no move, so the favorites are left as they were.
    EXPECT_EQ(app.settings.favorites, std::vector { budget });
}

// A save writes to the path it started with. Were the entry, or a folder above it, moved or
// recycled meanwhile, the write would bring the old file back, so both actions give an empty task
// until no save is running below the entry.
TEST_F(FilesFixture, MovesAndTheRecycleBinWaitWhileAMapOrNoteBelowIsBeingSaved)
{
    auto a = notebook("A");
    notebook("A/Sub");
    notebook("B");
    auto plan = write_map(a / "Sub" / "Plan.tovra", "Plan");
    test::write_file(a / "Sub" / "Note.md", "# Note\n");
    app.settings.onboarded = true;
    list(a);
    (void)send(Message(msg::OpenPaths { plan, std::nullopt }));
    // The note gets a window of its own, so that map and note are open together and either can be
    // the one being saved.
    auto [second, open] = app.open_window(app::Pane::new_start({}), app::WindowPlacement::System);
    (void)std::move(open);
    (void)run(app.open_path(second, a / "Sub" / "Note.md"));
    ASSERT_TRUE(app.pane(second)->note);

    struct Case {
        char const* name;
        bool map_saving;
        bool note_saving;
        bool waits;
    };
    for (auto c : { Case { "a map below is being saved", true, false, true }, Case { "a note below is being saved", false, true, true },
             Case { "nothing is being saved", false, false, false } }) {
        // The marks are set by hand and no save is started, which keeps the state still while it
        // is looked at.
        pane().map.saving = c.map_saving;
        app.pane(second)->note->saving = c.note_saving;
        // The tasks are only tested for being empty and never run. The folder is therefore still
        // in place for the rows and checks that follow.
        EXPECT_EQ(test::TaskProbe(app::files::recycle(app, a / "Sub")).is_empty(), c.waits) << c.name;
        EXPECT_EQ(test::TaskProbe(app::files::move_entry(app, a / "Sub", dir / "B")).is_empty(), c.waits) << c.name;
        // For the map file alone only its own save counts: with just the note beside it being
        // saved, recycling the map goes ahead.
        EXPECT_EQ(test::TaskProbe(app::files::recycle(app, a / "Sub" / "Plan.tovra")).is_empty(), c.map_saving) << c.name;
    }
    // A save elsewhere holds nothing up; a move into the entry's own folder does nothing.
    pane().map.saving = true;
    EXPECT_FALSE(test::TaskProbe(app::files::move_entry(app, a / "Sub" / "Note.md", dir / "B")).is_empty());
    pane().map.saving = false;
    EXPECT_TRUE(test::TaskProbe(app::files::move_entry(app, a / "Sub" / "Note.md", a / "Sub")).is_empty());
}

// A move rewrites two kinds of links: those in the moved notes, which now start from another
// folder, and those in other notes that point at what moved. Links to the web stay as they are.
TEST_F(FilesFixture, MovedNotesAndTheNotesLinkingToThemStillReachTheSameFiles)
{
    auto a = notebook("A");
    notebook("A/Projects");
    notebook("A/Archive");
    test::write_file(a / "a.png", "png");
    test::write_file(a / "Projects" / "b.png", "png");
    test::write_file(a / "Trip.md", "# Trip\n\n![](a.png) [plan](Projects/Plan.md) [web](https://example.com/a.png)\n");
    // The link carries a place within the target, with an encoded space. Only the path before the
    // # may change; the rest has to come through unaltered.
    test::write_file(a / "Projects" / "Plan.md", "# Plan\n\n![](b.png) [trip](../Trip.md#Day%201)\n");
    app.settings.onboarded = true;
    list(a);
    struct Case {
        char const* name;
        Path source;
        Path folder;
        Path trip; // where Trip.md lies then
        char const* trip_text;
        Path plan;
        char const* plan_text;
    };
    // Each row goes on from where the last one ended. In the first, Trip.md moves into Projects:
    // a.png becomes ../a.png, Projects/Plan.md becomes Plan.md, and in Plan.md ../Trip.md loses
    // its ../. The second row undoes all that. In the third the whole folder moves, and b.png
    // stays untouched since it moves along.
    for (auto const& c : std::vector<Case> {
             { "a note into a folder", a / "Trip.md", a / "Projects", a / "Projects" / "Trip.md",
                 "# Trip\n\n![](../a.png) [plan](Plan.md) [web](https://example.com/a.png)\n", a / "Projects" / "Plan.md",
                 "# Plan\n\n![](b.png) [trip](Trip.md#Day%201)\n" },
             { "a note out of a folder", a / "Projects" / "Trip.md", a, a / "Trip.md",
                 "# Trip\n\n![](a.png) [plan](Projects/Plan.md) [web](https://example.com/a.png)\n", a / "Projects" / "Plan.md",
                 "# Plan\n\n![](b.png) [trip](../Trip.md#Day%201)\n" },
             { "a folder", a / "Projects", a / "Archive", a / "Trip.md",
                 "# Trip\n\n![](a.png) [plan](Archive/Projects/Plan.md) [web](https://example.com/a.png)\n", a / "Archive" / "Projects" / "Plan.md",
                 "# Plan\n\n![](b.png) [trip](../../Trip.md#Day%201)\n" },
         }) {
        SCOPED_TRACE(c.name);
        auto effects = run(app::files::move_entry(app, c.source, c.folder));
        EXPECT_EQ(effects.dialogs, 0u);
        EXPECT_EQ(test::read_file(c.trip), c.trip_text);
        EXPECT_EQ(test::read_file(c.plan), c.plan_text);
    }
}

// ---- The sidebar's actions ----

TEST_F(FilesFixture, RenamingInTheSidebarTrimsAndRenamesAnOpenMapThroughItsMainTopic)
{
    auto a = notebook("A");
    auto plan = write_map(a / "Plan.tovra", "Plan");
    test::write_file(a / "Note.md", "# Note\n");
    app.settings.onboarded = true;
    list(a);
    (void)send(Message(msg::OpenPaths { plan, std::nullopt }));
    // Puts the rename into the state it has when the name field is submitted, and looks at the
    // resulting task without running it.
    auto rename = [&](Path path, std::string text) {
        app.window(first.window)->sidebar.rename = app::sidebar::Rename { .path = std::move(path), .text = std::move(text), .field = std::nullopt, .shown = true };
        return test::TaskProbe(app::files::rename_document(app, first.window));
    };
    // The blanks around the name are cut off first, and what is left is the old name, so there is
    // nothing to do. A name of blanks only, on the next line, is dropped as well.
    EXPECT_TRUE(rename(plan, "  Plan  ").is_empty());
    EXPECT_TRUE(rename(plan, "   ").is_empty());
    EXPECT_TRUE(rename(plan, "Roadmap").is_empty());
    // For an open map the name typed becomes the main topic, as an unsaved change, and the task is
    // empty since no file is touched yet. The file follows when the map is saved.
    EXPECT_EQ(pane().map.map.node(pane().map.map.main_topic()).text, "Roadmap");
    EXPECT_TRUE(pane().map.has_unsaved_changes());
    EXPECT_FALSE(app.window(first.window)->sidebar.rename);

    app.window(first.window)->sidebar.rename = app::sidebar::Rename { .path = a / "Note.md", .text = "What?", .field = std::nullopt, .shown = true };
    (void)run(app::files::rename_document(app, first.window));
    // The note is not open, so its file is renamed directly. The question mark, which Windows does
    // not allow in file names, is replaced by a hyphen.
    EXPECT_TRUE(std::filesystem::exists(a / "What-.md"));
}

// The field starts with the name without its ending for a file and with the whole name for a
// folder, where a dot is just a part of the name.
TEST_F(FilesFixture, ASidebarRenameStartsFromTheWholeNameOfAFolderAndEscapeDropsIt)
{
    using app::sidebar::SidebarMessage;
    auto a = notebook("A");
    // Cut like a file name, this would start the field with 2024, and submitting it unchanged
    // would rename the folder.
    notebook("A/2024.01");
    // The main topic differs from the file name here, so the field's expected "Plan" shows that it
    // starts from the file and not from the topic.
    write_map(a / "Plan.tovra", "Budget plan");
    test::write_file(a / "Note.md", "# Note\n");
    app.settings.onboarded = true;
    list(a);
    auto side = [&](auto m) { return run(app::dispatch::update_window_sidebar(app, first, SidebarMessage { std::move(m) })); };
    // A reference to the window's own state and not a copy, so it shows each rename as it begins
    // and ends.
    auto& rename = app.window(first.window)->sidebar.rename;

    struct Case {
        char const* entry;
        char const* field; // what the rename field starts with
    };
    for (auto c : { Case { "2024.01", "2024.01" }, Case { "Note.md", "Note" }, Case { "Plan.tovra", "Plan" } }) {
        (void)run(app::files::start_sidebar_rename(app, first, a / c.entry, app::files::Listing::Listed));
        ASSERT_TRUE(rename) << c.entry;
        EXPECT_EQ(rename->text, c.field) << c.entry;
        // Submitting the text unchanged renames nothing.
        (void)side(SidebarMessage::RenameSubmit {});
        EXPECT_TRUE(std::filesystem::exists(a / c.entry)) << c.entry;
    }

    // Escape in the field drops the rename: a later commit finds nothing to do.
    (void)run(app::files::start_sidebar_rename(app, first, a / "Note.md", app::files::Listing::Listed));
    (void)side(SidebarMessage::RenameText { "Renamed" });
    (void)send(Message(msg::EscapePressed { first.window }));
    EXPECT_FALSE(rename);
    (void)side(SidebarMessage::RenameSubmit {});
    EXPECT_TRUE(std::filesystem::exists(a / "Note.md"));
    // The text typed before Escape must not be used by the submit that comes after it.
    EXPECT_FALSE(std::filesystem::exists(a / "Renamed.md"));
}

// Press, hover and release arrive as separate messages, and the sidebar tells a click from a drag
// by what lay between. A release with no other row entered is a click; once another row was
// entered it is a drag, even when the pointer has come back.
TEST_F(FilesFixture, TheSidebarOpensOnAClickMovesOnADropAndResizesAtItsEdge)
{
    using app::sidebar::SidebarMessage;
    using app::sidebar::share_path;
    auto a = notebook("A");
    notebook("A/Sub");
    test::write_file(a / "a.md", "# a\n");
    test::write_file(a / "Sub" / "b.md", "# b\n");
    app.settings.onboarded = true;
    list(a);
    // Takes any one of the sidebar's messages, wraps it and runs it for the first window to its
    // end, so the state and the disk can be read on the next line.
    auto side = [&](auto m) { return run(app::dispatch::update_window_sidebar(app, first, SidebarMessage { std::move(m) })); };
    auto over = [&](Path const& p) { (void)side(SidebarMessage::HoverEnter { share_path(p), app::sidebar::SidebarSection::Tree }); };

    // Out to another entry and back: a drag into the file's own folder moves and opens nothing.
    (void)side(SidebarMessage::Press { share_path(a / "a.md") });
    over(a / "Sub" / "b.md");
    over(a / "a.md");
    (void)side(SidebarMessage::ReleaseOnFile { share_path(a / "a.md") });
    EXPECT_FALSE(pane().note);
    EXPECT_TRUE(std::filesystem::exists(a / "a.md"));
    // A click opens it.
    (void)side(SidebarMessage::Press { share_path(a / "a.md") });
    (void)side(SidebarMessage::ReleaseOnFile { share_path(a / "a.md") });
    ASSERT_TRUE(pane().note);
    EXPECT_EQ(pane().note->path, a / "a.md");
    // Dropped on a file of another folder it moves there.
    (void)side(SidebarMessage::Press { share_path(a / "Sub" / "b.md") });
    // Entering the other row turns the press into a drag. Released on a file, it goes into that
    // file's folder: b.md leaves Sub for A, where a.md lies.
    over(a / "a.md");
    (void)side(SidebarMessage::ReleaseOnFile { share_path(a / "a.md") });
    EXPECT_TRUE(std::filesystem::exists(a / "b.md"));

    auto& state = app.window(first.window)->sidebar;
    (void)side(SidebarMessage::PointerInside { true });
    EXPECT_TRUE(state.pointer_inside);
    (void)side(SidebarMessage::PointerInside { false });
    EXPECT_FALSE(state.pointer_inside);

    // The edge: the width follows only a drag that started on it, within its limits,
    // and is saved when the drag ends.
    (void)side(SidebarMessage::Resized { 300 });
    // No drag was started at the edge, so the width stays unset, although 300 lies within the
    // limits.
    EXPECT_FALSE(app.settings.sidebar_width);
    // Where the pointer is, and the width that comes of it: 100 is raised to the least width of
    // 180, 1000 is cut to the greatest of 480, and 250.4 is rounded to 250.
    for (auto [x, width] : { std::pair { 100.0f, 180.0f }, std::pair { 1000.0f, 480.0f }, std::pair { 250.4f, 250.0f } }) {
        (void)side(SidebarMessage::ResizeStarted {});
        (void)side(SidebarMessage::Resized { x });
        EXPECT_EQ(app.settings.sidebar_width, width) << x;
        (void)side(SidebarMessage::ResizeEnded {});
        EXPECT_EQ(config(), settings::render(app.settings)) << x;
    }
    // The last drag has already ended, so a second end has nothing to save and gives an empty
    // task.
    EXPECT_TRUE(test::TaskProbe(app::dispatch::update_window_sidebar(app, first, SidebarMessage { SidebarMessage::ResizeEnded {} })).is_empty());
    (void)side(SidebarMessage::ResetWidth {});
    // Resetting leaves no width at all in the settings, in place of writing the default as a
    // number, and that is saved at once.
    EXPECT_FALSE(app.settings.sidebar_width);
    EXPECT_EQ(config(), settings::render(app.settings));

    // A folder opened in this window alone: nothing is saved.
    EXPECT_TRUE(test::TaskProbe(app::dispatch::update_window_sidebar(app, first, SidebarMessage { SidebarMessage::FolderToggled { share_path(a / "Sub") } })).is_empty());
    EXPECT_TRUE(state.expanded.contains(a / "Sub"));
    (void)side(SidebarMessage::FolderToggled { share_path(a / "Sub") });
    // The second toggle closes the folder again, so the set holds only the folders that are open.
    EXPECT_FALSE(state.expanded.contains(a / "Sub"));
}

TEST_F(FilesFixture, AFolderDraggedOntoAnotherMovesThereWithItsLinksAndAClickFoldsIt)
{
    using app::sidebar::SidebarMessage;
    using app::sidebar::share_path;
    auto nb = notebook("NB");
    notebook("NB/Projects/Sub");
    notebook("NB/2025.06");
    test::write_file(nb / "Trip.md", "# Trip\n\n[plan](Projects/Plan.md)\n");
    test::write_file(nb / "Projects" / "Plan.md", "# Plan\n\n[trip](../Trip.md)\n");
    app.settings.onboarded = true;
    list(nb);
    auto side = [&](auto m) { return run(app::dispatch::update_window_sidebar(app, first, SidebarMessage { std::move(m) })); };
    // One whole drag: a press on the entry, a hover for each row on the way, and the release on
    // the target folder. The rows matter, since without one that is not the pressed entry the
    // release would count as a click.
    auto drag = [&](Path const& from, std::vector<Path> const& over, Path const& onto) {
        (void)side(SidebarMessage::Press { share_path(from) });
        for (auto const& p : over)
            (void)side(SidebarMessage::HoverEnter { share_path(p), app::sidebar::SidebarSection::Tree });
        return side(SidebarMessage::ReleaseOnFolder { share_path(onto) });
    };

    // A click folds and unfolds the folder.
    (void)side(SidebarMessage::Press { share_path(nb / "Projects") });
    (void)side(SidebarMessage::ReleaseOnFolder { share_path(nb / "Projects") });
    EXPECT_TRUE(app.settings.folded.contains(nb / "Projects"));
    EXPECT_TRUE(std::filesystem::exists(nb / "Projects" / "Plan.md"));
    (void)side(SidebarMessage::ToggleFold { share_path(nb / "Projects") });

    // Into itself or a folder of its own: refused, nothing moves.
    for (auto const& onto : { nb / "Projects", nb / "Projects" / "Sub" }) {
        auto effects = drag(nb / "Projects", { nb / "Trip.md", onto }, onto);
        EXPECT_EQ(effects.dialogs, 0u);
        EXPECT_TRUE(std::filesystem::exists(nb / "Projects" / "Plan.md")) << onto;
    }
    EXPECT_FALSE(app.settings.folded.contains(nb / "Projects")) << "a drag folds nothing";

    // Onto another folder: it moves there, and the links in and out of it follow.
    auto effects = drag(nb / "Projects", { nb / "Projects" / "Sub", nb / "2025.06" }, nb / "2025.06");
    EXPECT_EQ(effects.dialogs, 0u);
    EXPECT_FALSE(std::filesystem::exists(nb / "Projects"));
    // Plan.md now lies one folder deeper, so its link climbs one step more, while the link in
    // Trip.md gains the new parent folder in front.
    EXPECT_EQ(test::read_file(nb / "2025.06" / "Projects" / "Plan.md"), "# Plan\n\n[trip](../../Trip.md)\n");
    EXPECT_EQ(test::read_file(nb / "Trip.md"), "# Trip\n\n[plan](2025.06/Projects/Plan.md)\n");
}

// The name field of a note just made waits for its file; when the file goes to the
// Recycle Bin the rename is dropped, and when it moves the rename follows it, so the
// next drag of another row, or the name typed, never reaches a file that is not there.
// A row per road the file leaves by.
TEST_F(FilesFixture, ARenameWaitingForItsFileIsDroppedWithItOrFollowsIt)
{
    using app::sidebar::SidebarMessage;
    using app::sidebar::share_path;
    using A = app::context_menu::ContextMenuAction;
    using K = app::context_menu::ContextMenuTarget::Kind;
    auto nb = notebook("NB");
    app.settings.onboarded = true;
    auto choose = [&](K kind, Path path, A action) {
        app::context_menu::ContextMenuTarget target;
        target.kind = kind;
        target.path = std::move(path);
        (void)app::context_menu::open(app, first, std::move(target));
        return send(Message(msg::MenuActionChosen { action }));
    };
    auto side = [&](auto m) { return run(app::dispatch::update_window_sidebar(app, first, SidebarMessage { std::move(m) })); };
    // Moves the file behind the app's back, then reports old and new path together, as the check
    // for vanished files would after finding it again.
    auto outside_move = [&](Path const& from, Path const& to) {
        std::filesystem::rename(from, to);
        return send(Message(msg::ExistenceChecked { { app::PathPair { from, to } } }));
    };
    // A way for the file to leave its place, and where the waiting rename has to point afterwards.
    // No path means that the rename is expected to be gone.
    struct Case {
        char const* road;
        std::function<test::Effects()> leave;
        std::optional<Path> follows_to; // none: the rename is dropped
    };
    std::vector<Case> const cases {
        { "its folder to the Recycle Bin", [&] { return choose(K::Folder, nb / "Ideas", A::MoveToRecycleBin); }, std::nullopt },
        { "the note to the Recycle Bin", [&] { return choose(K::File, nb / "Ideas" / "Untitled.md", A::MoveToRecycleBin); }, std::nullopt },
        { "its folder moved outside", [&] { return outside_move(nb / "Ideas", nb / "Moved"); }, nb / "Moved" / "Untitled.md" },
        { "the note moved outside", [&] { return outside_move(nb / "Ideas" / "Untitled.md", nb / "Ideas" / "Elsewhere.md"); }, nb / "Ideas" / "Elsewhere.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.road);
        // Each row starts from an empty notebook. A file left by an earlier row would make the new
        // note take another name than the Untitled.md the rows are written for.
        std::filesystem::remove_all(nb);
        notebook("NB/Ideas");
        notebook("NB/Other");
        test::write_file(nb / "Drag.md", "# Drag\n");
        list(nb);
        (void)choose(K::Folder, nb / "Ideas", A::NewMarkdownNote);
        // A reference into the window's state, so the checks after the file has left see the
        // rename as it is then.
        auto const& rename = app.window(first.window)->sidebar.rename;
        ASSERT_TRUE(rename);
        ASSERT_EQ(rename->path, nb / "Ideas" / "Untitled.md");
        EXPECT_EQ(c.leave().dialogs, 0u);
        // The notebook is read once more, so that the list no longer shows the file at its old
        // place when the checks below use it.
        list(nb);
        if (!c.follows_to) {
            EXPECT_FALSE(rename);
            // The next drag moves its row and says nothing.
            (void)side(SidebarMessage::Press { share_path(nb / "Drag.md") });
            (void)side(SidebarMessage::HoverEnter { share_path(nb / "Other"), app::sidebar::SidebarSection::Tree });
            EXPECT_EQ(side(SidebarMessage::ReleaseOnFolder { share_path(nb / "Other") }).dialogs, 0u);
            EXPECT_TRUE(std::filesystem::exists(nb / "Other" / "Drag.md"));
            // The rest of the loop is for rows whose rename lives on; here there is none to read.
            continue;
        }
        ASSERT_TRUE(rename);
        EXPECT_EQ(rename->path, *c.follows_to);
        // The name typed renames the file where it is now.
        app.window(first.window)->sidebar.rename->text = "Named";
        EXPECT_EQ(run(app::files::rename_document(app, first.window)).dialogs, 0u);
        // The new name applies in the folder the file has moved to: for the folder moved outside
        // that is Moved/Named.md and not Ideas/Named.md.
        EXPECT_TRUE(std::filesystem::exists(c.follows_to->parent_path() / "Named.md"));
    }
}

// A map made from the sidebar is a file from the start, so the notebook lists it while its name is
// still being typed. The name field is the one in the map, on the main topic, and not the one in
// the sidebar.
TEST_F(FilesFixture, ANewMindMapFromTheSidebarIsSavedInTheNotebookWhileItsMainTopicIsNamed)
{
    using app::sidebar::SidebarMessage;
    auto a = notebook("A");
    app.settings.onboarded = true;
    list(a);
    app.settings.notebook = a;
    (void)run(app::dispatch::update_window_sidebar(app, first, SidebarMessage { SidebarMessage::NewDocument { 0 } }));
    auto const& editor = pane().map;
    EXPECT_EQ(editor.path, std::optional(a / "Start.tovra"));
    EXPECT_TRUE(std::filesystem::exists(a / "Start.tovra"));
    ASSERT_TRUE(editor.rename);
    EXPECT_EQ(editor.rename->node, editor.map.main_topic());
}

// An open menu belongs to the entry it was opened on. The pointer may come to lie over another row
// because the list moves, and neither the highlight nor the chosen action may go over to that row.
TEST_F(FilesFixture, AnEntrysContextMenuLightsAndActsOnThatEntryWhileTheListMovesUnderIt)
{
    using A = app::context_menu::ContextMenuAction;
    using app::sidebar::SidebarMessage;
    using app::sidebar::SidebarSection;
    using app::sidebar::share_path;
    auto a = notebook("A");
    test::write_file(a / "Renamed.md", "# Renamed\n");
    test::write_file(a / "latin1.md", "# latin1\n");
    app.settings.onboarded = true;
    list(a);
    auto side = [&](auto m) { return run(app::dispatch::update_window_sidebar(app, first, SidebarMessage { std::move(m) })); };
    // Asks the sidebar which row it would light, so this test needs no drawing; the test after it
    // compares the picture itself.
    auto lit = [&] { return app::sidebar::lit_row(app, first.window); };
    (void)side(SidebarMessage::HoverEnter { share_path(a / "Renamed.md"), SidebarSection::Tree });
    (void)side(SidebarMessage::ContextMenu { app::context_menu::ContextMenuTarget::Kind::File, share_path(a / "Renamed.md") });
    // The list jumps under the open menu: another row comes under the pointer.
    (void)side(SidebarMessage::HoverExit { share_path(a / "Renamed.md"), SidebarSection::Tree });
    (void)side(SidebarMessage::HoverEnter { share_path(a / "latin1.md"), SidebarSection::Tree });
    ASSERT_TRUE(lit());
    EXPECT_EQ(lit()->path, a / "Renamed.md");
    (void)send(Message(msg::MenuActionChosen { A::MoveToRecycleBin }));
    // The second entry is checked too: acting on the row under the pointer would have recycled
    // latin1.md, the wrong file.
    EXPECT_FALSE(std::filesystem::exists(a / "Renamed.md"));
    EXPECT_TRUE(std::filesystem::exists(a / "latin1.md"));
    // With the menu gone the pointer lights what it is over again.
    ASSERT_TRUE(lit());
    EXPECT_EQ(lit()->path, a / "latin1.md");
}

// The sidebar drawn while an entry's menu is open and the pointer has moved on to
// another row looks as it did with the pointer on the entry: the entry stays lit.
struct FilesView : FilesFixture {
    // Drawing needs the graphical part of the toolkit, which is set up once before the first test
    // of this suite. The tests of FilesFixture draw nothing and go without it.
    static void SetUpTestSuite() { test::Gui::SetUpTestSuite(); }
};

TEST_F(FilesView, TheSidebarDrawsTheMenusEntryLitWhileThePointerIsOnAnotherRow)
{
    using app::sidebar::SidebarMessage;
    using app::sidebar::SidebarSection;
    using app::sidebar::share_path;
    auto a = notebook("A");
    test::write_file(a / "Renamed.md", "# Renamed\n");
    test::write_file(a / "latin1.md", "# latin1\n");
    app.settings.onboarded = true;
    list(a);
    auto side = [&](auto m) { return run(app::dispatch::update_window_sidebar(app, first, SidebarMessage { std::move(m) })); };
    // The panel is built by a function that reads the app, so messages sent after this line show
    // in the next picture without a new simulator.
    kit::Simulator sim([&] { return app::sidebar::panel(app, first.window); }, { 248, 600 }, test::text_theme());
    (void)side(SidebarMessage::HoverEnter { share_path(a / "Renamed.md"), SidebarSection::Tree });
    QImage const on_entry = sim.render();
    (void)side(SidebarMessage::ContextMenu { app::context_menu::ContextMenuTarget::Kind::File, share_path(a / "Renamed.md") });
    (void)side(SidebarMessage::HoverExit { share_path(a / "Renamed.md"), SidebarSection::Tree });
    (void)side(SidebarMessage::HoverEnter { share_path(a / "latin1.md"), SidebarSection::Tree });
    // The menu has to be open at this point, since it is what keeps the first entry lit. Checked
    // separately, it tells a menu that never opened from one drawn wrongly.
    ASSERT_TRUE(app.window(first.window)->context_menu);
    // The whole picture is compared, so the row under the pointer must show no trace of the hover
    // either.
    EXPECT_TRUE(sim.render() == on_entry);
}

// The modifier is read at the moment of the click. With Ctrl the map gets a second tab; without it
// the next map opens in the pane given, and the number of tabs stays at 2.
TEST_F(FilesFixture, AClickOnASidebarEntryOpensItInANewTabWhileCtrlIsHeld)
{
    auto plan = write_map(dir / "Plan.tovra", "Plan");
    app.modifiers = keymap::modifier::CTRL;
    (void)run(app::files::open_path_by_modifier(app, first, plan));
    EXPECT_EQ(app.window(first.window)->tabs.size(), 2u);
    app.modifiers = 0;
    auto other = write_map(dir / "Other.tovra", "Other");
    (void)run(app::files::open_path_by_modifier(app, first, other));
    EXPECT_EQ(app.window(first.window)->tabs.size(), 2u);
}

}
