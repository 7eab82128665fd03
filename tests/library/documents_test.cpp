/*
 * Checks how maps and notes are loaded and saved when the files change, vanish or cannot be
 * written. Most tests put a file in a temporary folder, save with the hash or base text last seen,
 * and then compare both the returned result and the folder's contents. That hash or text is how a
 * save learns that someone else changed the file, in which case it must merge or write a copy
 * beside it. The background tests run the same saves as tasks and check the wording of errors and
 * the order of saves to one path.
 */
#include "library/documents.hpp"

#include "mindmap/writer.hpp"
#include "storage/storage.hpp"
#include "support/disk_faults.hpp"
#include "support/file_limit.hpp"
#include "support/files.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using library::Time;

// The same 1,000,000,000 seconds that make_old sets, so a loaded time can be compared for
// equality. Change both together.
Time const OLD_TIME { std::chrono::seconds(1'000'000'000) };

// Dates a file back, so a test can tell whether a save wrote it again.
void make_old(fs::path const& path)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second sets the
    // modification time.
    struct timespec times[2] = { { 0, UTIME_OMIT }, { 1'000'000'000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

mindmap::Map map_titled(std::string title)
{
    return mindmap::Map::from_main_topic(std::move(title));
}

// Writes a map file as the program would and gives its hash.
std::uint64_t put_map(fs::path const& path, mindmap::Map const& map)
{
    // The hash is taken from the very bytes written, so it matches what a load of the untouched
    // file reports.
    auto json = mindmap::serialize_map(map);
    test::write_file(path, json);
    return storage::content_hash(json);
}

TEST(LibraryLoadMap, GivesMapHashAndTimeOrTheError)
{
    test::TempDir dir;
    auto map = map_titled("Ideas");
    auto hash = put_map(dir / "Ideas.tovra", map);
    make_old(dir / "Ideas.tovra");
    auto loaded = library::load_map(dir / "Ideas.tovra");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->hash, hash);
    EXPECT_EQ(loaded->modified, OLD_TIME);
    EXPECT_EQ(loaded->map.text_of(loaded->map.main_topic()), "Ideas");

    auto missing = library::load_map(dir / "missing.tovra");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "the file does not exist");

    // Readable text that is not complete JSON: the error must be Invalid, which tells a bad file
    // from one that could not be read.
    test::write_file(dir / "broken.tovra", "{");
    auto broken = library::load_map(dir / "broken.tovra");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().kind(), mindmap::MapFileError::Kind::Invalid);
}

TEST(LibraryReadText, RefusesInvalidUtf8)
{
    test::TempDir dir;
    test::write_file(dir / "good.md", "# Plan\nnaïve\n");
    // The byte E9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence that is cut short
    // here.
    test::write_file(dir / "bad.md", "caf\xe9");
    EXPECT_EQ(library::read_text(dir / "good.md")->text, "# Plan\nnaïve\n");
    auto bad = library::read_text(dir / "bad.md");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error()->kind, base::IoErrorKind::InvalidData);
    auto missing = library::read_text(dir / "missing.md");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error()->kind, base::IoErrorKind::NotFound);
}

TEST(LibrarySaveMap, WritesOnlyWhatChanged)
{
    test::TempDir dir;
    auto map = map_titled("Ideas");
    auto hash = put_map(dir / "Ideas.tovra", map);
    make_old(dir / "Ideas.tovra");

    // Equal JSON: nothing written, the file's own time comes back.
    auto same = library::save_map(hash, dir / "Ideas.tovra", map, false);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->path, dir / "Ideas.tovra");
    // A write would have set the time to now, so the old time proves that the file was left alone.
    EXPECT_EQ(same->modified, OLD_TIME);
    EXPECT_EQ(same->hash, hash);

    // Deleted since it was loaded: written again where it was.
    fs::remove(dir / "Ideas.tovra");
    auto again = library::save_map(hash, dir / "Ideas.tovra", map, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(test::read_file(dir / "Ideas.tovra"), mindmap::serialize_map(map));
    // The file went back to the path it was asked for, so there is no earlier path to report.
    EXPECT_FALSE(again->previous_path);
}

