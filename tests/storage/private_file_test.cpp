/*
 * Runs storage::write_private from three starting points and expects the same end: a file at 0600
 * in a folder at 0700. Each case first prepares its folder, or leaves it missing, then goes
 * through one shared write and set of checks. The umask is pinned meanwhile, because the modes of
 * newly made folders depend on it.
 */
#include "storage/private_file.hpp"

#include "../support/files.hpp"
#include "../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

// The mask drops the file type bits that st_mode also carries, so results compare directly with
// values like 0600u.
unsigned mode_of(std::filesystem::path const& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Under the common umask, new files and folders would be readable by everyone.
struct Umask022 {
    ::mode_t before { ::umask(022) };
    ~Umask022() { ::umask(before); }
};

TEST(StorageWritePrivate, TheFileAndItsFolderAreTheOwnersAlone)
{
    Umask022 umask;
    test::TempDir dir;
    struct Case {
        char const* name;
        std::function<void(std::filesystem::path const& folder)> before;
    };
    std::vector<Case> const cases {
        { "a new folder", [](auto const&) {} },
        { "a folder open to all", [](auto const& folder) { std::filesystem::create_directories(folder); ::chmod(folder.c_str(), 0755); } },
        { "a file open to all", [](auto const& folder) {
             std::filesystem::create_directories(folder);
             test::write_file(folder / "unsaved.json", "old");
             ::chmod((folder / "unsaved.json").c_str(), 0644);
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const folder = dir / c.name / "Tovra";
        c.before(folder);
        ASSERT_TRUE(storage::write_private(folder / "unsaved.json", "work"));
        EXPECT_EQ(test::read_file(folder / "unsaved.json"), "work");
        EXPECT_EQ(mode_of(folder / "unsaved.json"), 0600u);
        EXPECT_EQ(mode_of(folder), 0700u);
        // A new folder gets 0777 less 022, hence 0755.
        EXPECT_EQ(mode_of(dir / c.name), 0755u) << "the folders above keep the umask's bits";
    }
}

}
