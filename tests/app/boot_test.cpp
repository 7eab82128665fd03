// Boot from the stored files and the start argument, to the state and first tasks.

#include "app/state/app.hpp"
#include "app/command_palette/update.hpp"
#include "app/base/msg/map_opened.hpp"
#include "app/base/msg/note_opened.hpp"
#include "app/state/palettes.hpp"
#include "mindmap/editor/message.hpp"
#include "app/unsaved/model/unsaved.hpp"
#include "app/command/run.hpp"
#include "app/unsaved/store.hpp"
#include "app/document/open.hpp"
#include "app/split/split.hpp"
#include "app/split/window_setup.hpp"
#include "app/dispatch/sidebar.hpp"
#include "app/command/handlers.hpp"
#include "dates/dates.hpp"
#include "keymap/keymap.hpp"
#include "mindmap/writer.hpp"
#include "settings/settings.hpp"
#include "unicode/percent.hpp"
#include "unicode/utf8.hpp"

#include <nlohmann/json.hpp>
#include "storage/storage.hpp"
#include "support/disk_faults.hpp"
#include "support/temp_dir.hpp"
#include "app_driver.hpp"
#include "dialog_probe.hpp"
#include "platform/dialog.hpp"
#include "task_probe.hpp"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

using app::App;
using app::Path;

// Writes settings, keymap, unsaved work and documents into a temporary folder, starts the
// application from them and checks the state and the first tasks that come back. Tests lay down
// the files first, then call App::boot, which returns the state and one task. That task is either
// wrapped in a probe that counts its parts, shown so that its message box can be read, or settled
// against the state. The paths stay the same within a test, so a second start there meets what the
// first left on disk.
void write(Path const& path, std::string_view text)
{
    // An output stream does not create missing folders, and tests write to nested paths. Writing
    // nb/Fold.md/Inside.md relies on this call to make Fold.md a folder.
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the bytes as given, which the byte for byte comparisons need. The stream
    // is a temporary, so the file is flushed and closed by the end of the statement, before a
    // start can read it.
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be read comes back as an empty text, the same as an empty file. Where the
// difference matters, a test asks std::filesystem::exists as well.
std::string read(Path const& path)
{
    auto text = storage::read_file(path);
    return text ? text.value() : std::string();
}

// A map file text with its main topic.
std::string map_text(std::string const& topic)
{
    return mindmap::serialize_map(mindmap::Map::from_main_topic(topic));
}

// Starts from the default settings and renders them with the program's own writer. Tests that
// plant a typo search this text for default lines such as sort = "modified", so they depend on
// both the defaults and the rendered form.
std::string settings_text(std::function<void(settings::Settings&)> change)
{
    settings::Settings s;
    change(s);
    return settings::render(s);
}

// The text of the one message box the task shows, dismissed; empty when it shows none.
std::string shown_text(app::Task task)
{
    std::string shown;
    EXPECT_TRUE(test::with_shown_dialog(std::move(task), [&](QWidget* widget) {
        // Only a message box gives up a text here; for another kind of widget the result stays
        // empty and nothing is dismissed.
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            shown = box->text().toStdString();
            // The text is copied before this, while the box is still up. Rejecting a dialog is
            // what ends its modal run, so without it the task would go on waiting for an answer.
            box->reject();
        }
    }));
    return shown;
}

// Keeps the state beside a probe of the task that came with it, so a test can compare what the
// program believes with what it is about to do.
struct Booted {
    App app;
    test::TaskProbe tasks;
};

// googletest builds a new fixture for each test and each parameter. Cases looped over inside one
// test share its folder instead, so those loops remove or overwrite what an earlier round left.
struct BootFixture : testing::Test {
    // Must stay the first member: members are initialised in order of declaration, and both paths
    // below are built from it.
    test::TempDir dir;
    Path config = dir / "config";
    // Lies in a folder other than the settings, so a test can delete or lock the one without
    // touching the other.
    Path unsaved = dir / "data" / "unsaved.json";

    // Each call is a full start from the disk as it is at that moment. The task ends up inside the
    // probe, so tests that have to show or settle it call App::boot directly.
    Booted boot(std::optional<std::string> argument = std::nullopt, std::vector<std::string> not_opened = {})
    {
        auto [app, task] = App::boot({ config, unsaved, std::move(argument), std::move(not_opened) });
        return { std::move(app), test::TaskProbe(std::move(task)) };
    }
    // Boots and delivers the documents the first tasks read.
    App boot_and_load(std::optional<std::string> argument)
    {
        auto booted = boot(std::move(argument));
        // Just the two document messages reach the state. Other messages are skipped and the tasks
        // that update returns are dropped, so a test that depends on an import or on follow-up
        // tasks has to settle the task instead.
        for (auto& m : booted.tasks.messages())
            if (m.kind() == app::MessageKind::MapOpened || m.kind() == app::MessageKind::NoteOpened)
                (void)booted.app.update(std::move(m));
        // The state is a member of a local, which a return statement does not move by itself, so
        // the move is spelled out.
        return std::move(booted.app);
    }
    // Takes the first entry of the window map as the main window, so the state must hold at least
    // one window.
    std::string main_title(App const& app) { return app.title(app.windows.begin()->first); }
};

// ---- config.toml and keymap.json ----

struct StoredCase {
    // Becomes the last part of the test's name, where googletest accepts only letters, digits and
    // underscores, and no name twice in a suite.
    std::string name;
    // Without a value the file is not written at all, which is a different case from a file that
    // is empty.
    std::optional<std::string> config;
    std::optional<std::string> keymap;
    // Expected of the settings and of the main window alike: the window is blank exactly when the
    // user is new.
    bool new_user;
    // A settings save among the first tasks (the last version seen was another).
    bool saves_settings;
    // Expected of the shared keymap after the start, apart from the settings: a broken keymap
    // beside no settings still starts as a new user.
    bool keymap_unreadable;
    // Error dialogs among the first tasks: a file that exists and could not be taken.
    std::size_t reports;
};

// The report names the file, and says in plain words what is wrong with it.
TEST_F(BootFixture, AnUnreadableKeymapIsReportedByItsFile)
{
    // Message boxes are widgets and need the application object first, so it is made before the
    // first start and held in a local until the test ends.
    auto const qt = platform::dialog::start_application();
    struct Case {
        char const* name;
        // A std::string rather than a C string, because one case is made of 32 NUL bytes and a C
        // string would end at the first.
        std::string bytes;
        std::string reason;
    };
    std::vector<Case> const cases {
        { "an object where a list is", "{}", "gives an object at line 1 where its list of shortcuts belongs" },
        { "empty", "", "is empty" },
        { "zeros", std::string(32, '\0'), "holds NUL bytes, not text" },
    };
    // The folder differs from run to run, so the expected text is put together here. With the
    // reason "is empty" the message begins with the file and folder, then on the next line "is
    // empty, so none of its shortcuts could be read."
    auto const named = "keymap.json (in " + config.string() + ")\n";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write(config / "keymap.json", c.bytes);
        // The fixture's own boot would put the task into a probe; here the task itself is needed,
        // to show its dialog.
        auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
        auto const shown = shown_text(std::move(task));
        EXPECT_EQ(shown, named + c.reason + ", so none of its shortcuts could be read.\n\nThe built-in shortcuts apply, and the file is left as it is.");
    }
}

