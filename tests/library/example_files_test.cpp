/*
 * Saves a starter note and a map together into temporary folders and checks what is on disk
 * afterwards. The tests go through add_examples, which blocks until the task has ended and returns
 * the notebook folder with an inner result. That result holds the note's path when the files were
 * written, an empty optional when the folder was already in use, and an error when a write failed.
 */
#include "library/example_files.hpp"

#include "mindmap/writer.hpp"
#include "support/file_limit.hpp"
#include "support/files.hpp"
#include "support/run_task.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>


namespace {

namespace fs = std::filesystem;

constexpr std::string_view NOTE = "# Getting Started\n\n- [ ] Try a map\n";

// One map for every test, so its keys are the same each time.
mindmap::Map const& example_map()
{
    // The map on disk is compared with a fresh serialization of this object, which matches only
    // because the same object was saved.
    static auto const map = mindmap::Map::from_main_topic("Getting Started");
    return map;
}

library::ExamplesAdded add_examples(fs::path const& folder, std::string_view note = NOTE)
{
    // Two layers of failure: `added` says whether the task delivered a value at all,
    // `added->result` whether the save worked.
    auto added = test::run_blocking(library::save_into_folder(folder, folder, example_map(), std::string(note), "Getting Started"));
    EXPECT_TRUE(added);
    // The fallback reads like "folder in use, nothing written", but the expectation above has
    // already failed the test by then.
    return added ? std::move(*added) : library::ExamplesAdded { std::optional<fs::path> {}, {} };
}

TEST(LibrarySaveIntoFolder, WritesBothIntoAFolderWithNothingToSee)
{
    struct Case {
        char const* name;
        std::vector<std::string> entries; // folders end in "/"
    };
    Case const cases[] {
        { "missing folder", { "-" } },
        { "empty folder", {} },
        { "only hidden entries", { ".git/", ".settings" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto folder = dir / "Notebook";
        // The single entry "-" marks a folder that is not created at all, while an empty list
        // gives one that exists and is empty.
        if (c.entries != std::vector<std::string> { "-" }) {
            fs::create_directory(folder);
            for (auto const& entry : c.entries) {
                if (entry.ends_with('/'))
                    fs::create_directory(folder / entry);
                else
                    test::write_file(folder / entry, "x");
            }
        } else {
            // Neither "a" nor "Notebook" exists here, so the save has to create both levels.
            folder = dir / "a" / "Notebook";
        }
        auto added = add_examples(folder);
        EXPECT_EQ(added.notebook, folder);
        ASSERT_TRUE(added.result) << added.result.error().message();
        EXPECT_EQ(*added.result, folder / "Getting Started.md");
        EXPECT_EQ(test::read_file(folder / "Getting Started.md"), NOTE);
        EXPECT_EQ(test::read_file(folder / "Getting Started.tovra"), mindmap::serialize_map(example_map()));
    }
}

TEST(LibrarySaveIntoFolder, AFolderInUseGetsNothing)
{
    // A text file or an empty folder makes the folder count as in use just as a note does.
    for (auto const* entry : { "Plans.md", "notes.txt", "Sub/" }) {
        SCOPED_TRACE(entry);
        test::TempDir dir;
        std::string name(entry);
        if (name.ends_with('/'))
            fs::create_directory(dir / name);
        else
            test::write_file(dir / name, "mine");
        auto before = test::names_in(dir.path());
        auto added = add_examples(dir.path());
        ASSERT_TRUE(added.result);
        EXPECT_EQ(*added.result, std::nullopt);
        EXPECT_EQ(test::names_in(dir.path()), before);
    }

    // Asked twice: the second request finds the examples and writes nothing.
    test::TempDir dir;
    ASSERT_TRUE(add_examples(dir.path()).result);
    std::string changed = "# Getting Started\n\nMy own notes now.\n";
    // The note is changed first, so a second write would show as lost text.
    test::write_file(dir / "Getting Started.md", changed);
    auto again = add_examples(dir.path());
    ASSERT_TRUE(again.result);
    EXPECT_EQ(*again.result, std::nullopt);
    EXPECT_EQ(test::read_file(dir / "Getting Started.md"), changed);
}

TEST(LibrarySaveIntoFolder, FailuresAndTheNoteThatStays)
{
    test::TempDir dir;
    test::write_file(dir / "file", "x");
    // "file" is a regular file, so no folder can be made below it.
    auto blocked = add_examples(dir / "file" / "Notebook");
    ASSERT_FALSE(blocked.result);
    EXPECT_EQ(blocked.result.error().message(), "its folder no longer exists");

    // A map that cannot be written (files beyond a few bytes fail, as on a full
    // disk) after a note that could: the note stays and the error is the map's.
    auto failed = test::with_file_size_limit(8, [&] { return add_examples(dir / "Notebook", "# Hi\n"); });
    // The note "# Hi\n" has 5 bytes and fits under the limit of 8; the serialized map is longer
    // and hits it.
    ASSERT_FALSE(failed.result);
    EXPECT_EQ(failed.result.error().message(), "could not access file: File too large (os error 27)");
    EXPECT_EQ(test::read_file(dir / "Notebook" / "Getting Started.md"), "# Hi\n");
    // The failed map leaves no partial or temporary file beside the note.
    EXPECT_EQ(test::names_in(dir / "Notebook"), std::vector<std::string> { "Getting Started.md" });
}

}
