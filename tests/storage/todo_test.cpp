#include "storage/storage.hpp"

#include "../support/files.hpp"
#include "../support/run_task.hpp"
#include "../support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>

namespace {

// A failed stat is reported but does not end the test; the zeroed struct then makes the result 0.
ino_t inode_of(std::filesystem::path const& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_ino;
}

// The mark counts bytes from the start of the whole text: in "12) [x] a" the bracket is byte 4 and
// the mark 5. The false rows cover marks beside the box, marks past the end, a text that ends
// before the closing bracket, and boxes that do not directly follow a single list marker on their
// line.
TEST(StorageTodoBox, IsFoundOnlyWhereAListItemOpensWithIt)
{
    struct Case {
        char const* text;
        std::size_t mark;
        bool expected;
    } const cases[] {
        { "- [ ] Buy milk", 3, true },
        { "- [x] Buy milk", 3, true },
        { "- [X] Buy milk", 3, true },
        { "* [ ] a", 3, true },
        { "+ [ ] a", 3, true },
        { "1. [ ] a", 4, true },
        { "12) [x] a", 5, true },
        { "  - [ ] nested", 5, true },
        { "\t-\t[ ] tabs", 4, true },
        { "a\n- [ ] second line", 5, true },
        { "a\r\n- [ ] after CRLF", 6, true },
        { "- [ ]", 3, true },
        { "- [y] a", 3, false },
        { "- [  ] a", 3, false },
        { "- ( ) a", 3, false },
        { "- [ ] a", 4, false },
        { "- [ ] a", 2, false },
        { "- [ ] a", 0, false },
        { "- [ ", 3, false },
        { "- [ ] a", 100, false },
        { "-[ ] no space", 2, false },
        { "[ ] no marker", 1, false },
        { "text - [ ] a", 8, false },
        { "> - [ ] quoted", 5, false },
        { "- - [ ] two markers", 5, false },
        { "1 [ ] no delimiter", 3, false },
        { ". [ ] no digits", 3, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(storage::is_todo_box_at(c.text, c.mark), c.expected);
    }
}

// Marks count line endings too. In the CRLF row the first line takes 9 bytes, the second has its
// bracket at 13, and so its mark is 14. In the row changed since the scan, byte 13 still lies
// between brackets, but the line is no longer a list item, so the change is refused.
TEST(StorageToggleTodo, ChangesOnlyTheByteInTheBox)
{
    struct Case {
        char const* name;
        char const* before;
        std::size_t mark;
        bool checked;
        char const* after; // null: refused with the changed-note error
        bool written;
    } const cases[] {
        { "tick", "- [ ] Buy milk\n", 3, true, "- [x] Buy milk\n", true },
        { "already ticked upper case", "- [X] Buy milk\n", 3, true, "- [X] Buy milk\n", false },
        { "untick", "- [x] Buy milk\n", 3, false, "- [ ] Buy milk\n", true },
        { "already open", "- [ ] Buy milk\n", 3, false, "- [ ] Buy milk\n", false },
        { "CRLF file keeps its line endings", "- [ ] a\r\n  - [ ] b\r\n", 14, true, "- [ ] a\r\n  - [x] b\r\n", true },
        { "nested item", "- [ ] parent\n  - [x] child\n", 18, false, "- [ ] parent\n  - [ ] child\n", true },
        { "line changed since the scan", "- [ ] a\nBuy [ ] milk\n", 13, true, nullptr, false },
        { "box moved since the scan", "# New heading\n- [ ] Buy milk\n", 3, true, nullptr, false },
        { "mark at zero", "- [ ] Buy milk\n", 0, true, nullptr, false },
        { "mark at the last byte", "- [ ", 3, true, nullptr, false },
        { "mark past the end", "- [ ]", 9, true, nullptr, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        auto path = dir / "note.md";
        test::write_file(path, c.before);
        // Read before the change, since the check at the end of the loop compares against it to
        // tell a rewrite from a file left alone.
        auto inode = inode_of(path);
        auto result = storage::set_todo_box(storage::take_write_turn(path), path, c.mark, c.checked);
        if (c.after) {
            EXPECT_TRUE(result.has_value());
            EXPECT_EQ(test::read_file(path), c.after);
        } else {
            // An assertion rather than an expectation, because the next line reads the error,
            // which exists only when the change was refused.
            ASSERT_TRUE(result.has_error());
            EXPECT_EQ(result.error().text, storage::NOTE_CHANGED);
            EXPECT_EQ(test::read_file(path), c.before);
        }
        // A write renames a new file over the note; a note left alone keeps its inode.
        EXPECT_EQ(inode_of(path) != inode, c.written);
    }
}

TEST(StorageToggleTodo, ReportsReadErrorsAndUnfinishedJobsWithThePath)
{
    test::TempDir dir;
    auto missing = dir / "gone.md";
    auto answer = test::run_blocking(storage::toggle_todo(missing, 3, true));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, missing);
    ASSERT_TRUE(answer->outcome.has_error());
    EXPECT_EQ(answer->outcome.error()->kind, base::IoErrorKind::NotFound);

    auto path = dir / "note.md";
    test::write_file(path, "- [ ] a\n");
    answer = test::run_blocking(storage::toggle_todo(path, 3, true));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->outcome.has_value());
    EXPECT_EQ(test::read_file(path), "- [x] a\n");

    // Byte 4 is the closing bracket, one past the mark, so the file is refused although it does
    // hold a box.
    answer = test::run_blocking(storage::toggle_todo(path, 4, true));
    ASSERT_TRUE(answer && answer->outcome.has_error());
    EXPECT_EQ(answer->outcome.error()->text, storage::NOTE_CHANGED);

    // With the extra flag the job is left unfinished. The answer still carries an error, and the
    // tick stays in the file although an untick was asked for.
    answer = test::run_blocking(storage::toggle_todo(path, 3, false), true);
    ASSERT_TRUE(answer && answer->outcome.has_error());
    EXPECT_EQ(answer->outcome.error()->text, "the todo change did not finish");
    EXPECT_EQ(test::read_file(path), "- [x] a\n");
}

TEST(StorageToggleTodo, WaitsForTheWriteStartedBeforeIt)
{
    test::TempDir dir;
    auto path = dir / "note.md";
    test::write_file(path, "- [ ] a\n- [ ] b\n");
    // A save of the note is under way when the toggle of b starts; the save moves b.
    auto save = storage::take_write_turn(path);
    // The toggle is created while the save holds the turn, which puts it behind the save. Mark 11
    // is the box of b now; after the save a 10-byte line comes first, and byte 11 is the space
    // after the dash of a.
    auto toggle = storage::toggle_todo(path, 11, true);
    std::optional<storage::TodoToggled> answer;
    // The toggle has to run on another thread: waiting for it here would block the thread that
    // must still write the save it waits for.
    std::jthread worker([&] { answer = test::run_blocking(std::move(toggle)); });
    EXPECT_TRUE(storage::write_in_turn(std::move(save), path, "- [ ] new\n- [ ] a\n- [ ] b\n").has_value());
    worker.join();
    ASSERT_TRUE(answer);
    // The toggle read what the save wrote, and the box at its mark is gone.
    ASSERT_TRUE(answer->outcome.has_error());
    EXPECT_EQ(answer->outcome.error()->text, storage::NOTE_CHANGED);
    EXPECT_EQ(test::read_file(path), "- [ ] new\n- [ ] a\n- [ ] b\n");
}

TEST(StorageToggleTodo, TogglesOfOneFileEachReadThePreviousResult)
{
    test::TempDir dir;
    auto path = dir / "note.md";
    test::write_file(path, "- [ ] a\n- [ ] b\n");
    // The order of these two calls sets the order of the turns, whichever is run first. Had both
    // read the original text, the later write would have dropped the other's tick.
    auto first = storage::toggle_todo(path, 3, true);
    auto second = storage::toggle_todo(path, 11, true);
    // The later toggle runs first on another thread and must wait for the earlier one.
    std::optional<storage::TodoToggled> later;
    std::jthread worker([&] { later = test::run_blocking(std::move(second)); });
    auto earlier = test::run_blocking(std::move(first));
    worker.join();
    ASSERT_TRUE(earlier && later);
    EXPECT_TRUE(earlier->outcome.has_value());
    EXPECT_TRUE(later->outcome.has_value());
    EXPECT_EQ(test::read_file(path), "- [x] a\n- [x] b\n");
}

}