// A typo sets aside its key alone: the notebooks stay, the welcome does not show, and
// the report names the key, its line and the file kept of it.
TEST_F(BootFixture, ATypoInTheSettingsSetsAsideOnlyItsKey)
{
    auto const qt = platform::dialog::start_application();
    auto const notebook = dir / "Work";
    std::filesystem::create_directories(notebook);
    auto const good = settings_text([&](auto& s) {
        s.notebooks = { { "Work", notebook } };
        s.onboarded = true;
        // The version these tests run as. A stored version equal to it keeps the settings save of
        // a changed version out of the first tasks.
        s.last_version = "1.2.2";
    });
    // Works on its own copy, so the good text can be used again. A lambda that returns a value
    // cannot use the ASSERT macros; if the line is not found, the expectation prints the text and
    // replace then throws std::out_of_range.
    auto typed = [&](std::string text, std::string_view line, std::string_view typo) {
        auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << text;
        return text.replace(at, line.size(), typo);
    };
    // Also the base of the second case, which adds a fault in sort to the one in theme. The report
    // then names both keys, in the order sort, theme.
    auto const theme_typo = typed(good, "theme = \"tokyo-night\"", "theme = \"tokyo-nite\"");
    struct Case {
        char const* name;
        std::string text;
        std::string reason;
    };
    std::vector<Case> const cases {
        { "one key", theme_typo, "The key `theme` was set aside and takes its default; every other setting was read." },
        { "two keys", typed(theme_typo, "sort = \"modified\"", "sort = 1"),
            "The keys `sort` and `theme` were set aside and take their defaults; every other setting was read." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy kept by the case before. Otherwise the second text would meet an
        // existing config.toml.bak and be kept as "config.toml 2.bak", and the checks below would
        // read the wrong file.
        std::filesystem::remove_all(config);
        auto const& text = c.text;
        write(config / "config.toml", text);
        auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
        EXPECT_FALSE(app::split::is_new_user(app.settings));
        EXPECT_EQ(app.settings.notebooks, (std::vector<settings::Notebook> { { "Work", notebook } }));
        // Read before the task is shown, so the copy has to be made by the start itself and not by
        // the dialog. It holds the whole text, typo included.
        EXPECT_EQ(read(config / "config.toml.bak"), text);
        auto const shown = shown_text(std::move(task));
        // The beginning and the end of the sentence are matched apart, so the wording between
        // them, after the first accepted theme, is left open.
        EXPECT_NE(shown.find(": `theme` takes `tokyo-night`, "), std::string::npos) << shown;
        EXPECT_NE(shown.find(", not `tokyo-nite`"), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.reason + " The file was kept as “" + (config / "config.toml.bak").string() + "”."), std::string::npos) << shown;
    }
}

// A broken notebook entry before a good one sets aside that entry alone: the good
// notebook shows, and a settings write after such a start keeps it and the recent files.
TEST_F(BootFixture, ABrokenEntryInTheSettingsSetsAsideOnlyItself)
{
    auto const qt = platform::dialog::start_application();
    auto const notebook = dir / "Work";
    std::filesystem::create_directories(notebook);
    auto const good = settings_text([&](auto& s) {
        s.notebooks = { { "Work", notebook } };
        s.recent = { { notebook / "a.md", settings::EPOCH } };
        s.onboarded = true;
        s.last_version = "1.2.2";
    });
    // The first notebook header in the rendered text. Inserting at this point puts the broken
    // entry ahead of the good one, so a reader that gave up at the first bad entry would lose
    // "Work" as well.
    auto const header = good.find("[[notebooks]]");
    ASSERT_NE(header, std::string::npos) << good;
    auto text = good;
    // The name reads and the path has the wrong type, so the entry is well-formed TOML that fails
    // on its value alone. A syntax error would instead affect the whole file.
    text.insert(header, "[[notebooks]]\nname = \"Broken\"\npath = 5\n\n");
    write(config / "config.toml", text);
    auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
    EXPECT_EQ(app.settings.notebooks, (std::vector<settings::Notebook> { { "Work", notebook } }));
    EXPECT_EQ(app.settings.recent.size(), 1u);
    auto const shown = shown_text(std::move(task));
    EXPECT_NE(shown.find(": `notebooks` takes a text in quotes, not 5.\n\nThe broken entry of `notebooks` was set aside; "
                         "every other setting was read. The file was kept as “"
              + (config / "config.toml.bak").string() + "”."),
        std::string::npos)
        << shown;
    EXPECT_EQ(read(config / "config.toml.bak"), text);

    // Saves the settings as they were loaded over the file that still holds the broken entry. An
    // entry lost in loading would be lost for good at this point, which is why the result is read
    // back and compared.
    ASSERT_TRUE(settings::save(settings::begin_save(app.settings, config)));
    auto const written = settings::read(read(config / "config.toml"));
    ASSERT_TRUE(written);
    // Nothing is set aside on the second reading, so the broken entry was not carried into the new
    // file; its text remains in the backup alone.
    EXPECT_TRUE(written->set_aside.empty());
    EXPECT_EQ(written->settings.notebooks, app.settings.notebooks);
    EXPECT_EQ(written->settings.recent, app.settings.recent);
}

// A file left as the user wrote it is met at every start: its fault is told at the
// start that keeps it, and its text is kept once; a changed text is told and kept anew.
TEST_F(BootFixture, ASettingsFaultIsToldOnceAndItsTextKeptOnce)
{
    auto const qt = platform::dialog::start_application();
    auto const good = settings_text([](auto& s) { s.last_version = "1.2.2"; });
    auto typed = [](std::string text, std::string_view line, std::string_view typo) {
        auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << text;
        return text.replace(at, line.size(), typo);
    };
    auto const typo = typed(good, "grid_hidden = false", "grid_hidden = 3");
    // Built on the first typo, so this text has both faults. That is why the check for grid_hidden
    // below holds for both starts that are told something.
    auto const other = typed(typo, "sort = \"modified\"", "sort = 1");
    struct Start {
        char const* name;
        // A reference to one of the two texts above, which outlive the list. It must not be bound
        // to a temporary.
        std::string const& text;
        bool told;
        char const* kept; // where this text is kept
    };
    // The order matters and nothing is cleaned between the starts. The first creates
    // config.toml.bak, the next two find their text kept already, the fourth creates "config.toml
    // 2.bak", and the last matches the first copy again and so stays quiet without a third.
    std::vector<Start> const starts {
        { "first start", typo, true, "config.toml.bak" },
        { "second start", typo, false, "config.toml.bak" },
        { "third start", typo, false, "config.toml.bak" },
        { "the user adds a fault", other, true, "config.toml 2.bak" },
        { "and starts again", other, false, "config.toml 2.bak" },
        { "the user goes back to the first text", typo, false, "config.toml.bak" },
    };
    for (auto const& start : starts) {
        SCOPED_TRACE(start.name);
        write(config / "config.toml", start.text);
        auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
        // The faulty key takes its default at the quiet starts too: being silent about a known
        // fault does not mean the value was accepted.
        EXPECT_EQ(app.settings.grid_hidden, settings::Settings {}.grid_hidden);
        if (!start.told) {
            // Dialogs reach the first tasks as MainThread tasks, so a count of zero is how a quiet
            // start shows.
            EXPECT_EQ(test::TaskProbe(std::move(task)).count<kit::core::task::MainThread>(), 0u);
        } else {
            auto const shown = shown_text(std::move(task));
            EXPECT_NE(shown.find("`grid_hidden` takes true or false, not 3"), std::string::npos) << shown;
            EXPECT_NE(shown.find("The file was kept as “" + (config / start.kept).string() + "”."), std::string::npos) << shown;
        }
        EXPECT_EQ(read(config / start.kept), start.text);
    }
    // The second fault must not have overwritten the first copy, and going back to the first text
    // must not have made a third.
    EXPECT_EQ(read(config / "config.toml.bak"), typo);
    EXPECT_FALSE(std::filesystem::exists(config / "config.toml 3.bak"));
}

