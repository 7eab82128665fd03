/*
 * Checks the making of notes, boards, folders and titled files, and the saving of a note under
 * another path, against real temporary folders. Most operations are tried as a task run to its end
 * by run_blocking, as a plain function called directly, or both. A task's result has two layers,
 * whether an answer came and whether the file operation succeeded, hence the double checks and
 * dereferences. The concurrent tests start several writers in one folder and look at the paths and
 * files that remain.
 */
#include "library/new_files.hpp"

#include "library/file_names.hpp"
#include "support/files.hpp"
#include "support/local_data_dir.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the error only when there is one, so a success compared with an expected message fails
// with "no error" as its text.
std::string error_text(library::FileResult const& result)
{
    return result ? std::string("no error") : result.error().message();
}

// Compared as a whole with a new board, so blank lines and the final newline count too. The keys
// under "colors" repeat the column headings, with their "## ".
constexpr std::string_view BOARD_TEXT = "---\n"
                                        "view: board\n"
                                        "colors:\n"
                                        "  \"## To do\": blue\n"
                                        "  \"## Doing\": green\n"
                                        "  \"## Done\": red\n"
                                        "---\n"
                                        "\n"
                                        "# Untitled Board\n"
                                        "\n"
                                        "## To do\n"
                                        "\n"
                                        "## Doing\n"
                                        "\n"
                                        "## Done\n";

TEST(LibraryNewNote, TakesTheFirstFreeUntitledNameAndHeadsWithIt)
{
    struct Case {
        char const* name;
        // A name that ends in "/" is made as a folder, the others as files that hold "kept".
        std::vector<std::string> present;
        std::string expected;
    };
    // The plain name is tried first and numbering starts at 2. With "Untitled.md" and "Untitled
    // 3.md" present the result is "Untitled 2.md", so the lowest free number counts and not the
    // highest one plus one.
    Case const cases[] {
        { "empty folder", {}, "Untitled.md" },
        { "first two taken", { "Untitled.md", "Untitled 2.md" }, "Untitled 3.md" },
        { "a gap is filled", { "Untitled.md", "Untitled 3.md" }, "Untitled 2.md" },
        { "a folder takes the name", { "Untitled.md/" }, "Untitled 2.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        for (auto const& name : c.present) {
            if (name.ends_with('/'))
                fs::create_directory(dir / name.substr(0, name.size() - 1));
            else
                test::write_file(dir / name, "kept");
        }
        auto made = test::run_blocking(library::new_note(dir.path()));
        ASSERT_TRUE(made && *made) << error_text(*made);
        EXPECT_EQ(**made, dir / c.expected);
        // The heading is compared with the title of the path really taken, since that name differs
        // from case to case.
        EXPECT_EQ(test::read_file(**made), "# " + library::title_from_path(**made) + "\n");
        // The files that were there first must keep their text; folders have none to compare.
        for (auto const& name : c.present) {
            if (!name.ends_with('/')) {
                EXPECT_EQ(test::read_file(dir / name), "kept");
            }
        }
    }
}

TEST(LibraryNewNote, MakesMissingFoldersAndReportsFailures)
{
    test::TempDir dir;
    // Neither level exists yet, so both must be made before the note.
    auto deep = dir / "a" / "b";
    auto made = library::make_new_note(deep);
    ASSERT_TRUE(made) << error_text(made);
    EXPECT_EQ(*made, deep / "Untitled.md");
    EXPECT_EQ(test::read_file(*made), "# Untitled\n");

    // A file where the folder should be.
    test::write_file(dir / "file", "x");
    // "file" is a regular file, so no folder can be made below it.
    auto blocked = library::make_new_note(dir / "file" / "sub");
    EXPECT_EQ(error_text(blocked), "its folder no longer exists");

    // A folder that cannot be written: the error, nothing left behind.
    fs::create_directory(dir / "locked");
    // Read and execute rights let the folder be listed and entered, but nothing can be created in
    // it.
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // A superuser may write whatever the mode says. The refusal would not happen then, so the
    // checks run only where writing is really denied.
    if (::access((dir / "locked").c_str(), W_OK) != 0) {
        auto refused = library::make_new_note(dir / "locked");
        EXPECT_EQ(error_text(refused), "is read-only");
        EXPECT_TRUE(test::names_in(dir / "locked").empty());
    }
    // Gives the write right back, without which anything inside the folder could not be deleted.
    fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST(LibraryNewBoard, WritesTheBoardText)
{
    test::TempDir dir;
    auto made = test::run_blocking(library::new_board(dir.path()));
    ASSERT_TRUE(made && *made);
    EXPECT_EQ(**made, dir / "Untitled Board.md");
    EXPECT_EQ(test::read_file(**made), BOARD_TEXT);

    auto second = library::make_new_board(dir.path());
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, dir / "Untitled Board 2.md");
    // The newlines on both sides make this an exact heading line, so "# Untitled Board" without
    // the number does not pass.
    EXPECT_NE(test::read_file(*second).find("\n# Untitled Board 2\n"), std::string::npos);
}