TEST(LibrarySaveMap, ChangeElsewhereGoesToConflictCopy)
{
    test::TempDir dir;
    auto hash = put_map(dir / "Ideas.tovra", map_titled("Ideas"));
    // The bytes no longer match the hash passed to the save, and that alone marks the change: the
    // new content is not even a map.
    test::write_file(dir / "Ideas.tovra", "changed by another program");
    auto edited = map_titled("Ideas, edited");

    auto saved = library::save_map(hash, dir / "Ideas.tovra", edited, false);
    ASSERT_TRUE(saved);
    // Outside a notebook the copy takes the file's own name with the next free number, and
    // previous_path tells the caller which file it came from.
    EXPECT_EQ(saved->path, dir / "Ideas 2.tovra");
    EXPECT_EQ(saved->previous_path, dir / "Ideas.tovra");
    EXPECT_EQ(test::read_file(dir / "Ideas.tovra"), "changed by another program");
    EXPECT_EQ(test::read_file(dir / "Ideas 2.tovra"), mindmap::serialize_map(edited));

    // Inside a notebook the copy is named after the main topic.
    auto in_notebook = library::save_map(hash, dir / "Ideas.tovra", edited, true);
    ASSERT_TRUE(in_notebook);
    // This name was free, so it needs no number. The copy beside it from the first save does not
    // matter.
    EXPECT_EQ(in_notebook->path, dir / "Ideas, edited.tovra");
    EXPECT_EQ(test::read_file(dir / "Ideas.tovra"), "changed by another program");
}

TEST(LibrarySaveMap, FollowsMainTopicInsideNotebook)
{
    struct Case {
        char const* name;
        std::vector<std::string> present;
        // Stands for a map inside a notebook, where the file's name follows the main topic.
        bool rename_to_title;
        char const* expected;
    };
    Case const cases[] {
        { "renamed", {}, true, "Plans.tovra" },
        { "renamed beside a taken name", { "Plans.tovra" }, true, "Plans 2.tovra" },
        { "outside every notebook", {}, false, "Ideas.tovra" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto hash = put_map(dir / "Ideas.tovra", map_titled("Ideas"));
        // Takes the wanted names beforehand. The check after the save shows that such a file keeps
        // its content and the map moves on to a number.
        for (auto const& name : c.present)
            test::write_file(dir / name, "someone else's");
        auto plans = map_titled("Plans");
        auto saved = library::save_map(hash, dir / "Ideas.tovra", plans, c.rename_to_title);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->path, dir / c.expected);
        EXPECT_EQ(test::read_file(dir / c.expected), mindmap::serialize_map(plans));
        for (auto const& name : c.present)
            EXPECT_EQ(test::read_file(dir / name), "someone else's");
        // A rename moves the file, so the old name must be gone; without one the map is still
        // there under it.
        EXPECT_EQ(fs::exists(dir / "Ideas.tovra"), !c.rename_to_title);
    }
}

// A broken link holds a name without a file behind it: the name is still taken.
TEST(LibrarySaveMap, BrokenLinkKeepsItsName)
{
    test::TempDir dir;
    auto hash = put_map(dir / "Ideas.tovra", map_titled("Ideas"));
    // std::filesystem::exists follows links and says false for this one, so a check for a free
    // name that relied on it would take "Plans.tovra".
    fs::create_symlink(dir / "gone.tovra", dir / "Plans.tovra");
    auto saved = library::save_map(hash, dir / "Ideas.tovra", map_titled("Plans"), true);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->path, dir / "Plans 2.tovra");
    EXPECT_TRUE(fs::is_symlink(dir / "Plans.tovra"));

    // Now the conflict copy must find a name too: "Plans" is held by the link and "Plans 2" by the
    // changed file, which leaves "Plans 3".
    test::write_file(dir / "Plans 2.tovra", "changed elsewhere");
    auto copy = library::save_map(saved->hash, dir / "Plans 2.tovra", map_titled("Plans"), true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->path, dir / "Plans 3.tovra");
}

