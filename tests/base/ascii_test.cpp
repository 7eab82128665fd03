#include "base/ascii.hpp"

#include <gtest/gtest.h>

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

}
