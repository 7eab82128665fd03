/*
 * Fills one temporary folder with files whose names each differ in some detail, runs the removal
 * once over all of them, and checks which are left. The table expects removal for names made of a
 * dot, a note name, the id of an ended process, a dash, a number and ".tmp". A real child process
 * supplies that id, so these names are built at run time.
 */
#include "storage/temp_files.hpp"

#include "../support/files.hpp"
#include "../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id of a process that has ended.
::pid_t ended_process()
{
    ::pid_t child = ::fork();
    // `_exit` skips exit handlers and stdio flushing, so the forked copy of the test program
    // prints nothing twice.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The wait has reaped the child, so its id no longer names even a zombie.
    return child;
}

TEST(StorageStaleTempFiles, OnlyThoseOfEndedProcessesGo)
{
    test::TempDir dir;
    auto const gone = ended_process();
    struct Case {
        std::string name;
        bool removed;
    };
    std::vector<Case> const cases {
        { fmt::format(".big.md.{}-2.tmp", gone), true },
        { fmt::format(".unsaved.json.{}-1.tmp", gone), true },
        { fmt::format(".a.b.{}-0.tmp", gone), true },
        // This process still writes its own.
        { fmt::format(".big.md.{}-3.tmp", ::getpid()), false },
        // The first process always runs.
        { ".big.md.1-1.tmp", false },
        // Names of other programs.
        { fmt::format("big.md.{}-2.tmp", gone), false },
        { fmt::format(".big.md.{}.tmp", gone), false },
        { fmt::format(".big.md.{}-x.tmp", gone), false },
        { fmt::format(".big.md.{}-2.tmp~", gone), false },
        { fmt::format("..{}-2.tmp", gone), false },
        { ".big.md.-2.tmp", false },
        { ".big.md.0-2.tmp", false },
        { ".big.md.99999999999999999999-2.tmp", false },
        { "notes.md", false },
    };
    for (auto const& c : cases)
        test::write_file(dir / c.name, "half");
    // A folder of that name is not a temporary file.
    auto const folder = dir / fmt::format(".folder.{}-1.tmp", gone);
    std::filesystem::create_directory(folder);
    storage::remove_stale_temp_files(dir.path());
    for (auto const& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}
