/*
 * Moves, renames, duplicates and trashes real files in temporary folders, and checks how open
 * documents are followed when their files change place from outside. Some tests run the tasks
 * through run_blocking, which gives an outer value for the task and, for the file operations, an
 * inner result; others call move_entry, rename_entry, duplicate_file or gone_paths_job directly.
 * Files from make_entries hold their own relative path as content, so reading one later tells
 * where it came from. Passing true as run_blocking's second argument gives the outcome of an
 * operation that did not finish.
 */
#include "library/file_moves.hpp"

#include "storage/storage.hpp"
#include "support/files.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using library::PathPair;

// Success becomes the fixed text "no error", so comparing with an expected message fails readably
// when a call wrongly succeeds, and error() is not read on a success.
template<typename T>
std::string error_text(base::Result<T, mindmap::MapFileError> const& result)
{
    return result ? std::string("no error") : result.error().message();
}

// Files (ending in "/" for folders) with their own name as content.
void make_entries(fs::path const& root, std::vector<std::string> const& entries)
{
    for (auto const& entry : entries) {
        if (entry.ends_with('/')) {
            fs::create_directories(root / entry);
        } else {
            // Parents are made as needed, so "Box/Plan.md" works without a "Box/" entry before it.
            // The content is the whole relative path, not just the last name.
            fs::create_directories((root / entry).parent_path());
            test::write_file(root / entry, entry);
        }
    }
}

