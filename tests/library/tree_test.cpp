/*
 * Checks which files and folders a notebook listing contains, by building real folders in a
 * temporary directory and reading them back. Most tests turn the resulting tree into one sorted
 * text and compare it whole; the others look at single fields or errors. The last test runs the
 * same reading as a task, whose answer carries the folder along with the tree or the error.
 */
#include "library/tree.hpp"

#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using library::TreeEntry;

// The stream is a temporary, so the file is written and closed before the function returns.
void touch(fs::path const& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// The tree as text, one line per entry ("name kind" or "name/ file count"),
// indented by depth and sorted by name, so one comparison shows the whole listing.
std::string describe(std::vector<TreeEntry> const& entries, int depth)
{
    // A folder and everything below it form one block, so sorting moves them together; sorting
    // single lines would tear children from their folder. The order is by bytes, which puts
    // capitals before small letters and Übersicht last.
    std::vector<std::string> blocks;
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (auto const& entry : entries) {
        if (auto const* file = entry.file()) {
            blocks.push_back(indent + file->name + (file->kind == library::DocumentKind::Map ? " map\n" : " note\n"));
        } else {
            auto const& folder = *entry.folder();
            blocks.push_back(indent + folder.name + "/ " + std::to_string(folder.file_count) + "\n" + describe(folder.children, depth + 1));
        }
    }
    std::sort(blocks.begin(), blocks.end());
    std::string text;
    for (auto const& block : blocks)
        text += block;
    return text;
}

std::string tree_text(fs::path const& folder)
{
    auto tree = library::read_tree(folder);
    // A failed read is reported here and then compared as an empty tree, so the error is never
    // dereferenced.
    EXPECT_TRUE(tree);
    return describe(tree.value_or(std::vector<TreeEntry> {}), 0);
}

TEST(LibraryReadTree, KeepsMapsNotesAndTheirFolders)
{
    // Extensions and the name attachments are matched with case: Notes.MD and Map.TOVRA are left
    // out, and Attachments stays although it holds just an image. An attachments folder is dropped
    // when it has no notes, as at the top, and kept when it has one, as in Project. Hidden names
    // are skipped, while empty folders like Ideas stay.
    test::TempDir dir;
    for (auto const* name : { "a.md", "b.tovra", "c.txt", ".hidden.md", "Notes.MD", "Map.TOVRA", ".git/config.md",
             "attachments/image.png", "Project/attachments/note.md", "Attachments/x.png", "A/a.md", "A/B/b.md",
             "A/B/c.tovra", "Archive.old.md", "Übersicht.md" })
        touch(dir / name);
    fs::create_directory(dir / "Ideas");

    // The number after a folder counts files at all depths: A has one of its own and two in B,
    // which makes 3.
    EXPECT_EQ(tree_text(dir.path()),
        "A/ 3\n  B/ 2\n    b note\n    c map\n  a note\n"
        "Archive.old note\n"
        "Attachments/ 0\n"
        "Ideas/ 0\n"
        "Project/ 1\n  attachments/ 1\n    note note\n"
        "a note\n"
        "b map\n"
        "Übersicht note\n");
}

TEST(LibraryReadTree, RemovesTemporaryFilesOfEndedProcesses)
{
    test::TempDir dir;
    ::pid_t gone = ::fork();
    // The child exists to supply the number of an ended process. It leaves through _exit so it
    // runs none of the test program's exit handlers, and the wait reaps it, as an unreaped child
    // would still count as existing.
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The process number in the name decides between the two temporary files. The stale one lies
    // in a subfolder, so the clean-up has to reach below the top.
    auto const stale = dir / "A" / (".big.md." + std::to_string(gone) + "-2.tmp");
    auto const running = dir / (".big.md." + std::to_string(::getpid()) + "-2.tmp");
    touch(dir / "A" / "big.md");
    touch(stale);
    touch(running);
    // Reading the tree is what removes the stale file, so this comes before the checks for
    // existence.
    EXPECT_EQ(tree_text(dir.path()), "A/ 1\n  big note\n");
    EXPECT_FALSE(fs::exists(stale)) << "a save killed midway left it";
    EXPECT_TRUE(fs::exists(running)) << "this process may still be writing it";
}

TEST(LibraryReadTree, NamesLowerCasedAndLinksByTarget)
{
    test::TempDir dir;
    touch(dir / "book/Übersicht.md");
    touch(dir / "elsewhere/x.md");
    touch(dir / "elsewhere/folder/inside.md");
    // Of the three links just the one to an existing file is listed: the linked folder is not
    // entered and the dangling link is skipped. With Übersicht that makes two entries.
    fs::create_symlink(dir / "elsewhere/x.md", dir / "book/x.md");
    fs::create_symlink(dir / "elsewhere/folder", dir / "book/linked");
    fs::create_symlink(dir / "elsewhere/missing.md", dir / "book/y.md");
    // UTIME_OMIT leaves the access time alone; the second element sets the modification time to
    // one billion seconds after the epoch.
    struct timespec times[2] = { { 0, UTIME_OMIT }, { 1'000'000'000, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "elsewhere/x.md").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

    auto tree = library::read_tree(dir / "book");
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->size(), 2u);
    for (auto const& entry : *tree) {
        auto const* file = entry.file();
        ASSERT_NE(file, nullptr);
        if (file->name == "x") {
            // The time is that of the file the link points to, but the path stays the link's own
            // inside the notebook.
            EXPECT_EQ(file->modified, library::Time(std::chrono::seconds(1'000'000'000)));
            EXPECT_EQ(file->path, dir / "book/x.md");
        } else {
            EXPECT_EQ(file->name, "Übersicht");
            EXPECT_EQ(file->name_lower, "übersicht");
        }
    }
}

// Whatever order the folder lists them in, the same one name stays.
TEST(LibraryReadTree, AFileReachedByTwoNamesIsListedOnceByItsOwnName)
{
    struct Case {
        char const* name;
        std::vector<char const*> files; // made in the notebook, or "../" beside it
        std::vector<std::pair<char const*, char const*>> links; // link, what it points to
        std::vector<std::pair<char const*, char const*>> hard_links;
        std::string tree;
    };
    // A real file wins over links to it, even when a link sorts first: A.md points to Z.md and Z
    // is listed. Where no such name exists in the notebook, or both are hard links, the first name
    // in order stays, so a beats b and h1 beats h2. A folder left without its link stays with
    // count 0, except attachments, which vanishes.
    std::vector<Case> const cases {
        { "a link beside its file", { "Plain.md" }, { { "LinkToPlain.md", "Plain.md" } }, {}, "Plain note\n" },
        { "a link named before its file", { "Z.md" }, { { "A.md", "Z.md" } }, {}, "Z note\n" },
        { "a link in a folder", { "Plain.md" }, { { "sub/Link.md", "../Plain.md" } }, {}, "Plain note\nsub/ 0\n" },
        { "an attachments folder left without notes", { "Plain.md" }, { { "attachments/Copy.md", "../Plain.md" } }, {}, "Plain note\n" },
        { "two links to a file elsewhere", { "../x.md" }, { { "b.md", "../x.md" }, { "a.md", "../x.md" } }, {}, "a note\n" },
        { "a hard link", { "h2.md" }, {}, { { "h1.md", "h2.md" } }, "h1 note\n" },
        { "two links to two files", { "One.md", "Two.md" }, { { "L1.md", "One.md" }, { "L2.md", "Two.md" } }, {}, "One note\nTwo note\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The notebook is one level down so that files beside it still lie within the temporary
        // directory.
        auto const book = dir / "book";
        fs::create_directories(book);
        for (auto const* file : c.files)
            touch(book / file);
        for (auto const& [link, target] : c.links) {
            // A symbolic link's target is read from the link's own folder, so ../Plain.md in sub
            // means the file at the top. Hard links have no such text and get the full path below.
            fs::create_directories((book / link).parent_path());
            fs::create_symlink(target, book / link);
        }
        for (auto const& [link, target] : c.hard_links)
            fs::create_hard_link(book / target, book / link);
        EXPECT_EQ(tree_text(book), c.tree);
    }
}

TEST(LibraryReadTree, MissingFolderIsAnError)
{
    test::TempDir dir;
    auto tree = library::read_tree(dir / "missing");
    ASSERT_FALSE(tree);
    // The missing top folder is an error, unlike an unreadable folder further down.
    EXPECT_EQ(tree.error().kind, base::IoErrorKind::NotFound);
}

TEST(LibraryReadTree, UnreadableSubfolderStaysEmpty)
{
    // Root can read a folder whatever its mode, so the case could not arise.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    test::TempDir dir;
    touch(dir / "locked/a.md");
    touch(dir / "attachments/b.md");
    fs::permissions(dir / "locked", fs::perms::none);
    fs::permissions(dir / "attachments", fs::perms::none);
    auto text = tree_text(dir.path());
    // The rights come back before the comparison, so the temporary folders can be deleted even
    // when it fails. The tree text was taken while they were locked.
    fs::permissions(dir / "locked", fs::perms::owner_all);
    fs::permissions(dir / "attachments", fs::perms::owner_all);
    // The unreadable folder is listed as empty without failing the whole read; attachments
    // disappears, as no note can be seen in it.
    EXPECT_EQ(text, "locked/ 0\n");
}

TEST(LibraryListTree, AnswersWithFolderAndTree)
{
    test::TempDir dir;
    touch(dir / "a.md");
    auto read = test::run_blocking(library::list_tree(dir.path()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->folder, dir.path());
    ASSERT_TRUE(read->tree);
    EXPECT_EQ(read->tree->size(), 1u);

    auto missing = test::run_blocking(library::list_tree(dir / "missing"));
    ASSERT_TRUE(missing && !missing->tree);
    EXPECT_EQ(missing->tree.error()->kind, base::IoErrorKind::NotFound);

    // A job that is dropped still answers, with the kind Other in place of a tree, so it can be
    // told from a missing folder.
    auto dropped = test::run_blocking(library::list_tree(dir.path()), true);
    ASSERT_TRUE(dropped && !dropped->tree);
    EXPECT_EQ(dropped->tree.error()->kind, base::IoErrorKind::Other);
}

}