// A copy, not a link: an editor that writes the file in place leaves its backup as it was.
TEST_F(BootFixture, ASettingsBackupKeepsItsTextWhenTheFileIsEditedInPlace)
{
    auto const qt = platform::dialog::start_application();
    write(config / "config.toml", "grid_hidden = 3\n");
    (void)shown_text(App::boot({ config, unsaved, std::nullopt, {} }).second);
    // Opening for both reading and writing does not truncate, so the bytes of the same file are
    // overwritten where they lie. Both lines are equally long, so nothing of the old one is left
    // over. A backup that was a hard link would now read 4.
    std::ofstream(config / "config.toml", std::ios::in | std::ios::out) << "grid_hidden = 4\n";
    EXPECT_EQ(read(config / "config.toml.bak"), "grid_hidden = 3\n");
    auto const shown = shown_text(App::boot({ config, unsaved, std::nullopt, {} }).second);
    EXPECT_NE(shown.find("not 4"), std::string::npos) << shown;
}

// The parameter interface adds GetParam to the fixture, so each row runs as a test of its own in a
// fresh folder.
class BootStored : public BootFixture, public testing::WithParamInterface<StoredCase> { };

TEST_P(BootStored, GivesTheStateAndFirstTasks)
{
    auto const& c = GetParam();
    if (c.config)
        write(config / "config.toml", *c.config);
    if (c.keymap)
        write(config / "keymap.json", *c.keymap);
    auto booted = boot();
    EXPECT_EQ(app::split::is_new_user(booted.app.settings), c.new_user);
    // Holds whatever was stored: a file with 1.1.0, or with no version, still gives a state that
    // carries the running version. The save among the first tasks is what brings the file up to
    // it.
    EXPECT_EQ(booted.app.settings.last_version, std::optional<std::string>("1.2.2"));
    // Read from the keymap module and not from the state: a start replaces one shared keymap, so
    // this has to follow the start it checks.
    EXPECT_EQ(keymap::current()->is_unreadable(), c.keymap_unreadable);
    // One centred window of 1280 x 820 with the start pane, titled with the product.
    auto opens = booted.tasks.all<kit::core::task::window::Open>();
    // Stops the test here on a wrong count, since the lines below index the first element.
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]->settings.size.width, 1280);
    EXPECT_EQ(opens[0]->settings.size.height, 820);
    EXPECT_EQ(opens[0]->settings.position, kit::core::WindowPosition::Centered);
    ASSERT_EQ(booted.app.windows.size(), 1u);
    EXPECT_EQ(main_title(booted.app), "Tovra");
    EXPECT_EQ(app::split::is_window_blank(booted.app, booted.app.windows.begin()->first), c.new_user);
    // The settings save is the one blocking task expected of these starts. It is due when the
    // stored version is not the running one, which includes files that name no version.
    EXPECT_EQ(booted.tasks.count<kit::core::task::Blocking>(), c.saves_settings ? 1u : 0u);
    // The stored files are never rewritten by boot itself.
    if (c.config) {
        EXPECT_EQ(read(config / "config.toml"), *c.config);
    }
    EXPECT_EQ(booted.tasks.count<kit::core::task::MainThread>(), c.reports);
    // A settings file that was not taken is kept aside at once.
    if (c.reports && c.config) {
        // Both conditions are needed: the broken keymap case has a report but no settings file, so
        // there would be no copy to find.
        EXPECT_EQ(read(config / "config.toml.bak"), *c.config);
    }
}

// One bad value, the unknown theme, is reported once just like a file that does not parse.
// Favourites alone are enough to make a user known, even without the onboarded flag, while a valid
// keymap is not.
INSTANTIATE_TEST_SUITE_P(Files, BootStored,
    testing::Values(StoredCase { "nothing_stored", std::nullopt, std::nullopt, true, true, false, 0 },
        StoredCase { "broken_config", "theme = [", std::nullopt, true, true, false, 1 },
        StoredCase { "config_with_an_unknown_theme", "theme = \"Nord\"\n", std::nullopt, true, true, false, 1 },
        StoredCase { "config_of_another_version", settings_text([](auto& s) { s.last_version = "1.1.0"; s.onboarded = true; }), std::nullopt,
            false, true, false, 0 },
        StoredCase { "config_of_this_version", settings_text([](auto& s) { s.last_version = "1.2.2"; s.favorites = { "/a.md" }; }),
            std::nullopt, false, false, false, 0 },
        StoredCase { "broken_keymap", std::nullopt, "[{", true, true, true, 1 },
        StoredCase { "valid_keymap", std::nullopt, R"([{"bindings": {"ctrl-k": "save"}}])", true, true, false, 0 }),
    [](auto const& info) { return info.param.name; });

TEST_F(BootFixture, CurrentNotebookIsOneOfTheKnownOnes)
{
    settings::Notebook first { "First", "/n/first" };
    settings::Notebook second { "Second", "/n/second" };
    struct Case {
        std::optional<Path> stored;
        std::vector<settings::Notebook> notebooks;
        std::optional<Path> current;
    };
    // The four outcomes in turn: a stored path matches in spite of a doubled and a trailing slash,
    // an unknown path falls back to the first notebook, no stored path does the same, and with no
    // notebooks there is no current one, whatever was stored.
    for (auto const& c : std::vector<Case> { { "/n//second/", { first, second }, Path("/n/second") },
             { "/elsewhere", { first, second }, Path("/n/first") },
             { std::nullopt, { second }, Path("/n/second") },
             { "/n/first", {}, std::nullopt } }) {
        write(config / "config.toml", settings_text([&](auto& s) {
            s.notebook = c.stored;
            s.notebooks = c.notebooks;
        }));
        EXPECT_EQ(boot().app.settings.notebook, c.current) << (c.stored ? c.stored->string() : "none");
    }
}

TEST_F(BootFixture, TheWeekStartsOnTheStoredDay)
{
    using settings::WeekStart;
    struct Case {
        WeekStart stored;
        std::chrono::weekday first;
    };
    // The first day is shared by the whole process, so each round also has to replace the value of
    // the round before; the first three all differ from their predecessor. The expected day for
    // System is asked of the machine and can vary.
    for (auto const& c : { Case { WeekStart::Saturday, std::chrono::Saturday }, Case { WeekStart::Sunday, std::chrono::Sunday },
             Case { WeekStart::Monday, std::chrono::Monday }, Case { WeekStart::System, dates::system_week_start() } }) {
        write(config / "config.toml", settings_text([&](auto& s) { s.week_start = c.stored; }));
        (void)boot();
        EXPECT_EQ(dates::week_start(), c.first) << static_cast<int>(c.stored);
    }
}

