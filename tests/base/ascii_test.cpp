#include "base/ascii.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The bytes at the edges of each class, and bytes of UTF-8 text, which no ASCII class holds.
TEST(Ascii, ClassesAndCaseStopAtTheirEdges)
{
    struct Case {
        char c;
        bool digit;
        bool letter;
        char lower;
        char upper;
    };
    Case const cases[] {
        { '0', true, false, '0', '0' },
        { '9', true, false, '9', '9' },
        { '/', false, false, '/', '/' },
        { ':', false, false, ':', ':' },
        { 'A', false, true, 'a', 'A' },
        { 'Z', false, true, 'z', 'Z' },
        { 'a', false, true, 'a', 'A' },
        { 'z', false, true, 'z', 'Z' },
        { '@', false, false, '@', '@' },
        { '[', false, false, '[', '[' },
        { '`', false, false, '`', '`' },
        { '{', false, false, '{', '{' },
        { '\xC3', false, false, '\xC3', '\xC3' }, // lead byte of "Ã" and "é"
        { '\xA9', false, false, '\xA9', '\xA9' }, // its second byte in "é"
        { '\xE1', false, false, '\xE1', '\xE1' }, // 'a' with the high bit set
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.c));
        EXPECT_EQ(base::is_ascii_digit(c.c), c.digit);
        EXPECT_EQ(base::is_ascii_letter(c.c), c.letter);
        EXPECT_EQ(base::is_ascii_alnum(c.c), c.digit || c.letter);
        EXPECT_EQ(base::ascii_lower(c.c), c.lower);
        EXPECT_EQ(base::ascii_upper(c.c), c.upper);
    }
}

// Whole strings and prefixes compared with ASCII case ignored; other bytes, UTF-8 letters
// included, must match exactly, and a longer or shorter text is never equal.
TEST(Ascii, CaseBlindCompareFoldsAsciiLettersOnly)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
        bool a_starts_with_b;
    };
    Case const cases[] {
        { "", "", true, true },
        { "Archive", "archive", true, true },
        { "HTTPS://x", "https://", false, true },
        { "http", "https://", false, false },
        { "due(", "DUE(", true, true },
        { "abc", "abd", false, false },
        { "abcd", "abc", false, true },
        { "abc", "abcd", false, false },
        { "@[`{", "@[`{", true, true },
        { "@", "`", false, false }, // one apart like 'A' and 'a', but not letters
        { "[", "{", false, false },
        { "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", false, false }, // "Été", "éTé"
        { "\xC3\xA9T\xC3\xA9", "\xC3\xA9t\xC3\xA9", true, true },
        { std::string_view("a\0", 2), "a", false, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " " + testing::PrintToString(c.b));
        EXPECT_EQ(base::equal_ignoring_ascii_case(c.a, c.b), c.equal);
        EXPECT_EQ(base::equal_ignoring_ascii_case(c.b, c.a), c.equal);
        EXPECT_EQ(base::starts_with_ignoring_ascii_case(c.a, c.b), c.a_starts_with_b);
    }
}

}
