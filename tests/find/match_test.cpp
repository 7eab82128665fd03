#include "find/match.hpp"

#include <gtest/gtest.h>

namespace {

using find::ByteRange;
using find::find_in_block;
using find::fold_query;

TEST(FindMatch, FoldQuery)
{
    EXPECT_FALSE(fold_query(""));
    auto ascii = fold_query("AbC");
    ASSERT_TRUE(ascii);
    EXPECT_EQ(ascii->text, "abc");
    EXPECT_TRUE(ascii->ascii);
    auto dotted = fold_query("\u0130");
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->text, "i\u0307");
    auto composed = fold_query("CAFE\u0301");
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->text, "caf\u00E9");
    EXPECT_FALSE(dotted->ascii);
}

TEST(FindMatch, MatchesInText)
{
    struct Case {
        char const* query;
        char const* text;
        std::vector<ByteRange> expected;
    };
    Case const cases[] = {
        { "ab", "xABy", { { 1, 3 } } },
        { "AB", "xaby", { { 1, 3 } } },
        { "aa", "aaaa", { { 0, 2 }, { 2, 4 } } },
        { "i", "\u0130", {} }, // a character is matched only as a whole
        { "\u0130", "x\u0130y", { { 1, 3 } } },
        { "i\u0307", "\u0130", { { 0, 2 } } },
        { "é", "CAFÉ café", { { 3, 5 }, { 9, 11 } } },
        { "straße", "STRASSE Straße", { { 8, 15 } } },
        { "abc", "ab", {} },
        { "k", "\u212A", { { 0, 3 } } }, // the Kelvin sign is a K when composed
        { "ü", "", {} },
        // Whole clusters, compared composed: "e" and a combining accent are one "é".
        { "cafe", "cafe\u0301 cafe", { { 7, 11 } } },
        { "caf\u00E9", "cafe\u0301 caf\u00E9", { { 0, 6 }, { 7, 12 } } },
        { "CAFE\u0301", "Caf\u00E9", { { 0, 5 } } },
        { "e", "e\u0301", {} },
        { "\u00E9", "e\u0301\u0301", {} },
        { "\u05E9", "ersion 2 \u05E9\u05DC", { { 9, 11 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query);
        auto query = fold_query(c.query);
        ASSERT_TRUE(query);
        EXPECT_EQ(find_in_block(*query, c.text), c.expected) << c.text;
    }
}

TEST(FindMatch, Status)
{
    EXPECT_EQ(find::find_status(0, 0), "No matches");
    EXPECT_EQ(find::find_status(1, 3), "2 of 3");
}

}
