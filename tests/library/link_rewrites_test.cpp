/*
 * Checks that links in notes and maps follow a file that gets a new name, and that a refused or
 * failed rewrite leaves the file's bytes as they were. The largest test renames a note in a copy
 * of a fixture notebook, runs the rewrite for each other note and each map, and compares the whole
 * folder with an expected one. The rest call single rewrites on small files, either directly or as
 * a task. Errors are compared by message, so a success shows up as readable text too.
 */
#include "library/link_rewrites.hpp"

#include "library/file_moves.hpp"
#include "library/file_names.hpp"
#include "mindmap/writer.hpp"
#include "storage/storage.hpp"
#include "support/files.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A template because the operations return different values but share one error type. A success
// gives "no error", so an unexpected one fails a comparison with a clear message.
template<typename T>
std::string error_text(base::Result<T, mindmap::MapFileError> const& result)
{
    return result ? std::string("no error") : result.error().message();
}

fs::path fixtures()
{
    return test::source_dir() / "tests/library/fixtures";
}

// Every file below the folder by its relative path, with its bytes.
std::map<std::string, std::string> files_below(fs::path const& folder)
{
    // The sorted map makes two folders comparable, as a directory iterator promises no order.
    // Folders themselves are skipped, so only files and their bytes count.
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = test::read_file(entry.path());
    }
    return files;
}

// Dates every file back, so a test can tell which ones were written again.
void make_old(fs::path const& folder)
{
    // UTIME_OMIT leaves the access time alone and sets only the modification time, to the exact
    // value is_old looks for. ASSERT_EQ returns from the function when it fails, so this helper
    // has to return void.
    struct timespec times[2] = { { 0, UTIME_OMIT }, { 1'000'000'000, 0 } };
    for (auto const& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), times, 0), 0);
}

