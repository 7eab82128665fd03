#include "note/alert.hpp"
#include "note/board.hpp"

#include <gtest/gtest.h>

using namespace note;
using alert::Alert;
using alert::AlertKind;
using board::ColumnColor;

TEST(NoteAlertDetect, RecognisesATagAloneOnTheFirstLine)
{
    struct Case {
        std::string_view text;
        std::optional<Alert> expected;
    };
    std::vector<Case> const cases {
        { "[!WARNING]\nmore text", Alert { AlertKind::Warning, 2, 9 } },
        { "[!note]", Alert { AlertKind::Note, 2, 6 } },
        { "[!Tip]   \nx", Alert { AlertKind::Tip, 2, 5 } },
        { "[!iMpOrTaNt]", Alert { AlertKind::Important, 2, 11 } },
        { "[!CAUTION]\r\nx", Alert { AlertKind::Caution, 2, 9 } },
        { "[!NOTE] text", std::nullopt },
        { "[!NOTE", std::nullopt },
        { "[!]", std::nullopt },
        { "[!NOTES]", std::nullopt },
        { "[!IMP]", std::nullopt },
        { "[!TIPS]", std::nullopt },
        { "text\n[!NOTE]", std::nullopt },
        { " [!NOTE]", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(alert::detect(c.text), c.expected);
    }
}

TEST(NoteBoardHeadingLine, ClampsTheLevel)
{
    EXPECT_EQ(board::heading_line(2, "To do"), "## To do");
    EXPECT_EQ(board::heading_line(0, "A"), "# A");
    EXPECT_EQ(board::heading_line(9, "A"), "###### A");
}

TEST(NoteBoardColumnColor, MapsColourNames)
{
    struct Case {
        std::string_view color;
        std::optional<ColumnColor> expected;
    };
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
    EXPECT_EQ(board::column_color(entries, 2, "To do"), std::nullopt);
    EXPECT_EQ(board::column_color(entries, 2, "Done"), ColumnColor::Green);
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
