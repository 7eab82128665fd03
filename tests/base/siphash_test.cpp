/*
 * Pins siphash13 to fixed results, so that any change to its output shows.
 */
#include "base/siphash.hpp"

#include <gtest/gtest.h>

namespace {

TEST(BaseSiphash13, MatchesReferenceValues)
{
    struct Case {
        std::string_view input;
        std::uint64_t expected;
    };
    // Lengths below, at and across the 8-byte block.
    Case const cases[] {
        { "", 0xd1fba762150c532cull },
        { "abc", 0xc03bc3a0042630f2ull },
        { "12345678", 0x3489982430560a87ull },
        { "123456789abcdefghij", 0x35d200a8d543f977ull },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(base::siphash13(c.input), c.expected);
    }
}

}
