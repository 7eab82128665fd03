// Every road that writes, moves or reads a file for the user, against the faults a
// user's disk has, read as the user reads it: the text under the dialog's title (or
// the command line's error).

#include "app/document/document.hpp"
#include "app/document/export.hpp"
#include "app/base/msg/map_export_failed.hpp"
#include "export/command_line.hpp"
#include "library/file_moves.hpp"
#include "library/new_files.hpp"
#include "mindmap/writer.hpp"
#include "platform/trash.hpp"
#include "support/disk_faults.hpp"
#include "support/files.hpp"
#include "support/local_data_dir.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"
#include "task_probe.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using library::Path;

// For roads that run as a task. The outer optional is whether the task answered, the inner result
// is whether the work succeeded, and success comes out as the empty string.
template<typename T>
std::string report(std::optional<base::Result<T, library::MapFileError>> const& result)
{
    // This text equals no row's, so a task that ends without a result fails its row even where the
    // row expects the empty string.
    if (!result)
        return "no answer";
    return *result ? std::string() : result->error().report();
}

// For the roads that return their result directly, such as opening a note or a map, with no task
// that could leave them unanswered.
template<typename T>
std::string report(base::Result<T, library::MapFileError> const& result)
{
    return result ? std::string() : result.error().report();
}

// One user action, found by its name from the rows. The name must match a row's `road` text
// exactly.
struct Road {
    char const* name;
    // The entry in the faulted folder the road acts on, or none when it makes one.
    char const* file;
    // The text the user reads, empty when the road did its work.
    std::function<std::string(Path const& folder, Path const& file)> run;
};

// One state of the disk. `make` runs just before the road and `undo` just after it; a `make` that
// returns false skips both.
struct Fault {
    char const* name;
    // Puts the road's file in place (by `place`) as the fault allows; false when this
    // machine cannot make the fault.
    std::function<bool(Path const& folder, Path const& file, std::function<void()> const& place)> make;
    std::function<void(Path const& folder)> undo;
};

// A row: what the road says under the fault, with {in} the faulted folder's path, {name}
// its name and {out} the folder outside it that a drag comes from.
struct Row {
    char const* road;
    char const* fault;
    // {dir} may also appear: it is the folder that holds the faulted one. The text goes through
    // fmt, so a literal brace would have to be doubled.
    char const* said;
};

