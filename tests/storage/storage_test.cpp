/*
 * Exercises the storage functions on a real file system and checks both the returned result and
 * what is left on disk. File tests work in a scratch folder and often list it whole, so that a
 * stray temporary file shows up. Tests that depend on the environment swap variables through a
 * scoped guard that puts the old values back. The last two take several write turns for one path
 * and check the order in which they become current.
 */
#include "storage/storage.hpp"

#include "../support/file_limit.hpp"
#include "../support/files.hpp"
#include "../support/run_task.hpp"
#include "../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) an environment variable for one test.
class EnvVar {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the callers here
    // pass string literals.
    EnvVar(char const* name, std::optional<std::string> value)
        : m_name(name)
    {
        // The old value is copied before set runs, since setenv may invalidate the pointer that
        // getenv returned.
        if (char const* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    // A variable that was not set before has no old value, so it is unset again and not left as an
    // empty string.
    ~EnvVar() { set(m_old); }

private:
    void set(std::optional<std::string> const& value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

    char const* m_name;
    std::optional<std::string> m_old;
};

TEST(StorageWriteAtomically, WritesWholeFileAndLeavesNoTemporary)
{
    test::TempDir dir;
    struct Case {
        char const* name;
        std::optional<std::string> before;
        std::string bytes;
    };
    // Going from longer to shorter content would expose a write that fails to cut off the old
    // tail. The binary case passes its length, 4, because a plain C string would end at the NUL
    // after "a".
    Case const cases[] {
        { "new.txt", std::nullopt, "fresh" },
        { "old.txt", "a much longer old content", "short" },
        { "empty.txt", "something", "" },
        { "binary.bin", std::nullopt, std::string("a\0b\xff", 4) },
    };
    // A name near the longest a folder takes (252 bytes) still saves.
    std::string long_name;
    // The character takes three bytes in UTF-8, so 83 of them make 249, and ".md" brings the name
    // to 252. With the usual limit of 255, a temporary name built by adding more than three bytes
    // to this one would be refused.
    for (int i = 0; i < 83; ++i)
        long_name += "\u6F22";
    long_name += ".md";
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            test::write_file(dir / c.name, *c.before);
        ASSERT_TRUE(storage::write_atomically(dir / c.name, c.bytes));
        EXPECT_EQ(test::read_file(dir / c.name), c.bytes);
    }
    test::write_file(dir / long_name, "old");
    ASSERT_TRUE(storage::write_atomically(dir / long_name, "new"));
    EXPECT_EQ(test::read_file(dir / long_name), "new");
    // Vector equality depends on order, so the names stand in byte order; the long one comes last
    // because it starts with byte 0xE6, above all ASCII letters.
    EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string> { "binary.bin", "empty.txt", "new.txt", "old.txt", long_name }));
}

TEST(StorageWriteAtomically, KeepsPermissionBits)
{
    test::TempDir dir;
    test::write_file(dir / "private.txt", "old");
    ::chmod((dir / "private.txt").c_str(), 0600);
    ASSERT_TRUE(storage::write_atomically(dir / "private.txt", "new"));
    struct stat info { };
    ASSERT_EQ(::stat((dir / "private.txt").c_str(), &info), 0);
    // A file newly made under the common umask would get 0644, so 0600 here shows that the mode
    // was carried over from the old file.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(StorageWriteAtomically, WritesThroughSymbolicLink)
{
    test::TempDir dir;
    // Link and target sit in different folders so that a temporary file left beside either one is
    // noticed, and so that replacing the link itself can be told from writing the file behind it.
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "links");
    test::write_file(dir / "real/note.md", "old");
    fs::create_symlink(dir / "real/note.md", dir / "links/note.md");

    ASSERT_TRUE(storage::write_atomically(dir / "links/note.md", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "links/note.md"));
    EXPECT_EQ(test::read_file(dir / "real/note.md"), "new");
    EXPECT_EQ(test::names_in(dir / "links"), std::vector<std::string> { "note.md" });
    EXPECT_EQ(test::names_in(dir / "real"), std::vector<std::string> { "note.md" });
}

