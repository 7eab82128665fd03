/*
 * Runs the alert detector over first lines that do and do not carry a tag such as [!NOTE], and
 * compares the kind and place it reports.
 */
#include "note/alert.hpp"

#include <gtest/gtest.h>

using namespace note;
using alert::Alert;
using alert::AlertKind;

TEST(NoteAlertDetect, RecognisesATagAloneOnTheFirstLine)
{
    struct Case {
        std::string_view text;
        std::optional<Alert> expected;
    };
    // The numbers are the start and end of the word inside the brackets, end not included: WARNING
    // begins after "[!" at 2 and ends at 2 + 7 = 9. Case and trailing blanks do not matter, but
    // the word must be complete and the tag must open the text.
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
