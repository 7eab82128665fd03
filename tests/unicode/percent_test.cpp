/*
 * Checks percent decoding through one table of inputs. A malformed escape stays as written and
 * decoding goes on after it, so "%4z%41" gives "%4zA". The result is empty when the decoded bytes
 * hold a zero or are not valid UTF-8, as with "%C3" alone.
 */
#include "unicode/percent.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using unicode::PercentSign;

TEST(UnicodePercentDecode, EscapesMalformedEscapesAndBytesThatGiveNoName)
{
    struct Case {
        char const* text;
        // Decides whether a plus may stand before a hex digit inside an escape. If accepted,
        // "%+41" reads "+4" as the byte 4 and leaves "1"; if rejected, the text stays unchanged.
        PercentSign sign;
        std::optional<std::string> decoded;
    };
    Case const cases[] {
        { "a%20b", PercentSign::Rejected, "a b" },
        { "%41%42", PercentSign::Rejected, "AB" },
        { "%C3%A9t%c3%a9", PercentSign::Rejected, "\xC3\xA9t\xC3\xA9" },
        { "100%", PercentSign::Rejected, "100%" },
        { "%", PercentSign::Rejected, "%" },
        { "%4", PercentSign::Rejected, "%4" },
        { "a%4", PercentSign::Rejected, "a%4" },
        { "%zz", PercentSign::Rejected, "%zz" },
        { "%4z%41", PercentSign::Rejected, "%4zA" },
        { "%%41", PercentSign::Rejected, "%A" },
        { "a+b%2B", PercentSign::Rejected, "a+b+" },
        { "%+41", PercentSign::Rejected, "%+41" },
        { "%+41", PercentSign::Accepted, std::string("\x04") + "1" },
        { "%+z1", PercentSign::Accepted, "%+z1" },
        { "%00", PercentSign::Rejected, std::nullopt },
        { "a%00b", PercentSign::Accepted, std::nullopt },
        { "%FF", PercentSign::Rejected, std::nullopt },
        { "%C3", PercentSign::Accepted, std::nullopt },
        { "\xFF", PercentSign::Rejected, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unicode::percent_decode(c.text, c.sign), c.decoded);
    }
}

}