// Even for a user the system lets write anything: the mode is the user's word.
TEST(StorageWriteAtomically, RefusesAFileMadeReadOnly)
{
    test::TempDir dir;
    test::write_file(dir / "Frozen.md", "old");
    ::chmod((dir / "Frozen.md").c_str(), 0444);
    fs::create_symlink(dir / "Frozen.md", dir / "Linked.md");
    // The link must be refused on account of the file it points to, as the write goes through to
    // that file.
    for (auto const* name : { "Frozen.md", "Linked.md" }) {
        SCOPED_TRACE(name);
        auto result = storage::write_atomically(dir / name, "new");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), base::IoError::read_only());
    }
    EXPECT_EQ(test::read_file(dir / "Frozen.md"), "old");
    EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string> { "Frozen.md", "Linked.md" }));
    // Another name beside it is written as ever.
    ASSERT_TRUE(storage::write_atomically(dir / "Thawed.md", "new"));
    ::chmod((dir / "Frozen.md").c_str(), 0644);
}

TEST(StorageWriteAtomically, RefusesPathWithoutFileName)
{
    test::TempDir dir;
    fs::create_directory(dir / "sub");
    // The root has an empty file name and the other two end in "..". The last must give the same
    // error although its folder does not exist, so the missing folder must not turn the answer
    // into NotFound.
    for (fs::path path : { fs::path("/"), dir / "sub/..", dir / "missing/.." }) {
        SCOPED_TRACE(path.string());
        auto result = storage::write_atomically(path, "x");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), base::IoError::invalid_input("not a file"));
    }
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string> { "sub" });
    EXPECT_TRUE(test::names_in(dir / "sub").empty());
}

// Unlike write_private, write_atomically does not make the folder for its target.
TEST(StorageWriteAtomically, FailsInMissingFolderWithNotFound)
{
    test::TempDir dir;
    auto result = storage::write_atomically(dir / "missing/a.txt", "x");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, base::IoErrorKind::NotFound);
}

TEST(StorageWriteAtomically, FolderTargetFailsAndStaysAsItWas)
{
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    test::write_file(dir / "folder/inside.md", "kept");
    EXPECT_FALSE(storage::write_atomically(dir / "folder", "x"));
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string> { "folder" });
    EXPECT_EQ(test::read_file(dir / "folder/inside.md"), "kept");
}

// A write that fails after the temporary file exists (here: the file-size limit
// stops it half-way) must leave the target whole and clean up.
TEST(StorageWriteAtomically, TargetWholeAfterFailedWrite)
{
    test::TempDir dir;
    test::write_file(dir / "a.txt", "the old content");

    // Only the write under test runs inside the limit. The old content is 15 bytes long and has to
    // be on disk before a limit of 4 applies; the 100 new bytes cannot fit.
    auto result = test::with_file_size_limit(4, [&] { return storage::write_atomically(dir / "a.txt", std::string(100, 'x')); });

    ASSERT_FALSE(result);
    EXPECT_EQ(test::read_file(dir / "a.txt"), "the old content");
    EXPECT_EQ(test::names_in(dir.path()), std::vector<std::string> { "a.txt" });
}

TEST(StorageWriteNewFile, NeverReplacesTakenName)
{
    test::TempDir dir;
    test::write_file(dir / "Ideas.tovra", "someone else's");
    auto taken = storage::write_new_file(dir / "Ideas.tovra", "mine");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind, base::IoErrorKind::AlreadyExists);
    EXPECT_EQ(test::read_file(dir / "Ideas.tovra"), "someone else's");

    ASSERT_TRUE(storage::write_new_file(dir / "Ideas 2.tovra", "mine"));
    EXPECT_EQ(test::read_file(dir / "Ideas 2.tovra"), "mine");
    // The space in "Ideas 2.tovra" sorts before the dot in "Ideas.tovra", which gives this order.
    EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string> { "Ideas 2.tovra", "Ideas.tovra" }));
}