bool is_old(fs::path const& path)
{
    return storage::metadata(path)->modified == storage::Time(std::chrono::seconds(1'000'000'000));
}

// What the note-moved handler starts for a renamed note: a rewrite of every other
// note and of every map of the notebook.
TEST(LibraryLinkRewrites, ANotebookFollowsARenamedNote)
{
    // Works on a copy, so the fixtures in the source tree stay unchanged. The files are dated back
    // before the rename, so that a later write stands out by its newer time.
    test::TempDir dir;
    fs::copy(fixtures() / "linked_notebook", dir.path(), fs::copy_options::recursive);
    make_old(dir.path());
    auto moved = library::rename_entry(dir / "Projects" / "Old.md", "New");
    ASSERT_TRUE(moved) << error_text(moved);
    auto old_name = library::title_from_path(moved->old_path);
    auto new_name = library::title_from_path(moved->new_path);
    for (auto const& entry : fs::recursive_directory_iterator(dir.path())) {
        auto const& path = entry.path();
        SCOPED_TRACE(path.string());
        // The renamed note itself is left out. Notes are also given the folder the old note lay
        // in, while maps get only the two names.
        if (path.extension() == ".md" && path != moved->new_path) {
            auto done = test::run_blocking(library::rewrite_links_task(path, old_name, new_name, moved->old_path.parent_path()));
            // The outer check asks whether the task answered at all, the inner one whether the
            // rewrite succeeded.
            ASSERT_TRUE(done && *done) << error_text(*done);
        } else if (path.extension() == ".tovra") {
            auto done = test::run_blocking(library::update_map_file(path, old_name, new_name));
            ASSERT_TRUE(done && *done) << error_text(*done);
        }
    }

    // The expected folder is the original without the old note, overlaid with the renamed fixture.
    // That fixture therefore needs only the files that differ, and a file changed, lost or added
    // by mistake makes the maps unequal.
    auto expected = files_below(fixtures() / "linked_notebook");
    expected.erase("Projects/Old.md");
    for (auto const& [name, bytes] : files_below(fixtures() / "linked_notebook_renamed"))
        expected[name] = bytes;
    EXPECT_EQ(files_below(dir.path()), expected);
    // Files without a matching link were not written again.
    for (auto const* name : { "Unrelated.md", "Archive/Old.md", "Other.tovra" })
        EXPECT_TRUE(is_old(dir / name)) << name;
    // The counterpart to the checks above: a file that did hold a link must have lost its old
    // date, which proves the date can tell the two apart.
    EXPECT_FALSE(is_old(dir / "Index.md"));
}

TEST(LibraryUpdateMapFile, RenamesNodeLinksByName)
{
    struct Case {
        std::string before;
        std::string after;
    };
    // Only the name part changes, so a folder in front and a heading after # survive. Letter case
    // is ignored in the name, and a lower-case .md is dropped: "old.md" becomes "New". With .MD
    // the ending counts as part of the name, so nothing matches.
    Case const cases[] {
        { "Old", "New" },
        { "old.md", "New" },
        { "Projects/Old#Plan", "Projects/New#Plan" },
        { "Archive/Old", "Archive/New" },
        { "Other", "Other" },
        { "Old.MD", "Old.MD" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.before);
        test::TempDir dir;
        auto map = mindmap::Map::from_main_topic("Plans");
        map.node(map.main_topic()).note = c.before;
        auto path = dir / "Plans.tovra";
        test::write_file(path, mindmap::serialize_map(map));
        auto done = library::update_map_links(path, "Old", "New");
        ASSERT_TRUE(done) << error_text(done);
        // The expected bytes come from the same map object with only the note replaced, so any
        // other change to the file would fail the comparison.
        map.node(map.main_topic()).note = c.after;
        EXPECT_EQ(test::read_file(path), mindmap::serialize_map(map));
    }
}

TEST(LibraryUpdateMapFile, FailuresLeaveTheFileAlone)
{
    test::TempDir dir;
    test::write_file(dir / "broken.tovra", "{\"version\":1,");
    auto broken = test::run_blocking(library::update_map_file(dir / "broken.tovra", "Old", "New"));
    ASSERT_TRUE(broken && !*broken);
    EXPECT_EQ(broken->error().kind(), mindmap::MapFileError::Kind::Invalid);
    EXPECT_EQ(test::read_file(dir / "broken.tovra"), "{\"version\":1,");

    auto missing = library::update_map_links(dir / "missing.tovra", "Old", "New");
    EXPECT_EQ(error_text(missing), "the file does not exist");

    // The same broken file would give the Invalid error if the job ran, so this message shows that
    // the task reports a job that never finished as an error of its own.
    auto unfinished = test::run_blocking(library::update_map_file(dir / "broken.tovra", "Old", "New"), true);
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(error_text(*unfinished), "the file operation did not finish");
}

// The note holds a link that would match, yet the stray byte makes the whole note refused instead
// of partly rewritten.
TEST(LibraryRewriteLinksTask, RefusesANoteThatIsNotUtf8)
{
    test::TempDir dir;
    test::write_file(dir / "bad.md", "[[Old]] caf\xe9");
    auto done = library::update_note_links(dir / "bad.md", "Old", "New", dir.path());
    EXPECT_EQ(error_text(done), "is not UTF-8 text");
    EXPECT_EQ(test::read_file(dir / "bad.md"), "[[Old]] caf\xe9");
    auto missing = library::update_note_links(dir / "missing.md", "Old", "New", dir.path());
    EXPECT_EQ(error_text(missing), "the file does not exist");
}

// The title and the file name may part ways: Plans.tovra is taken, so the file becomes "Plans
// 2.tovra" while the main topic still reads "Plans".
TEST(LibraryResaveMap, TheMainTopicTakesTheTitleAndTheFileItsName)
{
    test::TempDir dir;
    auto map = mindmap::Map::from_main_topic("Ideas");
    auto child = map.add_node("Child", map_style::Side::Left);
    map.attach(child, map.main_topic(), std::nullopt, map_style::Side::Left);
    test::write_file(dir / "Ideas.tovra", mindmap::serialize_map(map));
    test::write_file(dir / "Plans.tovra", "taken");

    auto renamed = test::run_blocking(library::resave_map(dir / "Ideas.tovra", "Plans"));
    ASSERT_TRUE(renamed && *renamed) << error_text(*renamed);
    EXPECT_EQ(**renamed, (library::PathPair { dir / "Ideas.tovra", dir / "Plans 2.tovra" }));
    map.node(map.main_topic()).text = "Plans";
    EXPECT_EQ(test::read_file(dir / "Plans 2.tovra"), mindmap::serialize_map(map));
    EXPECT_EQ(test::read_file(dir / "Plans.tovra"), "taken");
    EXPECT_FALSE(fs::exists(dir / "Ideas.tovra"));

    // A title that makes the same name: saved in place.
    auto same = library::rename_map(dir / "Plans 2.tovra", "Plans 2");
    // The map's own file does not count as a name already taken, so both paths of the pair are
    // equal and no further number is added.
    ASSERT_TRUE(same) << error_text(same);
    EXPECT_EQ(*same, (library::PathPair { dir / "Plans 2.tovra", dir / "Plans 2.tovra" }));

    auto missing = library::rename_map(dir / "missing.tovra", "Any");
    EXPECT_EQ(error_text(missing), "the file does not exist");
}

}