TEST(LibraryNewFolder, AnyEntryTakesTheName)
{
    test::TempDir dir;
    test::write_file(dir / "New Folder", "a file without extension");
    // Leaves a gap: number 2 is free for the first call, and the second call must then pass over 2
    // and 3 to reach 4.
    fs::create_directory(dir / "New Folder 3");
    auto made = test::run_blocking(library::new_folder(dir.path()));
    ASSERT_TRUE(made && *made);
    EXPECT_EQ(**made, dir / "New Folder 2");
    EXPECT_TRUE(fs::is_directory(**made));
    auto next = library::make_new_folder(dir.path());
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, dir / "New Folder 4");
    // The parent is made when missing.
    auto nested = library::make_new_folder(dir / "x" / "y");
    ASSERT_TRUE(nested);
    EXPECT_EQ(*nested, dir / "x" / "y" / "New Folder");
}

TEST(LibraryNewFiles, WritersAtOnceNeverShareAFile)
{
    // Each thread makes its own note; none may replace another's file.
    constexpr int WRITERS = 8;
    using Make = library::FileResult (*)(fs::path const&);
    struct Case {
        char const* name;
        Make make;
        // Folders have no text, so the check of the heading is skipped for them.
        bool folders;
    };
    Case const cases[] {
        { "notes", library::make_new_note, false },
        { "boards", library::make_new_board, false },
        { "folders", library::make_new_folder, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // Sized before the threads start. Each thread writes its own element, so the vector never
        // grows under them and needs no lock. An empty optional marks a slot that was not written.
        std::vector<std::optional<library::FileResult>> results(WRITERS);
        {
            // The jthreads join when this block ends, so all results are complete before they are
            // read below.
            std::vector<std::jthread> threads;
            for (int i = 0; i < WRITERS; ++i)
                threads.emplace_back([&, i] { results[i] = c.make(dir.path()); });
        }
        std::vector<fs::path> paths;
        for (auto const& result : results) {
            ASSERT_TRUE(result && *result) << error_text(*result);
            paths.push_back(**result);
        }
        // Sorting puts equal paths side by side, which is where adjacent_find looks for them.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end());
        // One entry for each writer also means that no working files were left in the folder.
        EXPECT_EQ(test::names_in(dir.path()).size(), std::size_t(WRITERS));
        for (auto const& path : paths) {
            if (!c.folders) {
                // A heading that names another path would show that two writers mixed up their
                // files. The text is searched instead of compared whole because a board has its
                // front matter before the heading.
                EXPECT_NE(test::read_file(path).find("# " + library::title_from_path(path) + "\n"), std::string::npos);
            }
        }
    }
}

TEST(LibraryCreateTitledFile, KeepsAnExistingFileAndMakesAMissingOne)
{
    test::TempDir dir;
    // The text differs from the template passed below, so overwriting the file would show.
    test::write_file(dir / "2024-05-01.md", "my day");
    auto kept = test::run_blocking(library::create_titled_file(dir.path(), "2024-05-01", "# template\n"));
    ASSERT_TRUE(kept && *kept);
    EXPECT_EQ(**kept, dir / "2024-05-01.md");
    EXPECT_EQ(test::read_file(**kept), "my day");

    // The colon becomes "-" in the file name, both missing folders are made, and the text is
    // written as given.
    auto made = library::make_titled_file(dir / "Journal" / "2024", "May: 2", "# May 2\n");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, dir / "Journal" / "2024" / "May- 2.md");
    EXPECT_EQ(test::read_file(*made), "# May 2\n");
}

// Unlike the untitled names above, a title asks for one certain file. Writers that come late must
// succeed with the path of the file already there, not move on to a numbered name.
TEST(LibraryCreateTitledFile, WritersOfOneTitleShareTheOneFile)
{
    test::TempDir dir;
    constexpr int WRITERS = 8;
    std::vector<std::optional<library::FileResult>> results(WRITERS);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < WRITERS; ++i)
            threads.emplace_back([&, i] { results[i] = library::make_titled_file(dir.path(), "Today", "text " + std::to_string(i) + "\n"); });
    }
    for (auto const& result : results) {
        ASSERT_TRUE(result && *result) << error_text(*result);
        EXPECT_EQ(**result, dir / "Today.md");
    }
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string> { "Today.md" });
    auto text = test::read_file(dir / "Today.md");
    // "text " is five bytes, the writer's number 0 to 7 is one and the newline one, which makes 7.
    // An empty file, or one with the text of two writers, has another size.
    EXPECT_TRUE(text.starts_with("text ") && text.size() == 7) << text;
}