// Each row pairs one road with one fault: the fault is made in a fresh folder, the road is run
// there, the fault is undone, and the text is compared. Pairs without a row are not tried, so a
// new road or fault has no effect until rows name it.
TEST(FileFaults, EveryRoadSaysWhatHappened)
{
    test::TempDir dir;
    test::LocalDataDir const data(dir / "data");
    // This map stays outside the faulted folders, so the "--export" road can read its source and
    // only the writing of Start.svg meets the fault.
    auto const map = dir / "Start.tovra";
    test::write_file(map, mindmap::serialize_map(mindmap::Map::from_main_topic("Start")));
    // An ordinary folder that no fault touches: "drag in" takes its file from here and "drag out"
    // moves its file to here.
    auto const outside = dir / "outside";
    fs::create_directory(outside);

    // Passes the source and the target as the two arguments. The error is already one string with
    // the full path in it, which is why these rows have no "(in {in})" title line.
    auto export_from_command_line = [](Path const& from, Path const& to) {
        std::vector<std::string> const args { from.string(), to.string() };
        auto done = export_::command_line::run(args);
        return done ? std::string() : done.error();
    };
    // The lambdas hold the locals above by reference, so they may only run inside this test.
    std::vector<Road> const roads {
        { "export from the palette", "Start.md",
            [](Path const&, Path const& file) {
                // A job of ready text needs no map or pane, so what the road can report comes from
                // writing the file.
                auto job = std::make_shared<export_::ExportJob const>(export_::ExportJob { export_::ExportJob::Text { "# Start\n" } });
                auto messages = test::TaskProbe(app::document::write_export_file(job, file)).messages();
                auto const* failed = messages.empty() ? nullptr : messages.front().get_if<app::msg::MapExportFailed>();
                // No message, a different message and a failure without an error all become the
                // empty string. Every row of this road expects a text, so none of these can pass
                // for the refusal.
                return failed && failed->error ? *failed->error : std::string();
            } },
        { "--export", "Start.svg", [&](Path const&, Path const& file) { return export_from_command_line(map, file); } },
        // The command line reads the map it is given as the window opens it.
        // The command line reads the map it is given as the window opens it.
        { "--export of the file", "Plan.tovra", [&](Path const&, Path const& file) { return export_from_command_line(file, dir / "Plan.svg"); } },
        { "--export of another kind of file", "readme.txt",
            [&](Path const&, Path const& file) { return export_from_command_line(file, dir / "readme.svg"); } },
        { "new note", nullptr, [](Path const& folder, Path const&) { return report(test::run_blocking(library::new_note(folder))); } },
        { "new folder", nullptr, [](Path const& folder, Path const&) { return report(test::run_blocking(library::new_folder(folder))); } },
        { "rename", "Pic.md", [](Path const&, Path const& file) { return report(test::run_blocking(library::rename_file(file, "Photo"))); } },
        { "drag in", nullptr,
            [&](Path const& folder, Path const&) {
                // Named after the row's folder so that rows never share a source: the 17th row's
                // folder is book17, its source is book17.md, and {name}.md in the expected text
                // gives the same name.
                auto const source = outside / (folder.filename().string() + ".md");
                test::write_file(source, "pic\n");
                return report(test::run_blocking(library::move_file(source, folder)));
            } },
        { "drag out", "Pic.md", [&](Path const&, Path const& file) { return report(test::run_blocking(library::move_file(file, outside))); } },
        { "move to trash", "Pic.md", [](Path const&, Path const& file) { return report(test::run_blocking(library::move_to_trash(file, platform::move_to_trash))); } },
        { "duplicate", "Pic.md", [](Path const&, Path const& file) { return report(test::run_blocking(library::duplicate(file))); } },
        { "open a note", "Pic.md", [](Path const&, Path const& file) { return report(app::document::open_note_file(file)); } },
        { "open a map", "Plan.tovra", [](Path const&, Path const& file) { return report(app::document::open_map_file(file)); } },
        // A file whose name says no kind that opens is read as a map.
        { "open another kind of file", "readme.txt", [](Path const&, Path const& file) { return report(app::document::open_map_file(file)); } },
    };

    // Gives a road a sound file of its kind: a map that parses for .tovra, and a short text for
    // the rest. For the exports this is a file already standing at the target.
    auto place = [](Path const& file) {
        if (file.extension() == ".tovra")
            test::write_file(file, mindmap::serialize_map(mindmap::Map::from_main_topic("Plan")));
        else
            test::write_file(file, "pic\n");
    };
    std::vector<Fault> const faults {
        { "a full disk",
            [](Path const& folder, Path const&, std::function<void()> const& put) {
                // Where the machine cannot make such a disk, nothing has been placed yet and the
                // row is skipped.
                if (!test::make_full_disk(folder))
                    return false;
                // The file needs room to be written, so the disk is freed, given the file, and
                // filled again. Without this step the road would meet a missing or cut-off file
                // instead of a full disk.
                test::free_full_disk(folder);
                put();
                // Takes up the freed room with up to 65536 bytes. The stream does not throw when
                // the room runs out, and as a temporary it is closed at the end of the statement,
                // before the road runs.
                std::ofstream(folder / "filler") << std::string(64 * 1024, 'x');
                return true;
            },
            test::remove_full_disk },
        { "a read-only folder",
            [](Path const& folder, Path const&, std::function<void()> const& put) {
                // The file goes in first, since nothing could be created once the folder is
                // unwritable.
                put();
                // False when the folder could not be made unwritable, which skips the row.
                return test::make_unwritable(folder, true);
            },
            [](Path const& folder) { test::make_unwritable(folder, false); } },
        { "a missing file", [](Path const&, Path const&, std::function<void()> const&) { return true; }, [](Path const&) {} },
        { "a missing folder",
            [](Path const& folder, Path const&, std::function<void()> const&) {
                // Removes only an empty folder, which holds here because `place` has not been
                // called.
                fs::remove(folder);
                return true;
            },
            [](Path const&) {} },
        { "a folder in the file's place",
            [](Path const&, Path const& file, std::function<void()> const&) {
                // The name is free because `place` is not called. This fault and the next need a
                // road with a file; for one without, `file` would be the folder itself.
                fs::create_directory(file);
                return true;
            },
            [](Path const&) {} },
        { "a damaged file",
            [](Path const&, Path const& file, std::function<void()> const&) {
                test::write_file(file, file.extension() == ".tovra" ? std::string("{\"version\":1,\"nodes\":[") : std::string("caf\xE9\n"));
                return true;
            },
            [](Path const&) {} },
    };

    // An empty text is a claim too: the road must do its work in spite of the fault. Dialog texts
    // put the name and its folder on the first line and the reason on the second, while command
    // line texts start with the whole path.
    std::vector<Row> const rows {
        { "export from the palette", "a full disk", "Start.md (in {in})\nthe disk is full" },
        { "export from the palette", "a read-only folder", "Start.md (in {in})\nits folder “{name}” is read-only" },
        { "export from the palette", "a missing folder", "Start.md (in {in})\nits folder no longer exists" },
        { "export from the palette", "a folder in the file's place", "Start.md (in {in})\n“Start.md” is now a folder" },
        { "--export", "a full disk", "{in}/Start.svg: the disk is full" },
        { "--export", "a read-only folder", "{in}/Start.svg: its folder “{name}” is read-only" },
        { "--export", "a missing folder", "{in}/Start.svg: its folder no longer exists" },
        { "--export", "a folder in the file's place", "{in}/Start.svg: “Start.svg” is now a folder" },
        { "new note", "a full disk", "{name} (in {dir})\nthe disk is full" },
        { "new note", "a read-only folder", "{name} (in {dir})\nis read-only" },
        // A folder that went is made again, with the note in it.
        { "new note", "a missing folder", "" },
        { "new folder", "a read-only folder", "{name} (in {dir})\nis read-only" },
        { "new folder", "a missing folder", "" },
        // Renaming takes no room.
        { "rename", "a full disk", "" },
        { "rename", "a read-only folder", "Pic.md (in {in})\nits folder “{name}” is read-only" },
        { "rename", "a missing file", "Pic.md (in {in})\nthe file does not exist" },
        { "drag in", "a read-only folder", "{name}.md (in {out})\nthe folder “{name}” it would move into is read-only" },
        { "drag in", "a missing folder", "{name}.md (in {out})\nthe folder “{name}” it would move into no longer exists" },
        { "drag out", "a read-only folder", "Pic.md (in {in})\nits folder “{name}” is read-only" },
        { "drag out", "a missing file", "Pic.md (in {in})\nthe file does not exist" },
        { "move to trash", "a full disk", "Pic.md (in {in})\nthe disk is full" },
        { "move to trash", "a read-only folder", "Pic.md (in {in})\nits folder “{name}” is read-only" },
        { "move to trash", "a missing file", "Pic.md (in {in})\nthe file does not exist" },
        { "duplicate", "a full disk", "Pic.md (in {in})\nthe disk is full" },
        { "duplicate", "a read-only folder", "Pic.md (in {in})\nits folder “{name}” is read-only" },
        { "duplicate", "a missing file", "Pic.md (in {in})\nthe file does not exist" },
        { "duplicate", "a folder in the file's place", "Pic.md (in {in})\n“Pic.md” is now a folder" },
        // Reading needs neither room nor a writable folder.
        { "open a note", "a full disk", "" },
        { "open a note", "a read-only folder", "" },
        { "open a note", "a missing file", "Pic.md (in {in})\nthe file does not exist" },
        { "open a note", "a missing folder", "Pic.md (in {in})\nits folder no longer exists" },
        { "open a note", "a folder in the file's place", "Pic.md (in {in})\n“Pic.md” is now a folder" },
        { "open a note", "a damaged file", "Pic.md (in {in})\nis not UTF-8 text" },
        { "open a map", "a missing file", "Plan.tovra (in {in})\nthe file does not exist" },
        { "open a map", "a folder in the file's place", "Plan.tovra (in {in})\n“Plan.tovra” is now a folder" },
        { "open a map", "a damaged file", "Plan.tovra (in {in})\nis damaged at line 1, column 22, so it cannot be read as a mind map" },
        { "--export of the file", "a missing file", "{in}/Plan.tovra: the file does not exist" },
        { "--export of the file", "a folder in the file's place", "{in}/Plan.tovra: “Plan.tovra” is now a folder" },
        { "--export of the file", "a damaged file", "{in}/Plan.tovra is damaged at line 1, column 22, so it cannot be read as a mind map" },
        { "--export of another kind of file", "a damaged file",
            "{in}/readme.txt is neither a mind map nor a note: Tovra opens mind maps (.tovra) and notes (.md), and imports outlines "
            "(.opml, .mm, .xmind)" },
        { "open another kind of file", "a damaged file",
            "readme.txt (in {in})\nis neither a mind map nor a note: Tovra opens mind maps (.tovra) and notes (.md), and imports outlines "
            "(.opml, .mm, .xmind)" },
    };

    int n = 0;
    for (auto const& row : rows) {
        SCOPED_TRACE(fmt::format("{}, {}", row.road, row.fault));
        // Compared as string_view so that the characters count and not the pointers.
        auto const road = std::find_if(roads.begin(), roads.end(), [&](Road const& r) { return std::string_view(r.name) == row.road; });
        auto const fault = std::find_if(faults.begin(), faults.end(), [&](Fault const& f) { return std::string_view(f.name) == row.fault; });
        // A misspelt name in a row stops the whole test here, before the end iterator would be
        // dereferenced below.
        ASSERT_NE(road, roads.end());
        ASSERT_NE(fault, faults.end());
        // A new folder for each row, book1, book2 and so on, keeps what one fault leaves behind
        // from reaching the next row. Skipped rows use up a number as well.
        auto const folder = dir / fmt::format("book{}", ++n);
        fs::create_directory(folder);
        auto const file = road->file ? folder / road->file : folder;
        // `make` decides when, or whether, the file is placed, because some faults need it there
        // first and others need its name free.
        if (!fault->make(folder, file, [&] { if (road->file) place(file); })) {
            // A skipped row does not fail the test, so this line is the only sign that it was not
            // checked.
            std::cerr << "not tried here: " << row.fault << "\n";
            fs::remove_all(folder);
            continue;
        }
        auto const said = road->run(folder, file);
        // Undone before the comparison, whatever the road said, so that the folder is usable again
        // when the temporary folder is cleared.
        fault->undo(folder);
        // The format comes from the table, so it has to be marked as a runtime one. A row may
        // leave out any of the four arguments. For the 10th row, {name} becomes book10, and {dir}
        // the folder that holds book10.
        EXPECT_EQ(said, fmt::format(fmt::runtime(row.said), fmt::arg("in", folder.string()), fmt::arg("name", folder.filename().string()),
                            fmt::arg("dir", dir.path().string()), fmt::arg("out", outside.string())));
    }
}

}