TEST(StorageRenameWithoutReplacing, RefusesTakenTarget)
{
    test::TempDir dir;
    test::write_file(dir / "Ideas.tovra", "mine");
    test::write_file(dir / "Plans.tovra", "someone else's");
    auto taken = storage::rename_without_replacing(dir / "Ideas.tovra", dir / "Plans.tovra");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().kind, base::IoErrorKind::AlreadyExists);
    EXPECT_EQ(test::read_file(dir / "Plans.tovra"), "someone else's");

    // Success here also shows that the refused rename left its source in place under the old name.
    ASSERT_TRUE(storage::rename_without_replacing(dir / "Ideas.tovra", dir / "Plans 2.tovra"));
    EXPECT_EQ(test::names_in(dir.path()), (std::vector<std::string> { "Plans 2.tovra", "Plans.tovra" }));
}

TEST(StorageCreateNewFolder, RefusesExistingFolder)
{
    test::TempDir dir;
    ASSERT_TRUE(storage::create_new_folder(dir / "New Folder"));
    // An existing folder counts as an error, where std::filesystem::create_directory would just
    // return false without one.
    auto again = storage::create_new_folder(dir / "New Folder");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind, base::IoErrorKind::AlreadyExists);
}

TEST(StorageReadFile, ReadsFilesAndRefusesTheRest)
{
    test::TempDir dir;
    test::write_file(dir / "a.md", std::string("x\0y", 3));
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "a.md", dir / "link.md");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so a
    // read_file that simply opened it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir / "pipe.md").c_str(), 0600), 0);

    EXPECT_EQ(storage::read_file(dir / "a.md").value(), std::string("x\0y", 3));
    EXPECT_EQ(storage::read_file(dir / "link.md").value(), std::string("x\0y", 3));
    // Links are followed before the kind of file is judged: the one to a.md reads well above, the
    // one to a folder is refused like the folder itself.
    for (auto const* name : { "folder", "link-to-folder", "pipe.md" }) {
        SCOPED_TRACE(name);
        auto result = storage::read_file(dir / name);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), base::IoError::invalid_input("not a file"));
    }
    auto missing = storage::read_file(dir / "missing.md");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, base::IoErrorKind::NotFound);
}

TEST(StorageCompareWithDisk, GivesVerdictFromBytesAndKnownHash)
{
    test::TempDir dir;
    test::write_file(dir / "a.md", "on disk");
    auto const disk_hash = storage::content_hash("on disk");
    auto const stale_hash = storage::content_hash("an older version");
    // Pins one hash to a literal value. The cases below compute both sides with the same function,
    // so they would not notice a change in the algorithm.
    EXPECT_EQ(storage::content_hash("abc"), 0xc03bc3a0042630f2ull);

    struct Case {
        char const* name;
        char const* file;
        std::string_view bytes;
        std::optional<std::uint64_t> known;
        storage::DiskState expected;
    };
    using storage::DiskState;
    // Equal bytes win over any hash. Otherwise the known hash decides: for "edited" against "on
    // disk", the hash of "on disk" gives Differs, as the file is still the version last known,
    // while the stale hash gives Changed. With no file or no known hash the verdict is Differs.
    Case const cases[] {
        { "same bytes, stale hash", "a.md", "on disk", stale_hash, DiskState::Same },
        { "same bytes, no hash", "a.md", "on disk", std::nullopt, DiskState::Same },
        { "missing file, any hash", "missing.md", "new", stale_hash, DiskState::Differs },
        { "file is the known version", "a.md", "edited", disk_hash, DiskState::Differs },
        { "no version known", "a.md", "edited", std::nullopt, DiskState::Differs },
        { "changed elsewhere", "a.md", "edited", stale_hash, DiskState::Changed },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = storage::compare_with_disk(dir / c.file, c.bytes, c.known);
        ASSERT_TRUE(state);
        EXPECT_EQ(*state, c.expected);
    }

    // A missing file still gets a verdict, but a folder in its place makes the comparison itself
    // fail.
    fs::create_directory(dir / "folder");
    EXPECT_FALSE(storage::compare_with_disk(dir / "folder", "x", std::nullopt));
}

