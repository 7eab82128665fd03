/*
 * Checks case mapping and character classes on UTF-8 text, mostly through tables of inputs chosen
 * where the functions differ. The lower-casing table runs each input through four variants: ASCII
 * only, whole text, character by character, and a fold that must keep the byte length. The other
 * tests cover single characters, their classes, and whether a text's first line starts right to
 * left.
 */
#include "unicode/case.hpp"
#include "unicode/properties.hpp"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeCase, LowerCasingVariants)
{
    struct Case {
        char const* name;
        std::string input;
        std::string ascii;
        std::string whole;
        std::string per_char;
        std::string folded;
    };
    // Some literals are split in two because a hex escape swallows each hex digit after it:
    // without the break, the "be" of "bersicht" would join the escape.
    Case const cases[] = {
        { "ascii", "ReadMe", "readme", "readme", "readme", "readme" },
        { "accented capital", "\xC3\x9C" "bersicht", "\xC3\x9C" "bersicht", "\xC3\xBC" "bersicht", "\xC3\xBC" "bersicht",
            "\xC3\xBC" "bersicht" },
        // Capital I with dot above lowers to i and a combining dot: longer.
        { "dotted capital I", "\xC4\xB0x", "\xC4\xB0x", "i\xCC\x87x", "i\xCC\x87x", "\xC4\xB0x" },
        // Final sigma only applies when the whole text is mapped.
        { "final sigma", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",
            "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83" },
        // The Kelvin sign lowers to a one-byte k, so the fold keeps it.
        { "kelvin sign", "\xE2\x84\xAA", "\xE2\x84\xAA", "k", "k", "\xE2\x84\xAA" },
        // Names compare composed, so a letter and its accent typed apart find the
        // letter written as one character.
        { "combining accent", "Cafe\xCC\x81", "cafe\xCC\x81", "caf\xC3\xA9", "cafe\xCC\x81", "cafe\xCC\x81" },
        { "precomposed capital", "CAF\xC3\x89", "caf\xC3\x89", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9" },
        { "invalid bytes", "A\xFF", "a\xFF", "a\xEF\xBF\xBD", "a\xEF\xBF\xBD", "a\xFF" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unicode::to_ascii_lower(c.input), c.ascii);
        EXPECT_EQ(unicode::to_lower(c.input), c.whole);
        EXPECT_EQ(unicode::to_lower_per_char(c.input), c.per_char);
        EXPECT_EQ(unicode::fold_preserving_length(c.input), c.folded);
        EXPECT_EQ(unicode::fold_preserving_length(c.input).size(), c.input.size());
    }
}

TEST(UnicodeCase, SingleCharacterMappings)
{
    // The full mapping is i and a combining dot; only the first character is returned.
    EXPECT_EQ(unicode::to_lower_first(0x0130), U'i');
    EXPECT_EQ(unicode::to_lower_first(U'\u00C9'), U'\u00E9');
    EXPECT_EQ(unicode::to_lower_first(U'1'), U'1');
    // The result is a string because one character can become two.
    EXPECT_EQ(unicode::to_upper(U'\u00DF'), "SS");
    EXPECT_EQ(unicode::to_upper(U'\u00B5'), "\xCE\x9C");
    EXPECT_EQ(unicode::to_upper(std::string_view("stra\xC3\x9F" "e")), "STRASSE");
}

TEST(UnicodeProperties, Classes)
{
    struct Case {
        char32_t c;
        bool white_space, alphabetic, numeric;
    };
    // The classes are not exclusive: the Roman numeral 0x2167 is both alphabetic and numeric. The
    // zero width space 0x200B belongs to none of them.
    Case const cases[] = {
        { U' ', true, false, false },
        { 0x00A0, true, false, false },
        { 0x3000, true, false, false },
        { 0x200B, false, false, false },
        { U'a', false, true, false },
        { 0x05D0, false, true, false },
        { 0x0663, false, false, true },
        { 0x2167, false, true, true },
        { 0x00BD, false, false, true },
        { U'_', false, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(unicode::is_white_space(c.c), c.white_space);
        EXPECT_EQ(unicode::is_alphabetic(c.c), c.alphabetic);
        EXPECT_EQ(unicode::is_numeric(c.c), c.numeric);
        EXPECT_EQ(unicode::is_alphanumeric(c.c), c.alphabetic || c.numeric);
    }
    // An underscore counts as part of a word although the table above finds it not alphanumeric.
    EXPECT_TRUE(unicode::is_word_char(U'_'));
}

TEST(UnicodeProperties, StartsRightToLeft)
{
    struct Case {
        char const* text;
        bool right_to_left;
    };
    // The first letter outside an isolate decides, and a line without one is not right to left. In
    // the nested case, c follows the inner close but is still within the outer isolate, so the
    // Hebrew letter after both decides.
    Case const cases[] = {
        { "\u05E9\u05DC\u05D5\u05DD", true },
        { "1. \u0645\u0631\u062D\u0628\u0627", true }, // digits and punctuation are weak
        { "Version 2 \u05E9\u05DC", false },
        { "", false },
        { "123 !", false },
        { "a\n\u05E9", false }, // the first line decides
        { "\u2066abc\u2069 \u05E9\u05DC", true }, // an isolate's letters do not decide
        { "\u2067\u05E9\u2069 abc", false },
        { "\u2068a\u2066b\u2069c\u2069\u05E9", true }, // nested
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unicode::starts_right_to_left(c.text), c.right_to_left);
    }
}

}