// ---- unsaved.json ----

struct UnsavedCase {
    std::string name;
    std::string text;
    // Counts the notes that come back, not the records in the text: a record whose text equals its
    // base gives 0, and two records of one path give 1.
    std::size_t notes;
    std::size_t maps;
    // The file is kept aside as unsaved.json.bak before content is dropped.
    bool kept_aside;
};

class BootUnsaved : public BootFixture, public testing::WithParamInterface<UnsavedCase> { };

TEST_P(BootUnsaved, RestoresWhatItCanAndKeepsTheRestAside)
{
    auto const& c = GetParam();
    write(unsaved, c.text);
    auto booted = boot();
    EXPECT_EQ(booted.app.saving.kept_notes.size(), c.notes);
    EXPECT_EQ(booted.app.saving.kept_maps.size(), c.maps);
    EXPECT_EQ(std::filesystem::exists(unsaved.parent_path() / "unsaved.json.bak"), c.kept_aside);
    if (c.kept_aside) {
        // The copy is the whole text as it was, including records that could be read, so nothing
        // is lost by moving on without it.
        EXPECT_EQ(read(unsaved.parent_path() / "unsaved.json.bak"), c.text);
    }
    // A file that was taken whole stays, its work counting as stored already; one that
    // was not went aside.
    EXPECT_EQ(std::filesystem::exists(unsaved), !c.kept_aside);
    if (!c.kept_aside) {
        EXPECT_EQ(read(unsaved), c.text);
        // Equal fingerprints mean that the state counts as stored. If they differed, the restored
        // work would be written again although the file already holds it.
        EXPECT_EQ(booted.app.saving.saved_fingerprint, app::unsaved::fingerprint(booted.app));
    }
    EXPECT_EQ(booted.app.saving.unsaved.size(), c.notes + c.maps);
    // What was kept aside is reported, once: the next start is quiet.
    EXPECT_EQ(booted.tasks.count<kit::core::task::MainThread>(), c.kept_aside ? 1u : 0u);
    // A second start on the same disk. The damaged file has been moved away by the first, so there
    // is nothing left to report or to keep under a second name.
    EXPECT_EQ(boot().tasks.count<kit::core::task::MainThread>(), 0u);
    EXPECT_FALSE(std::filesystem::exists(unsaved.parent_path() / "unsaved.json 2.bak"));
}

