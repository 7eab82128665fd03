/*
 * Checks how a board column gets its colour from a note's front matter. The column's level and
 * title are made into a Markdown heading line, that line is looked up among the colour entries,
 * and the colour name stored there is turned into a ColumnColor. Some tests hand in the entries
 * themselves, others let the front matter code write them or read them from fixture notes.
 */
#include "note/board.hpp"
#include "note/front_matter.hpp"
#include "note/markdown.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace note;
using board::ColumnColor;

TEST(NoteBoardHeadingLine, ClampsTheLevel)
{
    EXPECT_EQ(board::heading_line(2, "To do"), "## To do");
    // Level 0 is raised to 1 and level 9 lowered to 6, the range Markdown has for headings.
    EXPECT_EQ(board::heading_line(0, "A"), "# A");
    EXPECT_EQ(board::heading_line(9, "A"), "###### A");
}

TEST(NoteBoardColumnColor, MapsColourNames)
{
    struct Case {
        std::string_view color;
        std::optional<ColumnColor> expected;
    };
    // Case and surrounding blanks do not count, and some colours answer to several names. The
    // whole name has to match, though: "blu" and "light blue" give no colour, just as an unknown
    // name does.
    std::vector<Case> const cases {
        { "blue", ColumnColor::Blue },
        { "BLUE", ColumnColor::Blue },
        { "  Blue ", ColumnColor::Blue },
        { "purple", ColumnColor::Purple },
        { "violet", ColumnColor::Purple },
        { "magenta", ColumnColor::Purple },
        { "green", ColumnColor::Green },
        { "orange", ColumnColor::Orange },
        { "cyan", ColumnColor::Cyan },
        { "teal", ColumnColor::Cyan },
        { "yellow", ColumnColor::Yellow },
        { "red", ColumnColor::Red },
        { "grey", std::nullopt },
        { "pink", std::nullopt },
        { "#ff0000", std::nullopt },
        { "light blue", std::nullopt },
        { "blu", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.color);
        std::vector<front_matter::ColorEntry> const entries { { "## To do", std::string(c.color) } };
        EXPECT_EQ(board::column_color(entries, 2, "To do"), c.expected);
    }
}

TEST(NoteBoardColumnColor, FirstEntryForTheHeadingDecides)
{
    std::vector<front_matter::ColorEntry> const entries {
        { "# To do", "red" },
        { "## To do", "grey" },
        { "## To do", "blue" },
        { "## Done", "green" },
    };
    // The first entry with the same heading line settles the answer even if its colour is unknown:
    // "grey" gives no colour, and the "blue" after it is not tried.
    EXPECT_EQ(board::column_color(entries, 2, "To do"), std::nullopt);
    EXPECT_EQ(board::column_color(entries, 2, "Done"), ColumnColor::Green);
    // The level is part of the key, so the same title at level 1 finds "# To do", while "Done" at
    // level 3 finds nothing.
    EXPECT_EQ(board::column_color(entries, 1, "To do"), ColumnColor::Red);
    EXPECT_EQ(board::column_color(entries, 3, "Done"), std::nullopt);
}

// The colour of a heading holding double quotes is stored under a key with
// single quotes; reading it back must find it.
TEST(NoteBoardColumnColor, FindsHeadingsStoredWithSingleQuotes)
{
    std::string const header = front_matter::set_color("", "## Say \"hi\"", "blue");
    EXPECT_EQ(board::column_color(front_matter::colors(header), 2, "Say \"hi\""), ColumnColor::Blue);
    EXPECT_EQ(board::column_color(front_matter::colors(header), 2, "Say 'hi'"), ColumnColor::Blue);
}

namespace {

std::string fixture(char const* name)
{
    // Binary mode keeps the line endings as they are on disk, which a text-mode read on Windows
    // would change. A file that cannot be opened gives an empty string.
    std::ifstream in(test::source_dir() / "tests/note/fixtures" / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}

// A board note as read: its front matter is the first block, and the headings of
// its columns find their colours there.
TEST(NoteBoardColumnColor, ReadsTheColoursOfABoardNote)
{
    auto const model = markdown::parse(fixture("board.md"));
    auto const header = front_matter::split(model.blocks.front()->text);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(front_matter::view(*header), "board");
    auto const colors = front_matter::colors(*header);
    EXPECT_EQ(board::column_color(colors, 2, "To do"), ColumnColor::Blue);
    EXPECT_EQ(board::column_color(colors, 2, "Doing"), ColumnColor::Orange);
    EXPECT_EQ(board::column_color(colors, 2, "Done"), std::nullopt);

    auto const windows = markdown::parse(fixture("crlf.md"));
    auto const crlf_header = front_matter::split(windows.blocks.front()->text);
    ASSERT_TRUE(crlf_header.has_value());
    EXPECT_EQ(front_matter::view(*crlf_header), "page");
}