TEST(LibrarySaveMap, RenamedFileWithSameContentIsNotWrittenAgain)
{
    test::TempDir dir;
    auto plans = map_titled("Plans");
    // The file holds the map already, under the old name.
    auto hash = put_map(dir / "Ideas.tovra", plans);
    make_old(dir / "Ideas.tovra");
    auto saved = library::save_map(hash, dir / "Ideas.tovra", plans, true);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->path, dir / "Plans.tovra");
    // A rename keeps a file's modification time, so the old time here shows that only the name
    // changed.
    EXPECT_EQ(saved->modified, OLD_TIME);

    // A main topic that gives the file's own name renames nothing.
    auto unchanged = library::save_map(hash, dir / "Plans.tovra", plans, true);
    ASSERT_TRUE(unchanged);
    // Were the file's own name counted as taken, the save would have moved it to "Plans 2.tovra".
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string> { "Plans.tovra" });
}

TEST(LibrarySaveMap, FailedWriteAfterRenameRenamesBack)
{
    test::TempDir dir;
    auto hash = put_map(dir / "Ideas.tovra", map_titled("Ideas"));
    auto before = test::read_file(dir / "Ideas.tovra");
    // The limit of 4 bytes stops any write of the map's JSON, but not the rename before it. The
    // failed save must therefore undo the rename, or the user would find the old map under the new
    // title.
    auto saved = test::with_file_size_limit(4, [&] { return library::save_map(hash, dir / "Ideas.tovra", map_titled("Plans"), true); });
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind(), mindmap::MapFileError::Kind::Access);
    // One name in the folder means that neither the new name nor a half-written file stays behind.
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string> { "Ideas.tovra" });
    EXPECT_EQ(test::read_file(dir / "Ideas.tovra"), before);
}

TEST(LibrarySaveNewMap, NamesAfterMainTopicAndMakesFolder)
{
    test::TempDir dir;
    test::write_file(dir / "Untitled.tovra", "taken");
    // An empty main topic gives the name "Untitled", and as that is taken the map gets number 2
    // instead of replacing the file.
    auto numbered = library::save_new_map(dir.path(), map_titled(""));
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->path, dir / "Untitled 2.tovra");
    EXPECT_EQ(test::read_file(dir / "Untitled.tovra"), "taken");

    // Neither "new" nor "deeper" exists yet; saving a new map makes both. A note's save does not
    // do this for its folder.
    auto nested = library::save_new_map(dir / "new/deeper", map_titled("Untitled"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->path, dir / "new/deeper/Untitled.tovra");
    // The hash must stand for the bytes on disk, as the next save compares against it to notice a
    // change elsewhere.
    EXPECT_EQ(nested->hash, storage::content_hash(test::read_file(nested->path)));
}