TEST(LibraryCreateNoteForTitle, HeadsWithTheTrimmedTitle)
{
    struct Case {
        std::string title;
        std::string file;
        std::string text;
    };
    // The no-break space and the em space are trimmed like plain blanks, and a title of nothing
    // but blanks counts as empty. A "/" cannot stand in a file name, so it becomes "-" there while
    // the heading keeps it.
    Case const cases[] {
        { "  Plans\u00A0 ", "Plans.md", "# Plans\n" },
        { "", "Untitled.md", "# Untitled\n" },
        { " \u2003 ", "Untitled.md", "# Untitled\n" },
        { "a/b", "a-b.md", "# a/b\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title);
        // A folder of its own for each case, as two of them expect the plain "Untitled.md".
        test::TempDir dir;
        auto made = test::run_blocking(library::create_note_for_title(dir.path(), c.title));
        ASSERT_TRUE(made && *made);
        EXPECT_EQ(**made, dir / c.file);
        EXPECT_EQ(test::read_file(**made), c.text);
    }
}

TEST(LibrarySaveNoteAs, MovesDraftsAndCopiesOthers)
{
    test::TempDir dir;
    // Points the local data folder into dir, so it must be in place before drafts_folder is asked.
    test::LocalDataDir const local(dir / "local");
    auto drafts = *library::drafts_folder();
    EXPECT_EQ(drafts, dir / "local" / "Tovra" / "Drafts");
    fs::create_directories(drafts);
    fs::create_directories(dir / "book");

    struct Case {
        char const* name;
        fs::path previous;
        fs::path chosen;
        // A draft moves, so its old file goes once the new one is written. When the chosen path is
        // the draft itself, that deletion would remove the text just saved.
        bool previous_stays;
    };
    // The "." spelling and the link differ from the draft's path as text but lead to the same
    // file, so comparing the two strings would not be enough. The last case starts from a note
    // outside the drafts folder, whose original stays.
    Case const cases[] {
        { "draft to notebook", drafts / "Untitled.md", dir / "book" / "Plan.md", false },
        { "draft to itself", drafts / "Untitled.md", drafts / "Untitled.md", true },
        { "draft to itself by another spelling", drafts / "Untitled.md", drafts / "." / "Untitled.md", true },
        { "draft through a link to itself", drafts / "Untitled.md", dir / "link.md", true },
        { "notebook note elsewhere", dir / "book" / "Plan.md", dir / "book" / "Copy.md", true },
    };
    // The link may be made before its target exists; the loop writes the draft before each save
    // that needs it.
    fs::create_symlink(drafts / "Untitled.md", dir / "link.md");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew every time, because the first case removes the draft that the next ones
        // start from.
        test::write_file(c.previous, "old");
        // The text comes from a callable here, while write_note_as takes it ready made.
        auto saved = test::run_blocking(library::save_note_as(c.previous, c.chosen, [] { return std::string("new text"); }));
        ASSERT_TRUE(saved && *saved) << error_text(*saved);
        EXPECT_EQ(**saved, c.chosen);
        EXPECT_EQ(test::read_file(c.chosen), "new text");
        EXPECT_EQ(fs::exists(c.previous), c.previous_stays);
    }
}

TEST(LibrarySaveNoteAs, AFailedWriteDeletesNothing)
{
    test::TempDir dir;
    test::LocalDataDir const local(dir / "local");
    auto draft = *library::drafts_folder() / "Untitled.md";
    fs::create_directories(draft.parent_path());
    test::write_file(draft, "draft");
    // Saving under a chosen path does not make a missing folder, as make_new_note does. The draft
    // is then the one copy left, so it must outlast the failure.
    auto saved = library::write_note_as(draft, dir / "missing" / "Plan.md", "text");
    EXPECT_EQ(error_text(saved), "its folder no longer exists");
    EXPECT_EQ(test::read_file(draft), "draft");
}

TEST(LibraryIsDraft, ComparesComponents)
{
    test::TempDir dir;
    test::LocalDataDir const local(dir.path());
    auto drafts = dir / "Tovra" / "Drafts";
    EXPECT_TRUE(library::is_draft(drafts / "a.md"));
    EXPECT_TRUE(library::is_draft(drafts / "sub" / "a.md"));
    // "Drafts2" begins with the same letters as "Drafts", so a comparison of plain text prefixes
    // would take it for a draft.
    EXPECT_FALSE(library::is_draft(dir / "Tovra" / "Drafts2" / "a.md"));
    EXPECT_FALSE(library::is_draft(dir / "Tovra" / "a.md"));
}

}
