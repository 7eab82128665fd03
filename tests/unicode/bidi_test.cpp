/*
 * Tests where the left and right arrows take the caret in text that mixes writing directions. One
 * test steps from a caret inside a text, the other asks where an arrow coming from another text
 * lands. Carets are byte offsets, so a Hebrew or Arabic letter counts two, and the line's
 * direction decides whether an arrow goes forward or back through the string.
 */
#include "unicode/bidi.hpp"
#include "unicode/segment.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

// "مرحبا بالعالم abc 123 שלום": Arabic words, a Latin word and a number, Hebrew.
constexpr std::string_view MIXED = "\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 abc 123 \u05E9\u05DC\u05D5\u05DD";
// Five Arabic letters of 2 bytes, a space, seven more letters and a space: 10 + 1 + 14 + 1.
constexpr std::size_t LATIN = 26; // the offset of "abc"
constexpr std::string_view SHALOM = "\u05E9\u05DC\u05D5\u05DD"; // 8 bytes

// A forward step that overshoots its line: from 1 in "abc\ndef" it gives 7, and the arrow must
// still stop at 3.
std::size_t to_text_end(std::string_view text, std::size_t) { return text.size(); }

TEST(UnicodeArrowStep, TheArrowsGoTheWayTheyPointInALineAndOnInLogicalOrderAtItsEdge)
{
    std::string const latin_then_hebrew = "abc\n" + std::string(SHALOM);
    std::string const hebrew_then_latin = std::string(SHALOM) + "\nabc";
    struct Case {
        char const* name;
        std::string_view text;
        std::size_t caret;
        bool rightward;
        // Empty when the arrow leaves the text.
        std::optional<std::size_t> to;
        unicode::CaretStep later { unicode::next_grapheme };
    };
    Case const cases[] {
        { "left to right text: right goes on", "abc", 1, true, 2 },
        { "left to right text: left goes back", "abc", 1, false, 0 },
        { "a Hebrew word in a left-to-right line moves with the line", "ab \u05E9\u05DC\u05D5\u05DD", 5, true, 7 },
        { "left at the start of a right-to-left line goes into it", MIXED, 0, false, 2 },
        { "right inside an Arabic word steps back", MIXED, 6, true, 4 },
        { "left inside an Arabic word goes on", MIXED, 6, false, 8 },
        { "a Latin word in a right-to-left line moves with the line", MIXED, LATIN + 1, true, LATIN },
        { "a line starting with a number takes its first letter", "42 \u05E9\u05DC\u05D5\u05DD", 1, true, 0 },
        { "a line of its own decides: the one after a line break", latin_then_hebrew, 6, true, 4 },
        { "a left-to-right line after a right-to-left one", hebrew_then_latin, 10, true, 11 },
        // At a line's edge Left goes to the line before, Right to the line after,
        // entering each where that arrow goes on along it.
        { "left at the start of a line enters a right-to-left line above at its right", hebrew_then_latin, 9, false, 0 },
        { "left at the left end of a right-to-left line goes up, not down", latin_then_hebrew, 12, false, 3 },
        { "right at the right end of a right-to-left line goes down", hebrew_then_latin, 0, true, 9 },
        { "right at a line's end enters a right-to-left line below at its left", latin_then_hebrew, 3, true, 12 },
        { "left at the left end of the first line leaves the text", MIXED, MIXED.size(), false, std::nullopt },
        { "right at the right end of the last line leaves the text", MIXED, 0, true, std::nullopt },
        { "left at the start of a plain first line leaves the text", "abc", 0, false, std::nullopt },
        { "a step stops at its line's end", "abc\ndef", 1, true, 3, to_text_end },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unicode::arrow_step(c.text, c.caret, c.rightward, c.later, unicode::prev_grapheme), c.to);
    }
}

TEST(UnicodeArrowStep, AnArrowFromAnotherTextEntersItWhereItGoesOn)
{
    std::string const latin_then_hebrew = "abc\n" + std::string(SHALOM);
    std::string const hebrew_then_latin = std::string(SHALOM) + "\nabc";
    struct Case {
        std::string_view text;
        bool rightward;
        std::size_t at;
    };
    // Left enters on the last line and right on the first. In a right-to-left line the right edge
    // is the logical start, so left lands at 4 in the text whose Hebrew line comes last, and right
    // lands at 8, the end of a leading Hebrew line.
    Case const cases[] {
        { "abc", false, 3 },
        { "abc", true, 0 },
        { SHALOM, false, 0 },
        { SHALOM, true, 8 },
        { latin_then_hebrew, false, 4 },
        { hebrew_then_latin, true, 8 },
        { "", false, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" " << (c.rightward ? "right" : "left"));
        EXPECT_EQ(unicode::arrow_entry(c.text, c.rightward), c.at);
    }
}

}
