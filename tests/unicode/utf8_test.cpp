/*
 * Checks UTF-8 validation, lossy decoding, conversion to and from UTF-16, and movement between
 * character boundaries. Each decoding case runs one input through both the validator and the lossy
 * decoder, so the two must agree on what is malformed. Offsets and sizes count bytes, while
 * char_count counts code points.
 */
#include "unicode/utf8.hpp"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeUtf8, ValidatesAndDecodesLossily)
{
    struct Case {
        char const* name;
        std::string input;
        bool valid;
        // Valid input comes back unchanged. Otherwise each maximal broken piece becomes one
        // replacement character: E2 82 is a good start cut short and gives one, but A0 cannot
        // follow ED, so ED A0 80 gives three.
        std::string lossy;
    };
    // U+FFFD, the replacement character, in UTF-8.
    std::string const r = "\xEF\xBF\xBD";
    Case const cases[] = {
        { "ascii", "abc", true, "abc" },
        { "multibyte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" },
        { "lone continuation", "a\x80" "b", false, "a" + r + "b" },
        { "overlong", "\xC0\xAF", false, r + r },
        { "surrogate", "\xED\xA0\x80", false, r + r + r },
        { "truncated sequence is one subpart", "\xE2\x82" "x", false, r + "x" },
        { "above U+10FFFF", "\xF4\x90\x80\x80", false, r + r + r + r },
        { "truncated at end", "ok\xF0\x9F\x98", false, "ok" + r },
        { "replacement character itself", r, true, r },
        // Long ASCII stretches are skipped a word at a time; faults just past them count.
        { "fault after a long ascii run", "abcdefghij\x80", false, "abcdefghij" + r },
        { "two-byte lead cut at the end", "abcdefgh\xC3", false, "abcdefgh" + r },
        { "two-byte between ascii words", "abcdefgh\xC3\xA9" "abcdefgh", true, "abcdefgh\xC3\xA9" "abcdefgh" },
        { "bad continuation of a two-byte lead", "abcdefgh\xC3(", false, "abcdefgh" + r + "(" },
        { "fault inside a word after ascii", "abc\x80" "defghijk", false, "abc" + r + "defghijk" },
        { "two-byte inside a word after ascii", "ab\xC3\xA9" "cdefghij", true, "ab\xC3\xA9" "cdefghij" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unicode::is_valid_utf8(c.input), c.valid);
        EXPECT_EQ(unicode::from_utf8_lossy(c.input), c.lossy);
    }
}

TEST(UnicodeUtf8, Utf16UnitsUseSurrogatePairs)
{
    EXPECT_EQ(unicode::to_utf16("a\xC3\xA9\xF0\x9F\x98\x80"), (std::u16string { u'a', 0x00E9, 0xD83D, 0xDE00 }));
    EXPECT_EQ(unicode::from_utf16_lossy(u"a\xD83D\xDE00"), "a\xF0\x9F\x98\x80");
    // A high surrogate with no low one after it is replaced alone, and the unit that follows is
    // kept.
    EXPECT_EQ(unicode::from_utf16_lossy(std::u16string { 0xD83D, u'x' }), "\xEF\xBF\xBDx");
}

TEST(UnicodeUtf8, CharacterBoundaries)
{
    // Characters start at 0, 1 and 3, and the size is 4. Offset 2 falls inside the two-byte é; the
    // end counts as a boundary, but anything beyond it does not.
    std::string const text = "a\xC3\xA9z";
    EXPECT_TRUE(unicode::is_char_boundary(text, 0));
    EXPECT_TRUE(unicode::is_char_boundary(text, 1));
    EXPECT_FALSE(unicode::is_char_boundary(text, 2));
    EXPECT_TRUE(unicode::is_char_boundary(text, 4));
    EXPECT_FALSE(unicode::is_char_boundary(text, 5));
    EXPECT_EQ(unicode::floor_char_boundary(text, 2), 1u);
    // An offset past the end is clamped to the size.
    EXPECT_EQ(unicode::floor_char_boundary(text, 9), 4u);
    EXPECT_EQ(unicode::next_char(text, 1), 3u);
    EXPECT_EQ(unicode::prev_char(text, 3), 1u);
    EXPECT_EQ(unicode::char_count(text), 3u);
}

}
