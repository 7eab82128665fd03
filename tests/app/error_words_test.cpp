// Every road that tells the user of a failure, against the fault that makes it fail,
// read as the user reads it: the dialog's headline, the file it names on its first
// line, and what it says happened, never a reader's or the system's words.

#include "app/state/app.hpp"
#include "app/base/msg/keymap_loaded.hpp"
#include "app/base/report_error.hpp"
#include "app/command/run.hpp"
#include "app/document/export.hpp"
#include "app/files/files.hpp"
#include "app/files/journal.hpp"
#include "app/keys/shortcuts_view.hpp"
#include "command/command.hpp"
#include "export/command_line.hpp"
#include "keymap/file.hpp"
#include "keymap/keymap.hpp"
#include "settings/settings.hpp"
#include "support/disk_faults.hpp"
#include "support/local_data_dir.hpp"
#include "support/temp_dir.hpp"
#include "dialog_probe.hpp"
#include "platform/dialog.hpp"
#include "task_probe.hpp"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <deque>
#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using app::App;
using app::Path;

// Missing folders are made first, since a stream does not create them. The text goes out in binary
// and by its length, so NUL bytes and line ends reach the file as given; the stream is a
// temporary, so the file is closed on return.
void write(Path const& path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// What a road showed: a message box's window title and its main text. Roads that end without a box
// fill it by hand and leave the title empty.
struct Shown {
    std::string title;
    std::string text;
};

// Every dialog the task and the messages it ends in show, in order: each dialog is
// started, read while it shows, and dismissed only once all are started, so a report
// shown twice at once would be read twice.
std::vector<Shown> shown(App& app, app::Task first)
{
    std::vector<Shown> seen;
    // Boxes already read, in step with seen: a box is added to both at once. They stay open until
    // the queue is done, so this list is also what gets dismissed at the end.
    std::vector<QMessageBox*> open;
    std::deque<app::Message> queue;
    // Holds every probe until the function returns, so a started dialog's task outlives its box.
    // The pointers keep a probe's address steady when the vector grows.
    std::vector<std::unique_ptr<test::TaskProbe>> probes;
    // Starts the dialogs of one task, reads the boxes that appeared, then queues the task's
    // messages for the loop below.
    auto take = [&](app::Task task) {
        auto& probe = *probes.emplace_back(std::make_unique<test::TaskProbe>(std::move(task)));
        for (auto* dialog : probe.all<kit::core::task::MainThread>()) {
            // The dialog's answer is dropped, so dismissing a box adds nothing to the queue.
            dialog->start([](std::optional<kit::core::AnyMessage>) {});
            // Lets Qt handle what the start has posted before the visible windows are searched.
            // Boxes from earlier dialogs are still visible then, hence the check against open.
            QApplication::processEvents();
            for (auto* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && std::find(open.begin(), open.end(), box) == open.end()) {
                    open.push_back(box);
                    seen.push_back({ box->windowTitle().toStdString(), box->text().toStdString() });
                }
        }
        for (auto& m : probe.messages())
            queue.push_back(std::move(m));
    };
    take(std::move(first));
    // An update may give messages that lead to further updates; the guard ends the loop after 100
    // of them, so a cycle cannot hang the test.
    for (int guard = 0; !queue.empty() && guard < 100; ++guard) {
        auto m = std::move(queue.front());
        queue.pop_front();
        // Messages of the new task join the back of the queue, so they are handled in the order in
        // which they arose.
        take(app.update(std::move(m)));
    }
    for (auto* box : open)
        box->done(QMessageBox::Ok);
    // Works off the events of the dismissal, so that the next call to shown starts after these
    // boxes have closed.
    QApplication::processEvents();
    return seen;
}

// Gives a test its own folders for settings, data and notes. dir comes first because the other
// members are initialized from it, and for the same reason it is destroyed last.
struct ErrorWords : testing::Test {
    test::TempDir dir;
    test::LocalDataDir const data { dir / "data" };
    Path config = dir / "config";
    Path unsaved = dir / "data" / "unsaved.json";
    // A notebook whose folder "ro" may not be written, holding one note.
    Path ro = dir / "notes" / "ro";
    // Keeps what start_application returns until the fixture goes. It is the last member, so it is
    // released before the temporary folders.
    std::shared_ptr<void> qt;

    void SetUp() override
    {
        qt = platform::dialog::start_application();
        fs::create_directories(ro);
        write(ro / "Pic.md", "# Pic\n");
    }
    // Runs after a failed ASSERT too, so a test that stops halfway still leaves ro writable and
    // its contents can be deleted.
    void TearDown() override { test::make_unwritable(ro, false); }

    // Starts the app on whatever config holds by now, so a road writes its files before calling
    // this. Dialogs shown at start are dismissed and dropped; a road that tests those calls
    // App::boot itself.
    App boot()
    {
        auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
        (void)shown(app, std::move(task));
        // app is a structured binding, which a plain return would copy rather than move.
        return std::move(app);
    }
    // The settings of a user of the notebook "ro", with a line of its own before it.
    std::string settings_of_ro(std::string_view line)
    {
        return fmt::format("onboarded = true\nlast_version = \"1.2.2\"\n{}\n\n[[recent]]\npath = \"{}\"\n\n[[recent.opened]]\n"
                           "secs_since_epoch = 0\nnanos_since_epoch = 0\n\n[[notebooks]]\nname = \"ro\"\npath = \"{}\"\n",
            line, (ro / "Pic.md").string(), ro.string());
    }
};

// A row: the fault made and the road that meets it (which gives the dialogs it shows),
// then the headline, the file named on the first line ({config}, {ro} and {notes} its
// folders), and what the dialog says after it.
struct Row {
    char const* fault;
    // Kept as a function so that building the table causes no fault; the road runs when the loop
    // reaches its row, on a cleared config.
    std::function<std::vector<Shown>()> road;
    char const* headline;
    char const* file;
    // Like the file, a format text whose {names} are filled in before comparing. It does not own
    // its characters: longer ones live in texts, which must outlive the rows.
    char const* said;
};

TEST_F(ErrorWords, EveryRoadSaysWhatCouldNotBeDoneToWhichFileAndWhatHappened)
{
    // The helpers from here on return a road for a row. What they are given is captured by value,
    // because the road runs long after the helper has returned.
    auto at_start = [&](char const* file, std::string text) {
        return [&, file, text] {
            write(config / file, text);
            // boot() would swallow the very dialogs this road is there to read.
            auto [app, task] = App::boot({ config, unsaved, std::nullopt, {} });
            return shown(app, std::move(task));
        };
    };
    auto keymap_read_while_running = [&](std::string text) {
        return [&, text] {
            auto app = boot();
            // The keymap is installed apart from app, so it is set from no file here, whatever an
            // earlier row left. The faulty text then arrives as a message and is not written to
            // disk.
            keymap::install(keymap::load(std::nullopt));
            return shown(app, app.update(app::Message(app::msg::KeymapLoaded { keymap::file::Found::of_text(text) })));
        };
    };
    // The notice above the Keyboard Shortcuts list, one line of it a row's line.
    auto shortcuts_notice_at_start = [&](std::string text) {
        // Reads the notice from the app's state after the start, not from a box. Its lines are
        // joined by newlines, so the loop can split off the first one as it does for a dialog.
        return [&, text] {
            write(config / "keymap.json", text);
            auto app = boot();
            std::string lines;
            for (auto const& line : app::keys::notice_lines(app.keys.shortcuts, *keymap::current()))
                lines += (lines.empty() ? "" : "\n") + line;
            return std::vector<Shown> { { "", lines } };
        };
    };
    // The folder is made read-only after the start, so that the command is what meets the fault
    // and not the start itself.
    auto command_in_read_only_notebook = [&](command::Kind kind) {
        return [&, kind] {
            write(config / "config.toml", settings_of_ro("theme = \"nord\""));
            auto app = boot();
            EXPECT_TRUE(test::make_unwritable(ro, true));
            auto target = app.focused_pane(app.windows.begin()->first);
            return shown(app, app::command::run(app, target, command::Command::of(kind)));
        };
    };
    auto journal_entry_in_read_only_notebook = [&] {
        write(config / "config.toml", settings_of_ro("theme = \"nord\""));
        auto app = boot();
        app.settings.date_format = settings::DateFormat::DayMonthYearDots;
        EXPECT_TRUE(test::make_unwritable(ro, true));
        auto target = app.focused_pane(app.windows.begin()->first);
        // A fixed day, 5 March 2026 at 9:07, which the format chosen above turns into the
        // 05.03.2026.md that the row expects.
        dates::LocalTime const now { std::chrono::year(2026) / 3 / 5, 9, 7 };
        return shown(app, app::files::new_journal_entry_at(app, *target, ro, now));
    };
    auto export_into_read_only_folder = [&](export_::ExportJob job, char const* name) {
        return [&, job, name] {
            auto app = boot();
            EXPECT_TRUE(test::make_unwritable(ro, true));
            return shown(app, app::document::write_export_file(std::make_shared<export_::ExportJob const>(job), ro / name));
        };
    };
    // The path is copied into the road: rows pass temporaries such as dir / "img" / "dot.png",
    // which are gone when the road runs.
    auto opened_at_start = [&](Path const& argument) {
        return [&, argument] {
            auto [app, task] = App::boot({ config, unsaved, argument.string(), {} });
            return shown(app, std::move(task));
        };
    };
    // Needs no app: the error returned is taken as the text. Should the export succeed, the text
    // is empty and the row fails on its first line.
    auto exported_from_command_line = [&](Path const& from) {
        return [&, from] {
            std::vector<std::string> const args { from.string(), (dir / "x.png").string() };
            auto done = export_::command_line::run(args);
            return std::vector<Shown> { { "", done ? std::string() : done.error() } };
        };
    };
    fs::create_directories(dir / "img");
    // The length is given because the bytes hold NULs, at which a plain C string would end: 8
    // bytes of PNG signature, 4 of chunk length, 4 of chunk name. No picture follows.
    write(dir / "img" / "dot.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // A link may be made to a path that does not exist, but ro must still be writable, so it is
    // made before any row runs.
    fs::create_symlink("/nonexistent/x.md", ro / "Dangling.md");
    // 14 characters come before the first bracket, so column 271, which the row expects, is the
    // 257th bracket: reading stops there, far short of the 100,000.
    std::string const deep = "grid_hidden = " + std::string(100'000, '[') + "\n";
    std::string const kept_as = "The file was kept as “{config}/config.toml.bak”.";
    std::string const built_in = ", so none of its shortcuts could be read.\n\nThe built-in shortcuts apply, and the file is left as it is.";
    // Complete and const before the rows take pointers into it, so those stay valid. {config}
    // inside is replaced only at the comparison. Rows refer to these by index, so a new text
    // belongs at the end.
    std::vector<std::string> const texts {
        "gives the shortcut “secondary-o” 5 at line 1, where the name of a command belongs" + built_in,
        "ends before its shortcuts do, at line 1" + built_in,
        "names “bindings” twice in one section, at line 1" + built_in,
        "gives the context 3 at line 2, where a text such as “map && !editing” belongs" + built_in,
        "goes on after its list of shortcuts, at line 1" + built_in,
        "holds NUL bytes, not text" + built_in,
        "unknown action “no-such-command” for “ctrl-k”.\n\nIt was set aside, and the file’s other shortcuts apply.",
        "was changed and read again, and it ends before its shortcuts do, at line 1, so none of its shortcuts could be read.\n\n"
        "The built-in shortcuts apply now, and the file is left as it is.",
        "was changed and read again: unknown action “no-such-command” for “ctrl-k”.\n\nIt was set aside, and the file’s other shortcuts apply now.",
        "\nThe built-in shortcuts apply, and the file is left as it is.",
        "is damaged at line 3, column 17, so line 3 was set aside. The notebooks, recent files and other settings on every other line were "
        "read.\n\nThe other settings take their defaults. "
            + kept_as,
        "is damaged at line 3, column 271, so line 3 was set aside. The notebooks, recent files and other settings on every other line were "
        "read.\n\nThe other settings take their defaults. "
            + kept_as,
    };
    std::vector<Row> const rows {
        { "keymap.json: a number for a command, at start", at_start("keymap.json", R"([{ "bindings": { "secondary-o": 5 } }])"),
            "Could not read the keyboard shortcuts", "keymap.json (in {config})", texts[0].c_str() },
        { "keymap.json: cut off, at start", at_start("keymap.json", R"([{ "bindings": { "ctrl-k": "open" })"),
            "Could not read the keyboard shortcuts", "keymap.json (in {config})", texts[1].c_str() },
        { "keymap.json: a key twice in a section, at start", at_start("keymap.json", R"([{ "bindings": {}, "bindings": {} }])"),
            "Could not read the keyboard shortcuts", "keymap.json (in {config})", texts[2].c_str() },
        { "keymap.json: a number for a context, at start", at_start("keymap.json", "[{\n\"context\": 3 }]"),
            "Could not read the keyboard shortcuts", "keymap.json (in {config})", texts[3].c_str() },
        { "keymap.json: text after its list, at start", at_start("keymap.json", "[] []"),
            "Could not read the keyboard shortcuts", "keymap.json (in {config})", texts[4].c_str() },
        { "keymap.json: zeros, at start", at_start("keymap.json", std::string(16, '\0')),
            "Could not read the keyboard shortcuts", "keymap.json (in {config})", texts[5].c_str() },
        { "keymap.json: an unknown command, at start", at_start("keymap.json", R"([{ "bindings": { "ctrl-k": "no-such-command" } }])"),
            "Could not use a keyboard shortcut", "keymap.json (in {config})", texts[6].c_str() },
        { "keymap.json: cut off, read while running", keymap_read_while_running(R"([{ "bindings": { "ctrl-k": "open" })"),
            "Could not read the keyboard shortcuts", "keymap.json (in {config})", texts[7].c_str() },
        { "keymap.json: an unknown command, read while running", keymap_read_while_running(R"([{ "bindings": { "ctrl-k": "no-such-command" } }])"),
            "Could not use a keyboard shortcut", "keymap.json (in {config})", texts[8].c_str() },
        // The window's notice has no headline; it says what the dialog says.
        { "keymap.json: cut off, on the Keyboard Shortcuts page", shortcuts_notice_at_start(R"([{ "bindings": { "ctrl-k": "open" })"), "",
            "keymap.json ends before its shortcuts do, at line 1, so none of its shortcuts could be read.", texts[9].c_str() },
        { "config.toml: cut off in a value", at_start("config.toml", settings_of_ro("grid_hidden = tr\nsort = \"name\"")),
            "Could not read the settings", "config.toml (in {config})", texts[10].c_str() },
        { "config.toml: a value nested 100,000 deep", at_start("config.toml", settings_of_ro(deep)),
            "Could not read the settings", "config.toml (in {config})", texts[11].c_str() },
        { "a new mind map in a read-only notebook", command_in_read_only_notebook(command::Kind::New),
            "Could not create the mind map", "ro (in {notes})", "is read-only\n\nThe map stays open, unsaved: save it in another folder." },
        { "a new note in a read-only notebook", command_in_read_only_notebook(command::Kind::NewNote),
            "Could not create the note", "ro (in {notes})", "is read-only" },
        { "a new board in a read-only notebook", command_in_read_only_notebook(command::Kind::NewBoard),
            "Could not create the board", "ro (in {notes})", "is read-only" },
        { "a journal entry in a read-only notebook", journal_entry_in_read_only_notebook, "Could not create the journal entry",
            "05.03.2026.md (in {ro})", "its folder “ro” is read-only" },
        { "a note exported into a read-only folder",
            export_into_read_only_folder(export_::ExportJob { export_::ExportJob::NotePage { { "# Pic\n", "Pic", {}, {}, 0 } } }, "Pic.html"),
            "Could not export the note", "Pic.html (in {ro})", "its folder “ro” is read-only" },
        { "a map's outline exported into a read-only folder",
            export_into_read_only_folder(export_::ExportJob { export_::ExportJob::Text { "# Start\n" } }, "Start.md"),
            "Could not export the mind map", "Start.md (in {ro})", "its folder “ro” is read-only" },
        { "an image given to open", opened_at_start(dir / "img" / "dot.png"), "Could not open the file", "dot.png (in {dir}/img)",
            "is an image: Tovra opens mind maps (.tovra) and notes (.md)" },
        { "a link to nothing given to open", opened_at_start(ro / "Dangling.md"), "Could not open the note", "Dangling.md (in {ro})",
            "is a link to /nonexistent/x.md, which does not exist" },
        // Two roads notice it: it is said once.
        { "a folder given to open", opened_at_start(ro), "Could not open the folder", "ro (in {notes})",
            "is a folder; open it as a notebook from the start page" },
        // The command line has no headline, and says it on one line.
        { "a note given to --export", exported_from_command_line(ro / "Pic.md"), "", "--export takes a mind map; {ro}/Pic.md is a note", "" },
    };

    for (auto const& row : rows) {
        SCOPED_TRACE(row.fault);
        // Without this, a keymap.json or config.toml of an earlier row would add its own dialog to
        // this one.
        fs::remove_all(config);
        test::make_unwritable(ro, false);
        auto said = row.road();
        // Undone before the ASSERT below can leave the test.
        test::make_unwritable(ro, false);
        // An ASSERT, since said[0] is read next: no dialog, or the same failure told twice, ends
        // the test here. The checks after it let the remaining rows run.
        ASSERT_EQ(said.size(), 1u) << "dialogs shown: " << said.size();
        // The texts are not known at compile time, hence fmt::runtime. A row may use some of the
        // names and leave out others, but a literal brace in it would have to be doubled.
        auto expand = [&](char const* text) {
            return fmt::format(fmt::runtime(text), fmt::arg("config", config.string()), fmt::arg("ro", ro.string()), fmt::arg("dir", dir.path().string()),
                fmt::arg("notes", ro.parent_path().string()));
        };
        EXPECT_EQ(said[0].title, row.headline);
        auto const& text = said[0].text;
        auto const line_end = text.find('\n');
        EXPECT_EQ(text.substr(0, line_end), expand(row.file));
        // With no newline the whole text is the first line and nothing may follow, as for
        // --export. The case is needed because npos + 1 wraps to 0, which would give the whole
        // text again.
        EXPECT_EQ(line_end == std::string::npos ? std::string() : text.substr(line_end + 1), expand(row.said));
    }
}

// A failure that two roads notice at once is said once, and again once the first
// dialog is gone.
TEST_F(ErrorWords, OneFailureIsShownOnce)
{
    auto app = boot();
    // Builds two equal reports anew for each call, as a task is used up when it is shown.
    auto twice = [] {
        std::vector<app::Task> reports;
        for (int i = 0; i < 2; ++i)
            reports.push_back(app::report_error("Could not open the folder", "nb (in /home/u)\nis a folder", {}));
        return app::Task::batch(std::move(reports));
    };
    EXPECT_EQ(shown(app, twice()).size(), 1u);
    // The first call dismissed its box before returning, so an equal report has to appear again.
    EXPECT_EQ(shown(app, twice()).size(), 1u) << "not shown again after the first was dismissed";
    // The same headline with another file is another failure: both must show, so the headline
    // alone may not decide what counts as a repeat.
    auto other = app::Task::batch(app::report_error("Could not open the folder", "nb (in /home/u)\nis a folder", {}),
        app::report_error("Could not open the folder", "other (in /home/u)\nis a folder", {}));
    EXPECT_EQ(shown(app, std::move(other)).size(), 2u);
}

}
