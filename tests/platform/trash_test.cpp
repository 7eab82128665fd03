#include "platform/trash.hpp"

#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Home and data folder in a temporary folder, so the desktop's trash is never touched.
class PrivateHome {
public:
    explicit PrivateHome(fs::path const& home)
        : m_home(save("HOME"))
        , m_data(save("XDG_DATA_HOME"))
    {
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    }
    ~PrivateHome()
    {
        restore("HOME", m_home);
        restore("XDG_DATA_HOME", m_data);
    }

private:
    static std::optional<std::string> save(char const* name)
    {
        char const* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(char const* name, std::optional<std::string> const& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::optional<std::string> m_home;
    std::optional<std::string> m_data;
};

TEST(PlatformMoveToTrash, MovesFilesAndFoldersIntoTheTrash)
{
    test::TempDir dir;
    PrivateHome home(dir.path());
    fs::create_directories(dir / "book" / "Old");
    test::write_file(dir / "book" / "Plan.md", "plan");
    test::write_file(dir / "book" / "Old" / "a.md", "a");

    ASSERT_TRUE(platform::move_to_trash(dir / "book" / "Plan.md"));
    ASSERT_TRUE(platform::move_to_trash(dir / "book" / "Old"));
    EXPECT_TRUE(test::names_in(dir / "book").empty());
    auto trashed = dir / "data" / "Trash" / "files";
    EXPECT_EQ(test::names_in(trashed), (std::vector<std::string> { "Old", "Plan.md" }));
    EXPECT_EQ(test::read_file(trashed / "Plan.md"), "plan");
    EXPECT_EQ(test::read_file(trashed / "Old" / "a.md"), "a");
}

// What a command prints, or nothing when it cannot be run.
std::optional<std::string> output_of(std::string const& command)
{
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    std::array<char, 512> chunk {};
    while (auto n = std::fread(chunk.data(), 1, chunk.size(), pipe))
        out.append(chunk.data(), n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

struct NamedInTrash {
    char const* name;
    char const* path_key; // as the info file names it, below the folder
    // As trash-cli lists and restores it: it reads the key's bytes as UTF-8.
    char const* listed = name;
};
NamedInTrash const NAMES_IN_TRASH[] {
    { "100% done #1.md", "100%25%20done%20%231.md" },
    { "Q1%20plan.md", "Q1%2520plan.md" },
    { "Plan.md", "Plan.md" },
    // A name that is not UTF-8 goes by its bytes.
    { "Bad\xE9name.md", "Bad%E9name.md", "Bad\uFFFDname.md" },
};

TEST(PlatformMoveToTrash, TheInfoFileNamesTheEntryPercentEncoded)
{
    test::TempDir dir;
    PrivateHome home(dir.path());
    fs::create_directory(dir / "book");
    for (auto const& c : NAMES_IN_TRASH) {
        SCOPED_TRACE(c.name);
        test::write_file(dir / "book" / c.name, c.name);
        ASSERT_TRUE(platform::move_to_trash(dir / "book" / c.name));
        auto const info = test::read_file(dir / "data" / "Trash" / "info" / (std::string(c.name) + ".trashinfo"));
        EXPECT_NE(info.find("\nPath=" + (dir / "book").string() + "/" + c.path_key + "\n"), std::string::npos) << info;
    }
}

// Another trash tool lists and restores each entry under its own name, as far as it
// reads names that are not UTF-8.
TEST(PlatformMoveToTrash, AnotherTrashToolRestoresEveryNameAsItWas)
{
    if (!output_of("command -v trash-list && command -v trash-restore"))
        GTEST_SKIP() << "trash-cli is not installed";
    test::TempDir dir;
    PrivateHome home(dir.path());
    fs::create_directory(dir / "book");
    for (auto const& c : NAMES_IN_TRASH) {
        test::write_file(dir / "book" / c.name, c.name);
        ASSERT_TRUE(platform::move_to_trash(dir / "book" / c.name));
    }
    auto listed = output_of("trash-list 2>/dev/null");
    ASSERT_TRUE(listed);
    for (auto const& c : NAMES_IN_TRASH) {
        SCOPED_TRACE(c.name);
        auto const original = (dir / "book" / c.listed).string();
        EXPECT_NE(listed->find(" " + original + "\n"), std::string::npos) << *listed;
        (void)output_of("echo 0 | trash-restore '" + original + "' >/dev/null 2>&1");
        EXPECT_EQ(test::read_file(dir / "book" / c.listed), c.name);
    }
    EXPECT_EQ(test::names_in(dir / "book").size(), std::size(NAMES_IN_TRASH));
}

TEST(PlatformMoveToTrash, AFailureIsReportedWithItsText)
{
    test::TempDir dir;
    PrivateHome home(dir.path());
    // A trash that cannot be made (a file in its place): the note stays where it was,
    // and nothing lands in the working folder.
    fs::create_directories(dir / "data");
    test::write_file(dir / "data" / "Trash", "in the way");
    fs::create_directory(dir / "work");
    auto old_work = fs::current_path();
    fs::current_path(dir / "work");
    test::write_file(dir / "Plan.md", "plan");
    auto blocked = platform::move_to_trash(dir / "Plan.md");
    fs::current_path(old_work);
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().text, "the Trash folder could not be made");
    EXPECT_EQ(test::read_file(dir / "Plan.md"), "plan");
    EXPECT_TRUE(test::names_in(dir / "work").empty());

    fs::remove(dir / "data" / "Trash");
    auto missing = platform::move_to_trash(dir / "missing.md");
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().text.empty());
}

}
