#include "unicode/properties.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a find passes over is what nothing draws, joiners too: a word is found with or
// without the joiner it is written with.
TEST(UnicodeProperties, FindsPassOverWhatNothingDraws)
{
    struct Case {
        char const* what;
        std::string text;
        std::string kept;
    } const cases[] = {
        { "zero width space", "zero\u200Bwidth", "zerowidth" },
        { "soft hyphen", "soft\u00ADhyphen", "softhyphen" },
        { "word joiner", "word\u2060joiner", "wordjoiner" },
        { "byte order mark", "\uFEFFbom", "bom" },
        { "bidi marks and isolates", "a\u200Eb\u200Fc\u061Cd\u2067e\u2069f\u202Eg", "abcdefg" },
        { "variation selector", "\u2605\uFE0F", "\u2605" },
        { "C0 and C1 controls", "a\x01" "b\u0085c", "abc" },
        { "tab and line breaks stay", "a\tb\nc\rd", "a\tb\nc\rd" },
        { "joiners between Latin letters", "non\u200Cjoiner\u200Dx", "nonjoinerx" },
        { "joiner in an Arabic word", "\u0644\u200D\u0627", "\u0644\u0627" },
        { "non-joiner after a Devanagari virama", "\u0915\u094D\u200C\u0937", "\u0915\u094D\u0937" },
        { "joiner of an emoji family", "\U0001F468\u200D\U0001F469", "\U0001F468\U0001F469" },
        { "accents stay", "e\u0301", "e\u0301" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unicode::without_passed_over(c.text), c.kept);
    }
}

// A mark with no letter before it is handed on with a dotted circle to sit on.
TEST(UnicodeProperties, MarksWithoutALetterGetADottedCircle)
{
    struct Case {
        std::string text;
        std::string shown;
    } const cases[] = {
        { "\u0301 opens", "\u25CC\u0301 opens" },
        { "x\u0301 \u0301 after a space", "x\u0301 \u25CC\u0301 after a space" },
        { "line\n\u0301", "line\n\u25CC\u0301" },
        { "two marks \u0301\u0323", "two marks \u25CC\u0301\u0323" },
        { "caf\u00E9 e\u0301", "caf\u00E9 e\u0301" },
        { "\u0915\u093E", "\u0915\u093E" },
        { "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unicode::with_dotted_circles(c.text), c.shown);
    }
}

}
