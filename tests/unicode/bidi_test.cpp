#include "unicode/bidi.hpp"

#include <gtest/gtest.h>

namespace {

// "مرحبا بالعالم abc 123 שלום": Arabic words, a Latin word and a number, Hebrew.
constexpr std::string_view MIXED = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 abc 123 \u05E9\u05DC\u05D5\u05DD";
constexpr std::size_t LATIN = 26; // the offset of "abc"

TEST(UnicodeArrowMovesForward, TheArrowsGoTheWayTheyPointOnTheScreen)
{
    struct Case {
        char const* name;
        std::string_view text;
        std::size_t caret;
        bool rightward;
        bool forward;
    };
    Case const cases[] {
        { "left to right text: right goes on", "abc", 1, true, true },
        { "left to right text: left goes back", "abc", 1, false, false },
        { "a Hebrew word in a left-to-right line moves with the line", "ab \u05E9\u05DC\u05D5\u05DD", 5, true, true },
        { "left at the start of a right-to-left line goes into it", MIXED, 0, false, true },
        { "right at the start of a right-to-left line leaves it backwards", MIXED, 0, true, false },
        { "right inside an Arabic word steps back", MIXED, 6, true, false },
        { "left inside an Arabic word goes on", MIXED, 6, false, true },
        { "a Latin word in a right-to-left line moves with the line", MIXED, LATIN + 1, true, false },
        { "left at the end of a right-to-left line goes on", MIXED, MIXED.size(), false, true },
        { "a line of its own decides: the one after a line break", "abc\n\u05E9\u05DC\u05D5\u05DD", 6, true, false },
        { "a left-to-right line after a right-to-left one", "\u05E9\u05DC\u05D5\u05DD\nabc", 10, true, true },
        { "a line starting with a number takes its first letter", "42 \u05E9\u05DC\u05D5\u05DD", 1, true, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unicode::arrow_moves_forward(c.text, c.caret, c.rightward), c.forward);
    }
}

}