// A kept note's record read back at start against its file: a save that ended just
// before the program was killed left the file holding the edits, which are then no
// change to keep; any other file keeps them unsaved.
TEST_F(BootFixture, AKeptNoteWhoseFileHoldsItsTextIsNoChange)
{
    struct Case {
        char const* name;
        std::optional<std::string> file;
        std::size_t kept;
    } const cases[] = {
        { "saved just before the end", "# A\n\nedited\n", 0 },
        { "not saved", "# A\n", 1 },
        { "changed elsewhere", "# A\n\nother\n", 1 },
        { "no file", std::nullopt, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const note = dir / "a.md";
        // The note of the round before would otherwise still be there, and the case without a file
        // would not be one.
        std::filesystem::remove(note);
        if (c.file)
            write(note, *c.file);
        // In the raw string \n is a JSON escape and not a line break; once parsed it gives the
        // same bytes as the ordinary literals in the cases. The path is pasted in unescaped, so it
        // must not contain quotes or backslashes.
        write(unsaved, R"({"notes":[{"path":")" + note.generic_string() + R"(","base":"# A\n","text":"# A\n\nedited\n"}],"maps":[],"windows":[]})");
        EXPECT_EQ(boot().app.saving.kept_notes.size(), c.kept);
    }
}

// Empty and blank files mean no unsaved work and stay in place. A misspelt list or text after the
// value is valid in part, yet goes aside as a whole, because reading on would silently lose a
// note. Records are also accepted as plain arrays of path, base and text.
INSTANTIATE_TEST_SUITE_P(Files, BootUnsaved,
    testing::Values(UnsavedCase { "note_with_changes", R"({"notes":[{"path":"/n/a.md","base":"a","text":"ab"}],"maps":[],"windows":[]})", 1, 0, false },
        UnsavedCase { "note_without_changes", R"({"notes":[{"path":"/n/a.md","base":"a","text":"a"}]})", 0, 0, false },
        // Blank lines added at the end are a change: notes are compared byte for byte.
        UnsavedCase { "note_with_blank_lines_added_at_its_end", R"({"notes":[{"path":"/n/a.md","base":"# A\n","text":"# A\n\n"}]})", 1, 0, false },
        UnsavedCase { "empty", "", 0, 0, false },
        UnsavedCase { "blank", " \n\t\r\n", 0, 0, false },
        UnsavedCase { "not_json", "{\"notes\":[", 0, 0, true },
        UnsavedCase { "a_misspelt_list", R"({"note":[{"path":"/n/a.md","base":"a","text":"ab"}],"maps":[],"windows":[]})", 0, 0, true },
        UnsavedCase { "text_after_the_value", R"({"notes":[]} {})", 0, 0, true },
        UnsavedCase { "a_later_note_of_the_same_path_wins",
            R"([[["/n/a.md","a","ab"],["/n/a.md","a","abc"]]])", 1, 0, false }),
    [](auto const& info) { return info.param.name; });

// The report names the file, says in plain words what is wrong with it, and where it
// is now; one that could not be moved aside says why and what to do.
TEST_F(BootFixture, AnUnsavedFileThatCannotBeTakenIsReportedByItsFile)
{
    auto const qt = platform::dialog::start_application();
    auto const folder = unsaved.parent_path();
    auto const named = "unsaved.json (in " + folder.string() + ")\n";
    auto const damaged = std::string("is damaged, so the unsaved work of the last run could not be restored from it.\n\n");
    // Belongs to the two cases where the file stays where it is, since the next start will meet it
    // again.
    auto const again = std::string(" Until it is moved or removed, every start reports it again.");
    // InAReadOnlyFolder locks the folder and Immutable locks the file itself. Both stop the move,
    // but the message has to name the one that is in the way.
    enum class Setup : std::uint8_t { Damaged, InAReadOnlyFolder, Immutable, AFolder };
    struct Case {
        char const* name;
        Setup setup;
        std::string said;
    };
    std::vector<Case> const cases {
        { "kept aside", Setup::Damaged, named + damaged + "The file was kept as “" + (folder / "unsaved.json.bak").string() + "”." },
        { "left in a read-only folder", Setup::InAReadOnlyFolder,
            named + damaged + "It could not be moved aside: its folder “data” is read-only." + again },
        { "a file that may not be moved", Setup::Immutable,
            named + damaged + "It could not be moved aside: “unsaved.json” is read-only." + again },
        { "a folder in its place", Setup::AFolder,
            named + "“unsaved.json” is now a folder, so the unsaved work of the last run could not be restored.\n\n"
                "The folder was kept as “" + (folder / "unsaved.json.bak").string() + "”." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Works only because the round before lifted its lock; a folder left unwritable could not
        // be emptied here.
        std::filesystem::remove_all(folder);
        if (c.setup == Setup::AFolder)
            std::filesystem::create_directories(unsaved);
        else
            write(unsaved, "{\"notes\":[");
        // Matters only when a lock is wanted. In the other two cases the value is set but not
        // used.
        auto const locked = c.setup == Setup::InAReadOnlyFolder ? folder : unsaved;
        bool const lock = c.setup == Setup::InAReadOnlyFolder || c.setup == Setup::Immutable;
        // Not every system or user can make a path unwritable. There the case is left out with a
        // line on the error stream instead of failing.
        if (lock && !test::make_unwritable(locked, true)) {
            std::cerr << "not tried here: " << c.name << "\n";
            continue;
        }
        auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
        auto const shown = shown_text(std::move(task));
        // Lifted after the start and its dialog, which must both meet the lock, and before the
        // next round deletes the folder.
        if (lock)
            test::make_unwritable(locked, false);
        EXPECT_EQ(shown, c.said);
    }
}

// Builds an unsaved.json with one record per text, at /n/m0.tovra, /n/m1.tovra and so on. Each map
// is itself JSON and is stored as a string inside the outer one, so the library does the escaping.
std::string backup_of_maps(std::vector<std::string> const& texts)
{
    nlohmann::json maps = nlohmann::json::array();
    for (std::size_t i = 0; i < texts.size(); ++i)
        maps.push_back({ { "path", "/n/m" + std::to_string(i) + ".tovra" }, { "map", texts[i] } });
    // The empty lists are made with array(), because an empty brace list would become null and not
    // an empty list.
    return nlohmann::json { { "notes", nlohmann::json::array() }, { "maps", maps }, { "windows", nlohmann::json::array() } }.dump();
}

TEST_F(BootFixture, KeptMapsThatDoNotReadAreDroppedAfterTheFileIsKeptAside)
{
    write(unsaved, backup_of_maps({ map_text("One"), map_text("Two") }));
    EXPECT_EQ(boot().app.saving.kept_maps.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(unsaved.parent_path() / "unsaved.json.bak"));

    // One record that reads and one that does not, so the test can tell dropping a single map from
    // giving up on the whole file.
    auto const broken = backup_of_maps({ map_text("One"), "{\"format\": 99}" });
    write(unsaved, broken);
    auto booted = boot();
    ASSERT_EQ(booted.app.saving.kept_maps.size(), 1u);
    EXPECT_EQ(booted.app.saving.kept_maps[0].map.path, Path("/n/m0.tovra"));
    EXPECT_EQ(read(unsaved.parent_path() / "unsaved.json.bak"), broken);
    EXPECT_EQ(booted.tasks.count<kit::core::task::MainThread>(), 1u) << "reported";
    // The map that was taken is in no file now, so the first tick stores it.
    EXPECT_NE(booted.app.saving.saved_fingerprint, app::unsaved::fingerprint(booted.app));
    // The file was moved, not copied. The settings file, by contrast, stays in place when it is
    // copied.
    EXPECT_FALSE(std::filesystem::exists(unsaved));

    // Another broken file meets the first copy, which stays, and takes the next name.
    write(unsaved, broken);
    (void)boot();
    // The bytes equal those of the first copy and still get a name of their own. Settings copies
    // are compared by text and kept once; an unsaved file is moved aside each time.
    EXPECT_EQ(read(unsaved.parent_path() / "unsaved.json 2.bak"), broken);
    EXPECT_EQ(read(unsaved.parent_path() / "unsaved.json.bak"), broken);
}

TEST_F(BootFixture, TemporaryFilesOfAKilledRunAreRemoved)
{
    // The id of a process that has ended.
    ::pid_t gone = ::fork();
    // The child leaves with _exit, so it runs none of the test program's exit handlers. The wait
    // that follows reaps it; until then its id would still belong to a process.
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The process id in the name decides: with ids 100 for the ended child and 200 for this
    // process, .unsaved.json.100-1.tmp goes and .unsaved.json.200-1.tmp stays, since a running
    // process may still be writing it.
    auto const stale = fmt::format(".unsaved.json.{}-1.tmp", gone);
    auto const running = fmt::format(".unsaved.json.{}-1.tmp", ::getpid());
    // The same two names go into both folders, so the clean-up is checked in each of them.
    for (auto const& folder : { config, unsaved.parent_path() }) {
        write(folder / stale, "half");
        write(folder / running, "being written");
    }
    (void)boot();
    for (auto const& folder : { config, unsaved.parent_path() }) {
        EXPECT_FALSE(std::filesystem::exists(folder / stale)) << folder;
        EXPECT_TRUE(std::filesystem::exists(folder / running)) << folder;
    }
}

TEST_F(BootFixture, AKeptMapWithoutAFileComesBackInAWindowOfItsOwn)
{
    write(unsaved, backup_of_maps({ map_text("Keep me") }));
    // The record of a map without a file has an empty path.
    auto text = read(unsaved);
    auto at = text.find("/n/m0.tovra");
    ASSERT_NE(at, std::string::npos);
    // Erasing just the characters of the path leaves "path":"" in the record, with the rest of the
    // JSON intact.
    write(unsaved, text.erase(at, std::string_view("/n/m0.tovra").size()));
    auto booted = boot();
    // The map now lives in a pane, so it must not be held a second time among the kept maps. The
    // two windows counted below are the main one and its own.
    EXPECT_TRUE(booted.app.saving.kept_maps.empty());
    EXPECT_EQ(booted.tasks.all<kit::core::task::window::Open>().size(), 2u);
    std::size_t untitled = 0;
    std::as_const(booted.app).for_each_pane([&](app::PaneAddress, app::Pane const& pane) {
        // The map has to come back as unsaved work. If it returned marked as unchanged it would
        // not be counted, and the count of 1 below would fail.
        if (!pane.map.path && pane.map.has_unsaved_changes()) {
            ++untitled;
            EXPECT_EQ(pane.map.map.node(pane.map.map.main_topic()).text, "Keep me");
        }
    });
    EXPECT_EQ(untitled, 1u);
}

// A note kept with unsaved changes stays within reach whatever now stands at its path:
// its Recent row and its palette entry outlast a restart and eight other documents
// opened after it, and naming its path opens it instead of the folder there.
TEST_F(BootFixture, AKeptNoteWhosePathBecameAFolderStaysWithinReach)
{
    auto const notebook = dir / "nb";
    auto const fold = notebook / "Fold.md";
    // Writing a file below Fold.md makes that path a folder, although its name looks like a
    // note's.
    write(fold / "Inside.md", "# Inside\n");
    std::vector<Path> others;
    for (int i = 0; i < 8; ++i) {
        others.push_back(notebook / fmt::format("Other {}.md", i));
        write(others.back(), fmt::format("# Other {}\n", i));
    }
    write(config / "config.toml", settings_text([&](auto& s) {
        s.notebooks = { { "Notebook", notebook } };
        s.add_recent(fold);
    }));
    // The innermost braces make one object and the pair around it makes a list holding that
    // object. With one pair fewer, notes would be an object and not a list of records.
    nlohmann::json backup { { "notes", { { { "path", fold.string() }, { "base", "# Fold\n" }, { "text", "# Fold\n\nkept words\n" } } } },
        { "maps", nlohmann::json::array() }, { "windows", nlohmann::json::array() } };
    write(unsaved, backup.dump());

    auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
    (void)test::settle(app, std::move(task));
    ASSERT_TRUE(app.library);
    auto const main = *app.focused_pane(app.windows.begin()->first);
    auto listed = [&](char const* when) {
        SCOPED_TRACE(when);
        // The rows are a stored result, so they are rebuilt before they are looked at.
        app::dispatch::refresh_sidebar(app, std::chrono::steady_clock::now());
        EXPECT_TRUE(std::ranges::any_of(app.shared_sidebar.recent.rows, [&](auto const& row) { return row.path == fold; })) << "in Recent";
        auto const palette = app::library_palette(app, app::command_palette::PaletteMode::of(app::command_palette::PaletteMode::Tag::OpenInThisPane));
        EXPECT_TRUE(std::ranges::any_of(palette.entries, [&](auto const& entry) {
            // Palette entries can carry other actions too; for those get_if gives null and the
            // entry is passed over.
            auto const* open = std::get_if<app::command_palette::OpenDocument>(&entry.action);
            return open && open->path == fold;
        })) << "among the palette's documents";
    };
    listed("after a restart");
    for (auto const& other : others)
        (void)test::settle(app, app.open_path(main, other));
    ASSERT_EQ(app.saving.kept_notes.size(), 1u);
    listed("after eight other documents");

    auto shows_fold = [&](App const& app) {
        bool found = false;
        app.for_each_pane([&](app::PaneAddress, app::Pane const& pane) {
            // Compares the text as well as the path. A folder has no text to read, so these words
            // can have come only from the unsaved record.
            found = found || (pane.note && pane.note->path == fold && pane.note->current_text() == "# Fold\n\nkept words\n");
        });
        return found;
    };
    // Naming the path in a running program and naming it as the start argument are checked apart,
    // the second with a new start further down.
    auto const named = test::settle(app, app::document::open_requested(app, fold.string()));
    EXPECT_EQ(named.dialogs, 0u) << "not said to be a folder";
    EXPECT_TRUE(shows_fold(app)) << "a later start's path opens the kept note";

    auto [started, first] = App::boot({ config, unsaved, fold.string(), {} });
    auto const at_start = test::settle(started, std::move(first));
    EXPECT_EQ(at_start.dialogs, 0u);
    EXPECT_TRUE(shows_fold(started)) << "the start argument opens the kept note";
}

// The note records of unsaved.json come back as one kept note per path, under the
// path's own bytes: two records of one path (as older runs could write) lose neither
// text, and a copy is made only of words the kept one does not hold.
TEST_F(BootFixture, KeptNoteRecordsComeBackOncePerPathUnderTheirBytes)
{
    struct Record {
        std::string text;
        // Whether the record also carries the path's exact bytes, which a name that is not valid
        // UTF-8 needs.
        bool as_bytes { false };
    };
    struct Case {
        char const* name;
        std::string file_name;
        std::vector<Record> records;
        std::string kept;
        // The text of the copy beside the note, if one is made.
        std::optional<std::string> copy;
    };
    std::string const base = "# Note\n\nbody\n";
    // The later record normally wins: x then y keeps y and puts x in a copy. An unchanged record
    // counts for nothing wherever it stands, so x followed by the base keeps x and needs no copy,
    // and neither do two equal texts.
    std::vector<Case> const cases {
        { "one record", "Note.md", { { "# Note\n\nbody x\n" } }, "# Note\n\nbody x\n", std::nullopt },
        { "the same text twice", "Note.md", { { "# Note\n\nbody x\n" }, { "# Note\n\nbody x\n" } }, "# Note\n\nbody x\n", std::nullopt },
        { "two texts", "Note.md", { { "# Note\n\nbody x\n" }, { "# Note\n\nbody y\n" } }, "# Note\n\nbody y\n", "# Note\n\nbody x\n" },
        { "an unchanged record, then a changed one", "Note.md", { { base }, { "# Note\n\nbody y\n" } }, "# Note\n\nbody y\n", std::nullopt },
        { "a changed record, then an unchanged one", "Note.md", { { "# Note\n\nbody x\n" }, { base } }, "# Note\n\nbody x\n", std::nullopt },
        { "a name that is not UTF-8", "Nu\xe9.md", { { "# Note\n\nbody x\n", true } }, "# Note\n\nbody x\n", std::nullopt },
        { "the same name that is not UTF-8 twice", "Nu\xe9.md", { { "# Note\n\nbody x\n", true }, { "# Note\n\nbody y\n", true } },
            "# Note\n\nbody y\n", "# Note\n\nbody x\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const folder = dir / "nb";
        // Clears the copies of the round before, since whatever else lies in the folder is taken
        // for a copy below.
        std::filesystem::remove_all(folder);
        auto const note = folder / c.file_name;
        write(note, base);
        nlohmann::json notes = nlohmann::json::array();
        for (auto const& record : c.records) {
            // JSON text must be valid UTF-8, so the path field can hold only a lossy form of some
            // names. The exact bytes travel percent-encoded in path_bytes, and the check on the
            // kept note's path fails if they are ignored.
            nlohmann::json value { { "path", unicode::from_utf8_lossy(note.native()) }, { "base", base }, { "text", record.text } };
            if (record.as_bytes)
                value["path_bytes"] = unicode::percent_encode_ill_formed(note.native());
            notes.push_back(value);
        }
        write(unsaved, nlohmann::json { { "notes", notes } }.dump());

        auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
        (void)test::settle(app, std::move(task));
        ASSERT_EQ(app.saving.kept_notes.size(), 1u);
        EXPECT_EQ(app.saving.kept_notes[0].path, note);
        EXPECT_EQ(app.saving.kept_notes[0].current_text(), c.kept);
        std::vector<std::string> copies;
        for (auto const& entry : std::filesystem::directory_iterator(folder))
            if (entry.path() != note)
                copies.push_back(read(entry.path()));
        EXPECT_EQ(copies, c.copy ? std::vector { *c.copy } : std::vector<std::string> {});
        // Sorting out the records must not write to the note itself: the edits are still unsaved.
        EXPECT_EQ(read(note), base);
    }
}

// A note with unsaved changes keeps its row in Recent, in the palette's documents and
// in the start page's chooser whatever is opened or saved after it and across a
// restart, on every road by which it can fall out of the recent list. It lies outside
// every notebook, so nothing but its Recent row leads to it.
TEST_F(BootFixture, AKeptNoteKeepsItsRecentRowOnEveryRoad)
{
    auto const notebook = dir / "nb";
    auto const loose = dir / "loose" / "Fold.md";
    std::vector<Path> others;
    for (int i = 0; i < 8; ++i) {
        others.push_back(notebook / fmt::format("Other {}.md", i));
        write(others.back(), fmt::format("# Other {}\n", i));
    }
    auto const map = notebook / "Real Map.tovra";
    // Types at the end of the first block, so the heading Fold becomes "Fold kept words". The pane
    // must already show a note, because it is dereferenced without a check.
    auto edit_note = [](App& app, app::PaneAddress at) {
        auto& note = *app.pane(at)->note;
        auto& view = app.pane(at)->note.view();
        // What begin_edit returns is handed to finish_edit, so the typing in between goes through
        // the same steps as an edit by the user.
        auto before = note.begin_edit(view);
        note.set_selection(view, note::doc::DocSelection::at({ 0, note.model.blocks[0]->text.size() }));
        (void)note.type_over_selection(view, " kept words", {});
        (void)note.finish_edit(before);
    };
    struct Road {
        char const* name;
        // An ASSERT inside a walk leaves only that walk, not the test; the loop checks afterwards
        // that the note is among the kept ones.
        std::function<void(App&, app::PaneAddress)> walk;
    };
    std::vector<Road> const roads {
        { "eight documents opened after it", [&](App& app, app::PaneAddress main) {
             (void)test::settle(app, app.open_path(main, loose));
             edit_note(app, main);
             for (auto const& other : others)
                 (void)test::settle(app, app.open_path(main, other));
         } },
        { "then a map saved beside its changed file", [&](App& app, app::PaneAddress main) {
             (void)test::settle(app, app.open_path(main, loose));
             edit_note(app, main);
             // Seven notes and then the map make eight documents after the edited note. The save
             // below brings in a ninth path, Real Map 2.tovra.
             for (std::size_t i = 0; i < 7; ++i)
                 (void)test::settle(app, app.open_path(main, others[i]));
             (void)test::settle(app, app.open_path(main, map));
             auto& pane = *app.pane(main);
             pane.chooser.reset();
             (void)test::settle(app, app.apply_map_message(main, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { ::command::Command::of(::command::Kind::AddChild) } }));
             (void)test::settle(app, app.apply_map_message(main, mindmap::editor::MapMessage { mindmap::editor::MapMessage::RenameText { "Topic" } }));
             (void)test::settle(app, app.apply_map_message(main, mindmap::editor::MapMessage { mindmap::editor::MapMessage::CommitRename {} }));
             // Changes the file behind the open map's back, so the save finds a text other than
             // the one it opened. It must then write beside that file and not over it, which the
             // assertion after the save confirms.
             write(map, map_text("Changed in a shell"));
             (void)test::settle(app, app::command::save(app, main, app::command::SaveMode::Save));
             ASSERT_TRUE(std::filesystem::exists(notebook / "Real Map 2.tovra"));
         } },
        { "Ctrl+W on a note that had left the recent list", [&](App& app, app::PaneAddress main) {
             (void)test::settle(app, app.open_path(main, loose));
             // New tabs leave the note open in its own pane. It has no changes yet, so nothing
             // protects its recent entry and the other eight push it out, which the next assertion
             // makes sure of before the edit.
             for (auto const& other : others)
                 (void)test::settle(app, app::document::open_in_new_tab(app, main.window, other));
             ASSERT_TRUE(std::ranges::none_of(app.settings.recent, [&](auto const& r) { return r.path == loose; }));
             (void)test::settle(app, app::split::focus_pane(app, main));
             edit_note(app, main);
             (void)test::settle(app, app::command::run(app, main, ::command::Command::of(::command::Kind::Close)));
             // Closing the pane with unsaved edits is what turns the note into a kept one. It has
             // no row in the recent list at this moment.
             ASSERT_EQ(app.saving.kept_notes.size(), 1u);
         } },
    };
    for (auto const& road : roads) {
        SCOPED_TRACE(road.name);
        // Each road starts from the same files. The second one changes the map and leaves a Real
        // Map 2.tovra, and each round writes the unsaved file and the settings for its restart.
        write(loose, "# Fold\n");
        write(map, map_text("Real Map"));
        std::filesystem::remove(notebook / "Real Map 2.tovra");
        std::filesystem::remove(unsaved);
        write(config / "config.toml", settings_text([&](auto& s) { s.notebooks = { { "Notebook", notebook } }; }));
        auto listed = [&](App& app, char const* when) {
            SCOPED_TRACE(when);
            ASSERT_TRUE(app.library);
            // As every update ends.
            app::unsaved::refresh_paths(app);
            app::dispatch::refresh_sidebar(app, std::chrono::steady_clock::now());
            EXPECT_TRUE(std::ranges::any_of(app.shared_sidebar.recent.rows, [&](auto const& row) { return row.path == loose; })) << "in Recent";
            for (auto const& palette : { app::library_palette(app, app::command_palette::PaletteMode::of(app::command_palette::PaletteMode::Tag::OpenInThisPane)),
                     app::start_chooser(app) }) {
                // The recents are indexes into the palette's entries, so each is looked up there
                // before its path is compared.
                EXPECT_TRUE(std::ranges::any_of(palette.recents, [&](std::size_t index) {
                    auto const* open = std::get_if<app::command_palette::OpenDocument>(&palette.entries[index].action);
                    return open && open->path == loose;
                })) << "a Recent row of the palette and the chooser";
            }
        };
        {
            // The scope destroys this state before the restart, so the second start has nothing
            // but the two files written at its end.
            auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
            (void)test::settle(app, std::move(task));
            auto const main = *app.focused_pane(app.windows.begin()->first);
            road.walk(app, main);
            ASSERT_TRUE(std::ranges::any_of(app.saving.kept_notes, [&](auto const& note) { return note.path == loose; }));
            listed(app, "at once");
            // Stands in for what a running program stores over time: the settings with the recent
            // list, and the backup with the note's text. The restart needs both.
            write(config / "config.toml", settings::render(app.settings));
            ASSERT_FALSE(app::unsaved::write_backup(unsaved, app::unsaved::collect_backup(app)).has_error());
        }
        auto [restarted, task] = App::boot({ config, unsaved, std::nullopt, {} });
        (void)test::settle(restarted, std::move(task));
        listed(restarted, "after a restart");
    }
}

// ---- the start argument and the restored windows ----

struct ArgumentCase {
    std::string name;
    // The argument, with {dir} standing for the test's folder.
    std::string argument;
    // A title without the extension shows that the document opened; the product's own name shows
    // that the start pane stayed.
    std::string title;
};

class BootArgument : public BootFixture, public testing::WithParamInterface<ArgumentCase> { };

TEST_P(BootArgument, OpensTheDocumentInTheMainWindow)
{
    write(dir / "Plans.tovra", map_text("Plans"));
    write(dir / "a b.md", "# Note\n");
    write(dir / "Trip.draft.md", "trip\n");
    auto argument = GetParam().argument;
    if (auto at = argument.find("{dir}"); at != std::string::npos)
        argument.replace(at, 5, dir.path().string());
    auto app = boot_and_load(argument);
    ASSERT_EQ(app.windows.size(), 1u);
    EXPECT_EQ(main_title(app), GetParam().title);
}

// A link is percent-decoded, so %20 finds the file "a b.md", and the host localhost counts as this
// machine. Only the final extension is cut from a title, which leaves "Trip.draft".
INSTANTIATE_TEST_SUITE_P(Arguments, BootArgument,
    testing::Values(ArgumentCase { "map_path", "{dir}/Plans.tovra", "Plans" },
        ArgumentCase { "note_path", "{dir}/a b.md", "a b" },
        ArgumentCase { "only_the_last_extension_goes", "{dir}/Trip.draft.md", "Trip.draft" },
        ArgumentCase { "file_link", "file://{dir}/a%20b.md", "a b" },
        ArgumentCase { "file_link_with_localhost", "file://localhost{dir}/Plans.tovra", "Plans" },
        // What cannot be read leaves the start pane as it was (its error is reported).
        ArgumentCase { "missing_file", "{dir}/Missing.tovra", "Tovra" },
        ArgumentCase { "not_a_map", "{dir}/a b.md.tovra", "Tovra" },
        ArgumentCase { "parent_folder", "..", "Tovra" }),
    [](auto const& info) { return info.param.name; });

// Only the outline formats are imported from outside; a ".markdown" file is read as a
// map and fails visibly. A folder ("..") opens nothing and is said to be one.
TEST_F(BootFixture, AnArgumentOtherThanAnOutlineOrNoteIsReadAsAMap)
{
    write(dir / "Outline.markdown", "# Outline\n\n- a\n");
    struct Case {
        std::string argument;
        std::size_t maps;
        std::size_t dialogs;
    };
    // The markdown file gives one map message and no dialog: its failure travels inside the
    // message. The folder is recognised earlier, so it gives a dialog and no message.
    for (auto const& c : { Case { (dir / "Outline.markdown").string(), 1, 0 }, Case { "..", 0, 1 } }) {
        SCOPED_TRACE(c.argument);
        auto booted = boot(c.argument);
        std::size_t maps = 0, imports = 0;
        for (auto& m : booted.tasks.messages()) {
            maps += m.kind() == app::MessageKind::MapOpened ? 1 : 0;
            imports += m.kind() == app::MessageKind::Imported ? 1 : 0;
        }
        EXPECT_EQ(maps, c.maps);
        EXPECT_EQ(imports, 0u);
        EXPECT_EQ(booted.tasks.count<kit::core::task::MainThread>(), c.dialogs);
    }
}

// An outline named at the start opens as a map in the first window's pane, shown
// rather than the welcome screen, whether it is saved into a notebook or not.
TEST_F(BootFixture, AnOutlineArgumentOpensInTheMainWindow)
{
    write(dir / "plan.opml", R"(<opml><body><outline text="Launch"><outline text="Ads"/></outline></body></opml>)");
    struct Case {
        char const* name;
        bool notebook;
        char const* title;
    };
    // Without a notebook the imported map has no file and stays "Untitled"; with one it takes its
    // name from the main topic, "Launch".
    for (auto const& c : { Case { "no notebook", false, "Untitled" }, Case { "a notebook", true, "Launch" } }) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(config);
        std::filesystem::remove_all(dir / "notebook");
        if (c.notebook) {
            std::filesystem::create_directories(dir / "notebook");
            write(config / "config.toml", settings_text([&](auto& s) { s.notebooks = { { "Notebook", dir / "notebook" } }; }));
        }
        // The whole chain of tasks has to run here. boot_and_load passes on only opened maps and
        // notes, so the result of an import would be lost.
        auto [app, task] = App::boot({ config, unsaved, (dir / "plan.opml").string(), {} });
        (void)test::settle(app, std::move(task));
        ASSERT_EQ(app.windows.size(), 1u);
        auto const id = app.windows.begin()->first;
        EXPECT_FALSE(app::split::is_window_blank(app, id)) << "the welcome screen would hide the map";
        EXPECT_EQ(main_title(app), c.title);
        auto const* shown = app.pane(*app.focused_pane(id));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->map.map.node(shown->map.map.main_topic()).text, "Launch");
        EXPECT_FALSE(shown->chooser);
    }
}

// Of several files given at the start, the first opens and the window names the rest.
TEST_F(BootFixture, FilesAfterTheFirstAreNamedInTheWindow)
{
    write(dir / "a.md", "a");
    // The number of dialogs for a single file is the baseline, so the test asks for exactly one
    // more and does not depend on what else a start may show.
    auto const alone = boot((dir / "a.md").string()).tasks.count<kit::core::task::MainThread>();
    auto several = boot((dir / "a.md").string(), { "b.md", "Notes/c d.md" });
    EXPECT_EQ(several.tasks.count<kit::core::task::MainThread>(), alone + 1) << "one dialog names them";
    std::size_t notes = 0;
    for (auto& m : several.tasks.messages())
        notes += m.kind() == app::MessageKind::NoteOpened ? 1 : 0;
    EXPECT_EQ(notes, 1u) << "only the first is opened";
}

// After a crash, the argument names a document a restored window showed too: it opens
// once, in the main window, and no other window is left as a bare start page. A row per
// kind of document, and per place of it in the windows list.
TEST_F(BootFixture, TheArgumentAmongTheRestoredWindowsOpensOnce)
{
    write(dir / "Plans.tovra", map_text("Plans"));
    write(dir / "x.md", "# x\n");
    write(dir / "y.md", "# y\n");
    struct Case {
        char const* name;
        std::string argument;
        // The documents the last run had open, as the start will find them in unsaved.json. Each
        // case lists the argument among them, so the number of windows must not grow.
        std::vector<std::string> windows;
        std::vector<std::string> titles; // the windows' titles, sorted
    };
    auto const x = (dir / "x.md").string();
    auto const y = (dir / "y.md").string();
    auto const plans = (dir / "Plans.tovra").string();
    // The last row goes through a folder "sub" that is not created, so the two spellings can be
    // matched only by reducing the path's text, not by asking the file system.
    Case const cases[] {
        { "a note, first", x, { x, y }, { "x", "y" } },
        { "a note, last", x, { y, x }, { "x", "y" } },
        { "a note, alone", x, { x }, { "x" } },
        { "a map", plans, { y, plans }, { "Plans", "y" } },
        { "a note by a file link", "file://" + x, { x, y }, { "x", "y" } },
        { "a note by another spelling", (dir / "sub" / ".." / "x.md").string(), { x }, { "x" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write(unsaved, nlohmann::json { { "windows", c.windows } }.dump());
        auto [app, task] = App::boot({ config, unsaved, c.argument, {} });
        (void)test::settle(app, std::move(task));
        std::vector<std::string> titles;
        for (auto const& [id, w] : app.windows)
            titles.push_back(app.title(id));
        // The comparison is about which documents are shown, not the order of the windows.
        // Capitals sort first, hence "Plans" before "y".
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(main_title(app), c.titles.size() == 1 ? c.titles.front() : app.title(app.windows.begin()->first));
    }
}

TEST_F(BootFixture, RestoredWindowsOpenBesideTheArgument)
{
    write(dir / "Plans.tovra", map_text("Plans"));
    write(dir / "x.md", "x");
    write(dir / "y.md", "y");
    nlohmann::json backup { { "windows", { (dir / "x.md").string(), (dir / "y.md").string() } } };
    write(unsaved, backup.dump());
    // Without an argument the first restored document takes the main window.
    EXPECT_EQ(boot().tasks.count<kit::core::task::window::Open>(), 2u);
    // With one, every restored document gets a window of its own.
    auto with_argument = boot((dir / "Plans.tovra").string());
    // The main window holds the argument, and x.md and y.md get one each.
    EXPECT_EQ(with_argument.tasks.count<kit::core::task::window::Open>(), 3u);
    EXPECT_EQ(with_argument.app.windows.size(), 3u);
}

}
