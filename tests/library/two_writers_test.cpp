#include "library/documents.hpp"

#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <map>
#include <sys/wait.h>
#include <unistd.h>

// Two processes writing into one notebook folder at once, as two devices that sync
// the folder do: every write must survive, in the note, a merge or a conflict copy.
namespace {

namespace fs = std::filesystem;

constexpr int ROUNDS = 150;

std::string section_filler()
{
    std::string filler;
    for (int i = 0; i < 8; ++i)
        filler += "Filler line " + std::to_string(i) + ".\n";
    return filler;
}

// The shared note: a section per writer, far enough apart to merge.
std::string const BASE_TEXT = "# Shared\n\n## Writer 0\n\n" + section_filler() + "\n## Writer 1\n\n" + section_filler();

std::string line_of(int writer, int round)
{
    return "- writer " + std::to_string(writer) + " round " + std::to_string(round);
}

// The text with the writer's line at the end of its section.
std::string with_line(std::string text, int writer, int round)
{
    auto section = writer == 0 ? text.find("\n## Writer 1") : text.size();
    text.insert(section, line_of(writer, round) + "\n");
    return text;
}

// One writer's rounds; gives 0 when every library call succeeded.
int write_rounds(fs::path const& folder, int writer)
{
    auto shared = folder / "Shared.md";
    for (int round = 0; round < ROUNDS; ++round) {
        auto item = "writer " + std::to_string(writer) + " item " + std::to_string(round);
        if (!library::save_to_unique_path(folder / "Item.md", item, "Item", "md"))
            return 1;
        auto base = library::read_text(shared);
        if (!base)
            return 2;
        auto base_text = std::make_shared<std::string const>(base->text);
        if (!library::save_note(shared, with_line(base->text, writer, round), base_text))
            return 3;
    }
    return 0;
}

TEST(LibraryTwoWriters, NoWriteIsLost)
{
    test::TempDir dir;
    test::write_file(dir / "Shared.md", BASE_TEXT);
    std::vector<pid_t> writers;
    for (int writer = 0; writer < 2; ++writer) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            ::_exit(write_rounds(dir.path(), writer));
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer failed with " << WEXITSTATUS(status);
    }

    std::multiset<std::string> items;
    std::string shared_texts;
    for (auto const& name : test::names_in(dir.path())) {
        auto text = test::read_file(dir / name);
        if (name.starts_with("Item"))
            items.insert(text);
        else if (name.starts_with("Shared"))
            shared_texts += text;
        else
            ADD_FAILURE() << "unexpected file " << name;
    }
    std::multiset<std::string> expected_items;
    for (int writer = 0; writer < 2; ++writer) {
        for (int round = 0; round < ROUNDS; ++round) {
            expected_items.insert("writer " + std::to_string(writer) + " item " + std::to_string(round));
            EXPECT_NE(shared_texts.find(line_of(writer, round) + "\n"), std::string::npos) << line_of(writer, round) << " was lost";
        }
    }
    EXPECT_EQ(items, expected_items);
}

}
