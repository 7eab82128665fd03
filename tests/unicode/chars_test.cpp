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

}