TEST(LibraryMoveFile, KeepsTheNameOrTakesTheNextFreeOne)
{
    struct Case {
        char const* name;
        std::vector<std::string> entries;
        std::string moved;
        std::string folder;
        std::string expected;
    };
    // The number goes before the last dot, for folders too: "Notes.old" becomes "Notes 2.old".
    // Counting starts at 2 and takes the first free number, so with "Plan.md" and "Plan 2.md"
    // taken the file becomes "Plan 3.md". A file moved into the folder it is already in keeps its
    // path and is not numbered against itself.
    Case const cases[] {
        { "free name", { "Plan.md", "Box/" }, "Plan.md", "Box", "Box/Plan.md" },
        { "name taken", { "Plan.md", "Box/Plan.md" }, "Plan.md", "Box", "Box/Plan 2.md" },
        { "two taken", { "Plan.md", "Box/Plan.md", "Box/Plan 2.md" }, "Plan.md", "Box", "Box/Plan 3.md" },
        { "folder with a dot", { "Notes.old/a.md", "Box/Notes.old/" }, "Notes.old", "Box", "Box/Notes 2.old" },
        { "map", { "Ideas.tovra", "Box/" }, "Ideas.tovra", "Box", "Box/Ideas.tovra" },
        { "already there", { "Box/Plan.md" }, "Box/Plan.md", "Box", "Box/Plan.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        make_entries(dir.path(), c.entries);
        auto moved = test::run_blocking(library::move_file(dir / c.moved, dir / c.folder));
        // `moved` says the task gave a value and `*moved` that the move worked, so `**moved` below
        // is the pair of old and new path.
        ASSERT_TRUE(moved && *moved) << error_text(*moved);
        EXPECT_EQ(**moved, (PathPair { dir / c.moved, dir / c.expected }));
        EXPECT_TRUE(fs::exists(dir / c.expected));
        // Every entry that was there keeps its content.
        for (auto const& entry : c.entries) {
            // The moved entry is skipped, as is whatever lay inside a moved folder:
            // "Notes.old/a.md" starts with "Notes.old" and is no longer at its old path.
            if (!entry.ends_with('/') && !entry.starts_with(c.moved)) {
                EXPECT_EQ(test::read_file(dir / entry), entry);
            }
        }
    }
}

TEST(LibraryMoveFile, IntoAMissingFolderFails)
{
    test::TempDir dir;
    make_entries(dir.path(), { "Plan.md" });
    // A missing target folder is reported and not created, and the source stays where it was.
    auto moved = library::move_entry(dir / "Plan.md", dir / "missing");
    EXPECT_EQ(error_text(moved), "the folder \u201Cmissing\u201D it would move into no longer exists");
    EXPECT_TRUE(fs::exists(dir / "Plan.md"));
}

// Eight files of the same name go into one folder at once. Each holds its own source path, so a
// file that replaced another would show as a missing string in the final comparison.
TEST(LibraryMoveFile, MovesAtOnceNeverReplaceEachOther)
{
    constexpr int MOVERS = 8;
    test::TempDir dir;
    std::vector<std::string> entries { "Box/" };
    for (int i = 0; i < MOVERS; ++i)
        entries.push_back("from" + std::to_string(i) + "/Plan.md");
    make_entries(dir.path(), entries);
    {
        // A jthread joins in its destructor, so leaving this block waits for all the moves before
        // the folder is read.
        std::vector<std::jthread> threads;
        for (int i = 0; i < MOVERS; ++i)
            threads.emplace_back([&, i] { (void)library::move_entry(dir / ("from" + std::to_string(i)) / "Plan.md", dir / "Box"); });
    }
    std::vector<std::string> contents;
    for (auto const& name : test::names_in(dir / "Box"))
        contents.push_back(test::read_file(dir / "Box" / name));
    // Which mover gets which number depends on timing, so the contents are sorted and the names
    // are not checked.
    std::sort(contents.begin(), contents.end());
    // Skips "Box/" at the front. The rest is already in text order because the movers have single
    // digits; with more than 10 of them "from10" would sort before "from2" and this list would
    // need sorting too.
    std::vector<std::string> expected(entries.begin() + 1, entries.end());
    EXPECT_EQ(contents, expected);
}

TEST(LibraryRenameFile, FilesKeepTheirExtensionFoldersTakeTheBareName)
{
    struct Case {
        char const* name;
        std::vector<std::string> entries;
        std::string renamed;
        std::string title;
        std::string expected;
    };
    // The title is first made a safe file name ("Plans: 2025" gives "Plans- 2025"), then the
    // file's old extension is added. A dot in the title does not replace that extension, so
    // "Goals.txt" gives "Goals.txt.md". A folder has no extension to keep: "Photos 2024.1" becomes
    // plain "Archive". Renaming to the present name succeeds with two equal paths and is not
    // refused as taken.
    Case const cases[] {
        { "note", { "note.md" }, "note.md", "Note", "Note.md" },
        { "map", { "Ideas.tovra" }, "Ideas.tovra", "Plans: 2025", "Plans- 2025.tovra" },
        { "folder with a dot", { "Photos 2024.1/" }, "Photos 2024.1", "Archive", "Archive" },
        { "file without extension", { "README" }, "README", "Read me", "Read me" },
        { "same name", { "Plan.md" }, "Plan.md", "Plan", "Plan.md" },
        { "title with an extension", { "Plan.md" }, "Plan.md", "Goals.txt", "Goals.txt.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        make_entries(dir.path(), c.entries);
        auto renamed = test::run_blocking(library::rename_file(dir / c.renamed, c.title));
        ASSERT_TRUE(renamed && *renamed) << error_text(*renamed);
        EXPECT_EQ(**renamed, (PathPair { dir / c.renamed, dir / c.expected }));
        EXPECT_TRUE(fs::exists(dir / c.expected));
    }
}

TEST(LibraryRenameFile, LinksKeepWhatTheyLinkTo)
{
    test::TempDir dir;
    make_entries(dir.path(), { "real/Plan.md", "real/Box/" });
    // Both links point into "real", so the test can tell a renamed link from a renamed target.
    fs::create_symlink(dir / "real" / "Plan.md", dir / "link.md");
    fs::create_symlink(dir / "real" / "Box", dir / "Box.link");

    auto note = library::rename_entry(dir / "link.md", "Linked");
    ASSERT_TRUE(note) << error_text(note);
    EXPECT_EQ(note->new_path, dir / "Linked.md");
    EXPECT_TRUE(fs::is_symlink(dir / "Linked.md"));
    // Reading follows the link, and the text is the path that make_entries wrote into the target,
    // so the target neither moved nor changed.
    EXPECT_EQ(test::read_file(dir / "Linked.md"), "real/Plan.md");

    // A link to a folder is named like a folder: the ".link" ending is dropped and not carried
    // over as an extension.
    auto folder = library::rename_entry(dir / "Box.link", "Shelf");
    ASSERT_TRUE(folder) << error_text(folder);
    EXPECT_EQ(folder->new_path, dir / "Shelf");
    EXPECT_TRUE(fs::is_directory(dir / "Shelf"));
}

TEST(LibraryRenameFile, NeverReplacesAnotherEntry)
{
    test::TempDir dir;
    make_entries(dir.path(), { "Plan.md", "Other.md", "Box/" });
    // The target does not exist, so a check that follows links would call this name free although
    // the link occupies it.
    fs::create_symlink(dir / "gone.md", dir / "Dangling.md");
    // On POSIX systems, renaming a file onto another hard link of itself reports success and does
    // nothing, so a plain rename would not reveal that the name is taken.
    fs::create_hard_link(dir / "Plan.md", dir / "Twin.md");
    struct Case {
        char const* name;
        std::string title;
        std::string taken;
    };
    Case const cases[] {
        { "another note", "Other", "Other.md" },
        { "a link to nothing", "Dangling", "Dangling.md" },
        { "a hard link of the same file", "Twin", "Twin.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto renamed = library::rename_entry(dir / "Plan.md", c.title);
        auto taken = dir / c.taken;
        // The message gives the full name that is in the way, extension included, and not the
        // title that was asked for.
        EXPECT_EQ(error_text(renamed), "A file named \u201C" + std::string(c.taken) + "\u201D is already there");
        ASSERT_FALSE(renamed);
        // The kind is checked as well as the text, so that a caller can tell a taken name from
        // other failures.
        EXPECT_EQ(renamed.error().io_error()->kind, base::IoErrorKind::AlreadyExists);
        EXPECT_EQ(test::read_file(dir / "Plan.md"), "Plan.md");
    }
    EXPECT_EQ(test::read_file(dir / "Other.md"), "Other.md");
    EXPECT_TRUE(fs::is_symlink(dir / "Dangling.md"));

    auto missing = library::rename_entry(dir / "missing.md", "Found");
    EXPECT_EQ(error_text(missing), "the file does not exist");
}

TEST(LibraryDuplicate, CopiesUnderTheNextFreeNumber)
{
    test::TempDir dir;
    test::write_file(dir / "Plan.md", "plan");
    // Owner-only access is narrower than what new files usually get, so the check below shows that
    // the copy takes its source's permissions.
    fs::permissions(dir / "Plan.md", fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        std::string source;
        std::string copy;
    };
    // The cases share one folder and depend on their order. The first makes "Plan 2.md", so the
    // second gets "Plan 3.md". The third copies "Plan 2.md", whose whole stem "Plan 2" is the
    // base, which gives "Plan 2 2.md" and not "Plan 4.md".
    Case const cases[] {
        { "Plan.md", "Plan 2.md" },
        { "Plan.md", "Plan 3.md" },
        { "Plan 2.md", "Plan 2 2.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.copy);
        auto copied = test::run_blocking(library::duplicate(dir / c.source));
        ASSERT_TRUE(copied && *copied) << error_text(*copied);
        EXPECT_EQ(**copied, dir / c.copy);
        EXPECT_EQ(test::read_file(**copied), "plan");
        EXPECT_EQ(fs::status(**copied).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }

    fs::create_directory(dir / "Box");
    // The source is looked at when the copy is made, so a path that turns out to be a folder gives
    // an error and is not copied.
    EXPECT_EQ(error_text(library::duplicate_file(dir / "Box")), "\u201CBox\u201D is now a folder");
    EXPECT_EQ(error_text(library::duplicate_file(dir / "missing.md")), "the file does not exist");
}

TEST(LibraryMoveToTrash, HandsThePathToTheTrashAndReportsItsError)
{
    test::TempDir dir;
    test::write_file(dir / "Plan.md", "plan");
    std::vector<fs::path> handed;
    // Stands in for the system trash: it only records the path and leaves the file in place, so
    // the later calls can use the same "Plan.md".
    auto accepting = [&](fs::path const& path) -> base::Result<void, base::IoError> {
        handed.push_back(path);
        return base::Ok {};
    };
    auto done = test::run_blocking(library::move_to_trash(dir / "Plan.md", accepting));
    ASSERT_TRUE(done && *done);
    EXPECT_EQ(handed, std::vector<fs::path> { dir / "Plan.md" });

    // The error of the trash function has to come through with its text unchanged.
    auto refusing = [](fs::path const&) -> base::Result<void, base::IoError> { return base::Err { base::IoError::other("the trash is full") }; };
    auto failed = test::run_blocking(library::move_to_trash(dir / "Plan.md", refusing));
    ASSERT_TRUE(failed);
    EXPECT_EQ(error_text(*failed), "the trash is full");
    EXPECT_EQ(test::read_file(dir / "Plan.md"), "plan");

    // The task still delivers a value here; the failure sits in the inner result, so callers
    // handle it like any other error.
    auto unfinished = test::run_blocking(library::move_to_trash(dir / "Plan.md", accepting), true);
    ASSERT_TRUE(unfinished);
    EXPECT_EQ(error_text(*unfinished), "the file operation did not finish");
}

// The user reads which file an operation failed on before why.
TEST(LibraryFileTasks, ErrorsNameTheFileFirst)
{
    test::TempDir dir;
    test::write_file(dir / "Plan.md", "plan");
    test::write_file(dir / "Alpha.md", "alpha");
    auto const folder = dir.path().string();
    // Generic because the results hold different values: a path pair, a path or nothing. Unlike
    // message(), which error_text uses, report() puts the file's name and folder on a line before
    // the reason.
    auto report = [](auto const& result) { return result ? std::string("no error") : result.error().report(); };
    EXPECT_EQ(report(*test::run_blocking(library::move_file(dir / "Plan.md", dir / "missing"))),
        "Plan.md (in " + folder + ")\nthe folder \u201Cmissing\u201D it would move into no longer exists");
    EXPECT_EQ(report(*test::run_blocking(library::rename_file(dir / "Plan.md", "Alpha"))),
        "Plan.md (in " + folder + ")\nA file named \u201CAlpha.md\u201D is already there");
    EXPECT_EQ(report(*test::run_blocking(library::duplicate(dir / "missing.md"))),
        "missing.md (in " + folder + ")\nthe file does not exist");
    EXPECT_EQ(report(*test::run_blocking(library::move_to_trash(dir / "Plan.md", [](fs::path const&) -> base::Result<void, base::IoError> {
        return base::Err { base::IoError::other("the trash is full") };
    }))),
        "Plan.md (in " + folder + ")\nthe trash is full");
    // Moving a file into its own folder would otherwise succeed, so this error can only come from
    // the operation being left unfinished.
    EXPECT_EQ(report(*test::run_blocking(library::move_file(dir / "Plan.md", dir.path()), true)),
        "Plan.md (in " + folder + ")\nthe file operation did not finish");
}

TEST(LibraryCheckPaths, FindsWhereMovedDocumentsWent)
{
    // Each case makes the documents, applies the renames, rewrites files, and only then has the
    // batch checked. An empty second name in `renames` means the entry is deleted.
    struct Case {
        char const* name;
        std::vector<std::string> before; // open documents, made first
        std::vector<std::pair<std::string, std::string>> renames; // then done "elsewhere"
        std::vector<std::string> rewritten; // files changed after the move
        std::vector<std::string> changed; // the batch
        std::vector<std::pair<std::string, std::string>> expected;
        // The paths gone and followed by no move.
        std::vector<std::string> gone {};
    };
    // A document counts as moved when a path in the batch has its content and its extension;
    // "a.md" found again as "a.txt", or with changed text, is only gone. A renamed folder is
    // reported once and not per document: "Old" to "New" covers both notes below it. The same
    // holds for deletion, where "Old" also stands for "Old/x.md". The batch may list the new path
    // before the old one. A path that still exists appears in neither list.
    Case const cases[] {
        { "note renamed", { "a.md" }, { { "a.md", "b.md" } }, {}, { "a.md", "b.md" }, { { "a.md", "b.md" } } },
        { "folder renamed under two open notes", { "Old/x.md", "Old/y.tovra" }, { { "Old", "New" } }, {}, { "New", "Old" }, { { "Old", "New" } } },
        { "note deleted", { "a.md" }, { { "a.md", "" } }, {}, { "a.md" }, {}, { "a.md" } },
        { "folder deleted under two open notes", { "Old/x.md", "Old/y.tovra" }, { { "Old", "" } }, {}, { "Old", "Old/x.md" }, {}, { "Old" } },
        { "note changed and moved", { "a.md" }, { { "a.md", "b.md" } }, { "b.md" }, { "a.md", "b.md" }, {}, { "a.md" } },
        { "note moved to another extension", { "a.md" }, { { "a.md", "a.txt" } }, {}, { "a.md", "a.txt" }, {}, { "a.md" } },
        { "note still there", { "a.md", "c.md" }, { { "c.md", "d.md" } }, {}, { "a.md", "c.md", "d.md" }, { { "c.md", "d.md" } } },
        { "moved into a folder", { "a.md" }, { { "a.md", "Box/a.md" } }, {}, { "Box/a.md", "a.md" }, { { "a.md", "Box/a.md" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        make_entries(dir.path(), c.before);
        std::vector<library::OpenDocument> documents;
        // make_entries wrote the name as content, so this is the hash of the file as it was last
        // seen by the open document.
        for (auto const& name : c.before)
            documents.push_back({ dir / name, storage::content_hash(name) });
        for (auto const& [from, to] : c.renames) {
            if (to.empty()) {
                fs::remove_all(dir / from);
                continue;
            }
            fs::create_directories((dir / to).parent_path());
            fs::rename(dir / from, dir / to);
        }
        // Done at the new path after the rename, so the content there no longer matches the
        // document's hash.
        for (auto const& name : c.rewritten)
            test::write_file(dir / name, "changed");
        std::vector<fs::path> changed;
        for (auto const& name : c.changed)
            changed.push_back(dir / name);
        std::vector<PathPair> expected;
        for (auto const& [from, to] : c.expected)
            expected.push_back({ dir / from, dir / to });
        std::vector<fs::path> gone;
        for (auto const& name : c.gone)
            gone.push_back(dir / name);
        auto shared = std::make_shared<std::vector<fs::path> const>(changed);
        // The settle time is zero so that the cases do not wait; the test below covers what
        // happens during it.
        auto found = test::run_blocking(library::check_paths(shared, documents, std::chrono::milliseconds(0)));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->moved, expected);
        EXPECT_EQ(found->gone, gone);
    }
}

// A path missing when the batch is checked but back once the settle is over (a program
// saving by deleting the file and writing it again) is not gone.
TEST(LibraryCheckPaths, AFileWrittenAgainWithinTheSettleIsNotGone)
{
    test::TempDir dir;
    auto const note = dir / "a.md";
    // The hash is of earlier text, and the file comes back with other content: being there again
    // is enough, whatever it holds.
    std::vector<library::OpenDocument> const documents { { note, storage::content_hash("old") } };
    std::vector<fs::path> const changed { note };
    for (bool const back : { false, true }) {
        SCOPED_TRACE(back ? "written again" : "still gone");
        // Removing a file that does not exist is no error, which the first round relies on, as
        // nothing has written the note yet.
        fs::remove(note);
        // The callback runs in place of the settle wait, between the first look at the paths and
        // the second, so the file can come back at exactly that point without any timing.
        auto gone = library::gone_paths_job(changed, documents, {}, [&] {
            if (back)
                test::write_file(note, "new");
        });
        EXPECT_EQ(gone.empty(), back);
    }
}

TEST(LibraryCheckPaths, AJobThatNeverRanFindsNothing)
{
    // Neither path exists, yet an unfinished check gives two empty lists: documents are not called
    // gone on the strength of a check that did not run.
    auto changed = std::make_shared<std::vector<fs::path> const>(std::vector<fs::path> { "/nowhere/a.md" });
    auto found = test::run_blocking(library::check_paths(changed, { { "/nowhere/b.md", 1 } }, std::chrono::milliseconds(0)), true);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->moved.empty());
    EXPECT_TRUE(found->gone.empty());
}

}
