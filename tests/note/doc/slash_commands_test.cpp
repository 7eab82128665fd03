/*
 * Compares the slash menu's rows, in order, with a fixed list of titles, command names, format
 * numbers and levels, so a row that is moved, added or renamed has to be changed here too.
 */
#include "note/doc/slash_commands.hpp"

#include <gtest/gtest.h>

using namespace note::doc;

TEST(NoteSlashCommands, RowsInMenuOrderWithTheirCommands)
{
    struct Row {
        std::string_view title;
        std::string_view command;
        // The number behind the row's format, so reordering that enum fails here. Four rows share
        // 6 and differ only by level, with 0 for body text.
        std::uint8_t kind;
        std::uint8_t level;
    } const expected[] = {
        { "Title", "heading-1", 6, 1 }, { "Heading", "heading-2", 6, 2 }, { "Subheading", "heading-3", 6, 3 },
        { "Body Text", "body-text", 6, 0 }, { "Bulleted List", "bullet-list", 7, 0 }, { "Numbered List", "numbered-list", 8, 0 },
        { "Checklist", "checklist", 9, 0 }, { "Block Quote", "quote", 10, 0 }, { "Code Block", "code-block", 11, 0 },
        { "Divider", "", 12, 0 }, { "Insert Image\u2026", "insert-image", 13, 0 }, { "Bold", "toggle-bold", 0, 0 },
        { "Italic", "italic", 1, 0 }, { "Strikethrough", "strikethrough", 2, 0 }, { "Inline Code", "inline-code", 3, 0 },
        { "Link", "link", 4, 0 }, { "Link to Note", "link-to-note", 5, 0 }, { "Markdown Source", "edit-source", 14, 0 },
        { "Show as Board", "toggle-board", 15, 0 },
    };
    auto const rows = slash_commands();
    // Ends the test on a wrong count, which would let the loop index past the expected rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(rows[i].title, expected[i].title);
        // A row may have no command, as the divider has none; it is compared as an empty name.
        EXPECT_EQ(rows[i].command ? command::Command::of(*rows[i].command).name() : "", expected[i].command);
        EXPECT_EQ(static_cast<std::uint8_t>(rows[i].format), expected[i].kind);
        EXPECT_EQ(rows[i].level, expected[i].level);
        // Holds only if a row has either a glyph or an icon, not both and not neither.
        EXPECT_NE(rows[i].glyph.empty(), !rows[i].icon.has_value());
    }
}
