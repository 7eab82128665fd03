/*
 * Checks which percent escapes are decoded and which stay as written: those cut short, not
 * hexadecimal, not valid UTF-8 once decoded, or standing for a zero byte.
 */
#include "note/edit/percent.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NotePercentDecode, EscapesAndWhatStaysAsWritten)
{
    struct Case {
        char const* text;
        char const* decoded;
    };
    Case const cases[] {
        { "a%2", "a%2" },
        { "%41%42", "AB" },
        { "a%20b", "a b" },
        { "%FF", "%FF" },
        { "%C3%A9", "é" },
        { "%zz", "%zz" },
        { "100%", "100%" },
        { "a%00b.png", "a%00b.png" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(note::edit::percent_decode(c.text), c.decoded);
    }
}

}
