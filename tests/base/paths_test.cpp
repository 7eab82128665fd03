/*
 * Checks that paths are compared, ordered, counted and hashed by their components and not by their
 * characters, and that a path can be brought to one absolute form. One table of pairs goes through
 * several functions at once, so that equality, prefix, order and hash keep agreeing. The Windows
 * rules have functions of their own and are tested on every platform. Only the last test needs
 * real folders, because a link cannot be told from a folder by its name.
 */
#include "base/paths.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using base::paths::Path;

struct PathCase {
    char const* a;
    char const* b;
    bool same;
    bool a_starts_with_b;
};

TEST(BasePaths, ComparesComponentByComponent)
{
    PathCase const cases[] = {
        { "/notes/a.md", "/notes/a.md", true, true },
        { "/notes//a.md", "/notes/a.md", true, true },
        { "/notes/./a.md", "/notes/a.md", true, true },
        { "/notes/a.md/", "/notes/a.md", true, true },
        { "./a.md", "a.md", false, false }, // a leading "." counts
        { "/notes/A.md", "/notes/a.md", false, false }, // names keep their case
        { "/notes/a.md", "/notes", false, true },
        { "/notes2/a.md", "/notes", false, false },
        { "/notes", "/notes/a.md", false, false },
        { "/", "/", true, true },
        { "/notes", "/", false, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(base::paths::same(c.a, c.b), c.same);
        EXPECT_EQ(base::paths::starts_with(c.a, c.b), c.a_starts_with_b);
        // The order and the equality must agree: a pair compares as 0 exactly when same() holds.
        EXPECT_EQ(base::paths::compare(c.a, c.b) == 0, c.same);
        // Equal paths need equal hashes, or a hash table would miss them. Unequal paths may
        // collide, so nothing is asked of them.
        if (c.same) {
            EXPECT_EQ(base::paths::hash(c.a), base::paths::hash(c.b));
        }
    }
}

TEST(BasePaths, OrdersAndCountsComponents)
{
    EXPECT_TRUE(base::paths::compare("/a", "/a/b") < 0);
    // The first component that differs decides, not the number of components: "a" comes before
    // "b", although "/a/b" is the longer path.
    EXPECT_TRUE(base::paths::compare("/a/b", "/b") < 0);
    EXPECT_TRUE(base::paths::compare("/b", "/a/z") > 0);
    // The root counts as a component: "/notes//work/" is the root, "notes" and "work", so 3, while
    // the relative "notes/a.md" has 2.
    EXPECT_EQ(base::paths::depth("/"), 1u);
    EXPECT_EQ(base::paths::depth("/notes//work/"), 3u);
    EXPECT_EQ(base::paths::depth("notes/a.md"), 2u);
}

TEST(BasePathsWindows, SeparatorsDrivesAndCase)
{
    PathCase const cases[] = {
        { "D:/Notes//a.md", "D:\\Notes\\a.md", true, true },
        { "d:\\notes\\a.md", "D:\\notes", false, true }, // the drive letter's case does not count
        { "d:\\notes\\a.md", "D:\\Notes", false, false }, // the folder name's does
        { "D:\\Notes2\\a.md", "D:\\Notes", false, false },
        { "D:\\Notes\\.\\a.md\\", "d:/Notes/a.md", true, true },
        { "\\\\srv\\share\\a.md", "//srv/share", false, true },
        { "\\\\srv\\Share\\a.md", "//srv/share", false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(base::paths::windows::same(c.a, c.b), c.same);
        EXPECT_EQ(base::paths::windows::starts_with(c.a, c.b), c.a_starts_with_b);
    }
}

TEST(BasePaths, NormalPathsAreAbsoluteWithoutDotsOrTrailingSeparators)
{
    struct Case {
        char const* path;
        char const* expected;
    };
    // Relative paths are joined to the given folder first, so "../NB" leaves "other" and lands in
    // /home/u/docs. A ".." at the root stays at the root, and an empty path stays empty instead of
    // becoming the folder.
    Case const cases[] = {
        { "../NB/Projects/../Alpha.md", "/home/u/docs/NB/Alpha.md" },
        { "./a.md", "/home/u/docs/other/a.md" },
        { "a.md", "/home/u/docs/other/a.md" },
        { "/n//x/./y.md", "/n/x/y.md" },
        { "/n/x/", "/n/x" },
        { "/n/x/..", "/n" },
        { "/../..", "/" },
        { "/", "/" },
        { "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(base::paths::normal(c.path, "/home/u/docs/other").string(), c.expected);
    }
}

TEST(BasePaths, DotDotAfterALinkedFolderStays)
{
    test::TempDir dir;
    // "link" stands beside "real" but leads to "real/inner", so link/../a.md is the file
    // real/a.md. Dropping "link/.." as text would name a.md in the top folder, another file.
    std::filesystem::create_directories(dir.path() / "real/inner");
    std::filesystem::create_directory_symlink(dir.path() / "real/inner", dir.path() / "link");
    auto const root = dir.path().string();
    struct Case {
        std::string path;
        std::string expected;
    };
    Case const cases[] = {
        // The file system takes link/.. to real, so the path cannot lose the link.
        { root + "/link/../a.md", root + "/link/../a.md" },
        { root + "/link/../../b.md", root + "/link/../../b.md" },
        { root + "/real/inner/../a.md", root + "/real/a.md" },
        { root + "/link/./x/../a.md", root + "/link/a.md" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(base::paths::normal(c.path, "/").string(), c.expected);
    }
}

}
