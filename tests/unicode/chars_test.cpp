#include "unicode/chars.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeChars, TrimsWhiteSpaceOfAnyWidth)
{
    struct Case {
        std::string input;
        std::string start_trimmed;
        std::string end_trimmed;
    };
    Case const cases[] {
        { "", "", "" },
        { " \t\r\n", "", "" },
        { "  word  ", "word  ", "  word" },
        { "\u00A0word\u3000", "word\u3000", "\u00A0word" }, // no-break and ideographic spaces
        { " \u00A0 caf\u00E9 \u2003", "caf\u00E9 \u2003", " \u00A0 caf\u00E9" },
        { "\u00E9 x \u00E9", "\u00E9 x \u00E9", "\u00E9 x \u00E9" }, // letters on both ends stay
        { " \xff ", "\xff ", " \xff" }, // a broken byte is no white space
        { "a\n\xa8", "a\n\xa8", "a\n\xa8" }, // nor is a stray continuation byte after a line feed
        { "\x1c" "a\x1f", "\x1c" "a\x1f", "\x1c" "a\x1f" }, // separators that are not White_Space
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(unicode::chars::trim_start(c.input), c.start_trimmed);
        EXPECT_EQ(unicode::chars::trim_end(c.input), c.end_trimmed);
        EXPECT_EQ(unicode::chars::is_blank(c.input), c.start_trimmed.empty());
    }
}

// Broken bytes are no white space and stay, whichever end they are read from: a stray
// continuation byte after a character is not part of it, and a cut-off character is kept.
TEST(UnicodeChars, TrimKeepsBrokenBytes)
{
    struct Case {
        std::string input;
        std::string trimmed;
    };
    Case const cases[] {
        { "\xE2\x80\x83\x80", "\x80" }, // an em space, then a stray continuation byte
        { "\x80\xE2\x80\x83", "\x80" },
        { "\xE2\x80\x83\x80\x80\xE2\x80\x83", "\x80\x80" },
        { "\xC2\xA0\xA0", "\xA0" }, // a no-break space, then a stray byte
        { "\xA0\xC2\xA0", "\xA0" },
        { " \xE2\x80 ", "\xE2\x80" }, // a character cut short
        { "\xE3\x80\x80\xE3\x80", "\xE3\x80" }, // an ideographic space, then a cut one
        { " \xF0\x90\x80 ", "\xF0\x90\x80" },
        { "\xC2", "\xC2" },
        { " \xED\xA0\x80 ", "\xED\xA0\x80" }, // a surrogate's bytes
        { "\xC1\xA0 ", "\xC1\xA0" }, // an over-long encoding of a no-break space
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        EXPECT_EQ(unicode::chars::trim(c.input), c.trimmed);
        EXPECT_FALSE(unicode::chars::is_blank(c.input));
    }
}

}