TEST(StorageUserFolders, FollowBaseDirectoryRules)
{
    struct Case {
        char const* name;
        std::optional<std::string> home;
        std::optional<std::string> config_home;
        std::optional<std::string> data_home;
        std::optional<fs::path> config;
        std::optional<fs::path> local;
    };
    Case const cases[] {
        { "defaults under home", "/home/u", std::nullopt, std::nullopt, "/home/u/.config/Tovra", "/home/u/.local/share/Tovra" },
        { "variables win", "/home/u", "/cfg", "/data", "/cfg/Tovra", "/data/Tovra" },
        { "relative variables are ignored", "/home/u", "cfg", "", "/home/u/.config/Tovra", "/home/u/.local/share/Tovra" },
        { "no home", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { "no home but variables", std::nullopt, "/cfg", "/data", "/cfg/Tovra", "/data/Tovra" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // All three are set or unset for every case, so values from the machine running the tests
        // cannot leak in. The guards end with each round, and the folders must be worked out
        // afresh on each call for the next case to pass.
        EnvVar home("HOME", c.home);
        EnvVar config("XDG_CONFIG_HOME", c.config_home);
        EnvVar data("XDG_DATA_HOME", c.data_home);
        EXPECT_EQ(storage::config_dir(), c.config);
        EXPECT_EQ(storage::local_data_dir(), c.local);
    }
}

TEST(StorageAppDataFile, MovesRoamingCopyOnceAndPrefersLocal)
{
    test::TempDir dir;
    EnvVar config("XDG_CONFIG_HOME", (dir / "config").string());
    EnvVar data("XDG_DATA_HOME", (dir / "data").string());
    // Only the roaming folder is made here; the local one does not exist yet, so moving the file
    // has to create it.
    fs::create_directories(dir / "config/Tovra");
    test::write_file(dir / "config/Tovra/unsaved.json", "roaming");

    EXPECT_EQ(storage::app_data_file("unsaved.json"), dir / "data/Tovra/unsaved.json");
    EXPECT_EQ(test::read_file(dir / "data/Tovra/unsaved.json"), "roaming");
    EXPECT_FALSE(fs::exists(dir / "config/Tovra/unsaved.json"));

    // With a copy in both places, the local one is used and neither is touched: the roaming copy
    // is not moved over it, nor deleted.
    test::write_file(dir / "config/Tovra/unsaved.json", "older roaming");
    test::write_file(dir / "data/Tovra/unsaved.json", "local");
    EXPECT_EQ(storage::app_data_file("unsaved.json"), dir / "data/Tovra/unsaved.json");
    EXPECT_EQ(test::read_file(dir / "config/Tovra/unsaved.json"), "older roaming");
    EXPECT_EQ(test::read_file(dir / "data/Tovra/unsaved.json"), "local");
}

TEST(StorageWriteTurn, LaterTurnLandsLast)
{
    test::TempDir dir;
    auto path = dir / "config.toml";
    auto first = storage::take_write_turn(path);
    // A different spelling of the same file must join the same queue, so this turn has to wait
    // behind the first. The turn for keymap.json is independent and is current at once.
    auto second = storage::take_write_turn(dir / "." / "config.toml");
    auto other_file = storage::take_write_turn(dir / "keymap.json");
    EXPECT_TRUE(first.is_current());
    EXPECT_FALSE(second.is_current());
    EXPECT_TRUE(other_file.is_current());

    // The later write's job runs first; it must wait for the earlier one.
    std::thread later([&] { ASSERT_TRUE(storage::write_in_turn(std::move(second), path, "new")); });
    ASSERT_TRUE(storage::write_in_turn(std::move(first), path, "old"));
    // The job uses path and second by reference, so it must end before they go out of scope, and
    // the file holds its final content only after that.
    later.join();
    EXPECT_EQ(test::read_file(path), "new");
}

TEST(StorageWriteTurn, DroppedTurnGivesWay)
{
    test::TempDir dir;
    auto path = dir / "unsaved.json";
    // Held in an optional so that reset can destroy the turn at a chosen point, which tests giving
    // way by destruction beside the explicit release below.
    std::optional<storage::WriteTurn> first = storage::take_write_turn(path);
    auto second = storage::take_write_turn(path);
    auto third = storage::take_write_turn(path);
    // Released out of order: the first turn is still held, so the third stays blocked. Once the
    // first goes, the third must become current directly, without stopping at the second's empty
    // place.
    second.release();
    EXPECT_FALSE(third.is_current());
    first.reset();
    EXPECT_TRUE(third.is_current());
}

}