TEST(LibrarySaveNote, MergesOrCopiesChangeElsewhere)
{
    struct Case {
        char const* name;
        // The text both sides started from. A line that differs from it on one side only can be
        // taken from that side.
        std::string base;
        std::string ours;
        std::string on_disk;
        std::optional<std::string> merged; // none: the note went to "Plans 2.md"
    };
    Case const cases[] {
        { "other lines", "a\nb\nc\n", "A\nb\nc\n", "a\nb\nC\n", "A\nb\nC\n" },
        { "same line", "a\nb\nc\n", "a\nmine\nc\n", "a\ntheirs\nc\n", std::nullopt },
        { "file no longer UTF-8", "a\n", "A\n", "\xff\n", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::write_file(dir / "Plans.md", c.on_disk);
        auto base = std::make_shared<std::string const>(c.base);
        auto saved = library::save_note(dir / "Plans.md", c.ours, base);
        ASSERT_TRUE(saved);
        if (c.merged) {
            EXPECT_EQ(saved->path, dir / "Plans.md");
            // The caller needs the merged text because it differs from what was passed in: an
            // editor still showing our text would lack the other side's change.
            EXPECT_EQ(saved->merged_text, c.merged);
            EXPECT_EQ(test::read_file(dir / "Plans.md"), *c.merged);
            // The hash is that of the merged text, not of ours, since the merged text is what the
            // file now holds.
            EXPECT_EQ(saved->hash, storage::content_hash(*c.merged));
        } else {
            EXPECT_EQ(saved->path, dir / "Plans 2.md");
            EXPECT_EQ(saved->previous_path, dir / "Plans.md");
            EXPECT_FALSE(saved->merged_text);
            // When the changes cannot be merged, the other side's file stays byte for byte as it
            // was and ours goes whole into the copy.
            EXPECT_EQ(test::read_file(dir / "Plans.md"), c.on_disk);
            EXPECT_EQ(test::read_file(dir / "Plans 2.md"), c.ours);
        }
    }
}

TEST(LibrarySaveNote, WritesWhenFileIsKnownOrUnknown)
{
    test::TempDir dir;
    test::write_file(dir / "a.md", "old");
    // Without a base text the file is simply written.
    auto plain = library::save_note(dir / "a.md", "new", nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(test::read_file(dir / "a.md"), "new");
    // No base means nothing to compare with, so the old content is replaced and no merge is
    // reported.
    EXPECT_FALSE(plain->merged_text);

    // The file is still the version last seen: written, no merge.
    auto known = library::save_note(dir / "a.md", "newer", std::make_shared<std::string const>("new"));
    ASSERT_TRUE(known);
    EXPECT_EQ(test::read_file(dir / "a.md"), "newer");
    EXPECT_FALSE(known->merged_text);

    fs::create_directory(dir / "folder.md");
    // A folder under the note's name is an error and not a conflict: no numbered copy is made.
    auto folder = library::save_note(dir / "folder.md", "x", nullptr);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message(), "\u201Cfolder.md\u201D is now a folder: use Save As to keep the changes");
}

TEST(LibrarySaveInBackground, AReadOnlyFileIsNotReplacedAndTheReportNamesIt)
{
    test::TempDir dir;
    auto const note = dir / "Frozen.md";
    auto const map = dir / "Frozen.tovra";
    test::write_file(note, "old\n");
    auto const known = put_map(map, map_titled("Old"));
    struct Case {
        char const* name;
        fs::path path;
        std::function<library::SaveResult()> save;
    };
    std::vector<Case> const cases {
        { "a note", note, [&] { return library::save_note(note, "new\n", std::make_shared<std::string const>("old\n")); } },
        { "a map", map, [&] { return library::save_map(known, map, map_titled("New"), false); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const before = test::read_file(c.path);
        ::chmod(c.path.c_str(), 0444);
        // Mode 0444 does not by itself stop a rename over the file, since POSIX asks for write
        // permission on the folder for that. The file's own mode has to count.
        auto saved = test::run_blocking(library::save_in_background(c.path, c.save));
        // Two layers: the outer value says that the task gave a result, the inner one whether the
        // save worked. Here the task must finish and the save must fail.
        ASSERT_TRUE(saved && !*saved);
        // A report names the file and its folder on the first line and gives the reason on the
        // second.
        EXPECT_EQ(saved->error().report(), c.path.filename().string() + " (in " + dir.path().string() + ")\nis read-only");
        EXPECT_EQ(test::read_file(c.path), before);
        ::chmod(c.path.c_str(), 0644);
    }
    // The failed saves left no copies or temporary files beside the two originals.
    EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string> { "Frozen.md", "Frozen.tovra" }));
}

TEST(LibrarySaveInBackground, ASaveWhoseFolderWasRemovedSaysSo)
{
    test::TempDir dir;
    // "Synced" is not created, which to the save looks the same as a folder removed after the note
    // was opened.
    auto const note = dir / "Synced" / "Trip.md";
    auto saved = test::run_blocking(library::save_in_background(note, [&] { return library::save_note(note, "new\n", nullptr); }));
    ASSERT_TRUE(saved && !*saved);
    EXPECT_EQ(saved->error().report(), "Trip.md (in " + (dir / "Synced").string() + ")\nits folder no longer exists");
}

// Every save of a document says what went wrong; a file that became a folder also says
// how to keep the changes.
TEST(LibrarySaveInBackground, WriteErrorsSayWhatHappenedAndAFileNowAFolderHowToKeepTheChanges)
{
    test::TempDir dir;
    // A way to make writing fail in a folder, with the way to undo it and the words expected in
    // the error.
    struct Fault {
        char const* name;
        std::function<bool(fs::path const& folder)> make; // false: this machine cannot
        std::function<void(fs::path const& folder)> undo;
        // A function of the file because the text for a read-only folder quotes that folder's
        // name, which differs for each combination.
        std::function<std::string(fs::path const& file)> said;
        // Said of the folder a new file could not be made in, which the error names.
        char const* said_of_folder;
    };
    std::vector<Fault> const faults {
        { "a full disk", test::make_full_disk, test::remove_full_disk,
            [](fs::path const&) { return std::string("the disk is full"); }, "the disk is full" },
        { "a read-only folder", [](fs::path const& folder) { return test::make_unwritable(folder, true); },
            [](fs::path const& folder) { test::make_unwritable(folder, false); },
            [](fs::path const& file) { return "its folder \u201C" + file.parent_path().filename().string() + "\u201D is read-only"; }, "is read-only" },
    };
    // One way of saving a document. Every one of them is tried against every fault.
    struct Save {
        char const* name;
        char const* file;
        std::function<library::SaveResult(fs::path const& file)> save;
        // A new map's name is the program's, not the user's: its folder is named.
        bool names_its_folder { false };
    };
    // The map is saved without a known hash, as there is no earlier version of it in these new
    // folders.
    std::vector<Save> const saves {
        { "a note", "Plan.md", [](fs::path const& file) { return library::save_note(file, "new\n", nullptr); } },
        { "a map", "Plan.tovra", [](fs::path const& file) { return library::save_map(std::nullopt, file, map_titled("Plan"), false); } },
        { "a new map", "Plan.tovra", [](fs::path const& file) { return library::save_new_map(file.parent_path(), map_titled("Plan")); }, true },
        { "a copy beside a changed file", "Plan.md",
            [](fs::path const& file) { return library::save_to_unique_path(file, "new\n", "Plan", "md"); } },
    };
    // Numbers the folders, so each pair of fault and save gets its own and nothing left by one can
    // affect the next.
    int n = 0;
    for (auto const& fault : faults)
        for (auto const& save : saves) {
            SCOPED_TRACE(std::string(fault.name) + ", " + save.name);
            auto const folder = dir / ("book" + std::to_string(++n));
            fs::create_directory(folder);
            // Some machines do not let a test set up the fault. That pair is then named on stderr
            // and passed over instead of failing.
            if (!fault.make(folder)) {
                std::cerr << "not tried here: " << fault.name << "\n";
                continue;
            }
            auto const file = folder / save.file;
            // The first argument is the path that errors are about. For a new map that is the
            // folder, because the user did not choose the file's name.
            auto saved = test::run_blocking(library::save_in_background(save.names_its_folder ? folder : file, [&] { return save.save(file); }));
            // Undone before the checks: a failing ASSERT leaves the test at once, and the folder
            // would stay full or unwritable when the temporary folder is removed.
            fault.undo(folder);
            ASSERT_TRUE(saved && !*saved);
            // For the read-only fault a note saved in "book5" is told "its folder “book5” is
            // read-only", while the new map in "book7" is told just "is read-only", since that
            // error already names the folder.
            EXPECT_EQ(saved->error().message(), save.names_its_folder ? std::string(fault.said_of_folder) : fault.said(file));
        }

    // A file that became a folder is named, with the way to keep the changes.
    for (auto const& save : { saves[0], saves[1] }) {
        SCOPED_TRACE(save.name);
        auto const file = dir / "kept" / save.file;
        // Makes a folder at the file's own path, "kept/Plan.md" for instance, together with its
        // parent.
        fs::create_directories(file);
        auto saved = test::run_blocking(library::save_in_background(file, [&] { return save.save(file); }));
        ASSERT_TRUE(saved && !*saved);
        EXPECT_EQ(saved->error().message(), "\u201C" + std::string(save.file) + "\u201D is now a folder: use Save As to keep the changes");
    }
}

TEST(LibraryLoadMap, AFileWithoutTextSaysWhatItHolds)
{
    test::TempDir dir;
    struct Case {
        char const* name;
        std::string bytes;
        char const* reason;
    };
    // The zeros are built by count, because a string made from a literal would end at the first
    // NUL. In the last case the reason must be the NUL bytes, not the broken JSON before them.
    std::vector<Case> const cases {
        { "empty", "", "is empty" },
        { "zeros", std::string(64, '\0'), "holds NUL bytes, not text" },
        { "a map cut short by zeros", std::string("{\"version\":1,") + std::string(8, '\0'), "holds NUL bytes, not text" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(dir / "Trip.tovra", c.bytes);
        auto loaded = library::load_map(dir / "Trip.tovra");
        ASSERT_FALSE(loaded);
        // load_map's error does not need to carry the path for this: about() adds it, and the
        // report then names the file and folder.
        EXPECT_EQ(loaded.error().about(dir / "Trip.tovra").report(), "Trip.tovra (in " + dir.path().string() + ")\n" + c.reason);
    }
}

TEST(LibrarySaveInBackground, LaterSaveLandsLast)
{
    test::TempDir dir;
    auto path = dir / "Plans.md";
    test::write_file(path, "base\n");
    auto base = std::make_shared<std::string const>("base\n");
    // The place in line is taken by this call, not when the task runs, so the order of these two
    // calls decides which text must win. The lambdas copy what they use, as one of them runs on
    // another thread.
    auto first = library::save_in_background(path, [=] { return library::save_note(path, "first\n", base); });
    auto second = library::save_in_background(path, [=] { return library::save_note(path, "second\n", nullptr); });
    // The later save's job starts first and must wait for the earlier one.
    std::optional<library::SaveResult> later;
    // Run on a second thread because this call blocks until the earlier save is done; on one
    // thread the two would wait for each other.
    std::thread runner([&] { later = test::run_blocking(std::move(second)); });
    auto earlier = test::run_blocking(std::move(first));
    runner.join();
    ASSERT_TRUE(earlier && *earlier);
    ASSERT_TRUE(later && *later);
    EXPECT_EQ(test::read_file(path), "second\n");
    // Had the second save run first, the first would have found "second" where its base says
    // "base", failed to merge the same line and left a "Plans 2.md".
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string> { "Plans.md" });

    // Passing true drops the task before its save runs. The caller must still get an answer, an
    // Access error, and the file must keep its text.
    auto dropped = test::run_blocking(library::save_in_background(path, [=] { return library::save_note(path, "never", nullptr); }), true);
    ASSERT_TRUE(dropped && !*dropped);
    EXPECT_EQ(dropped->error().kind(), mindmap::MapFileError::Kind::Access);
    EXPECT_EQ(test::read_file(path), "second\n");
}

}
