#include "mindmap/layout/find.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::layout::ByteRange;
using mindmap::layout::find_in_block;
using mindmap::layout::fold_query;

TEST(MapLayoutFind, FoldQuery)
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

TEST(MapLayoutFind, MatchesInText)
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

struct MapLayoutFindInMap : testing::Test {
    mindmap::Map map = mindmap::Map::from_main_topic("Root match");
    mindmap::NodeId add(mindmap::NodeId parent, std::string text)
    {
        auto id = map.add_node(std::move(text), mindmap::Side::Right);
        map.attach(id, parent, std::nullopt, mindmap::Side::Right);
        return id;
    }
};

TEST_F(MapLayoutFindInMap, TreeOrderAndStartIndex)
{
    auto a = add(map.main_topic(), "a match");
    auto a1 = add(a, "no");
    auto a2 = add(a, "MATCH deeper");
    auto b = add(map.main_topic(), "match b");
    auto floating = map.add_node("floating match", mindmap::Side::Right);
    map.roots.push_back({ 100, 100, floating });
    auto query = fold_query("match");
    std::vector<mindmap::NodeId> matches;

    auto result = mindmap::layout::find_in_map(map, &*query, a2, false, matches);
    EXPECT_EQ(matches, (std::vector<mindmap::NodeId> { map.main_topic(), a, a2, b, floating }));
    EXPECT_TRUE(result.reached_focus);
    EXPECT_EQ(result.start, 2u);

    result = mindmap::layout::find_in_map(map, &*query, a2, true, matches);
    EXPECT_EQ(result.start, 3u); // the match after the focused one

    result = mindmap::layout::find_in_map(map, &*query, a1, true, matches);
    EXPECT_EQ(result.start, 2u); // a focused node that does not match

    result = mindmap::layout::find_in_map(map, &*query, std::nullopt, false, matches);
    EXPECT_FALSE(result.reached_focus);

    result = mindmap::layout::find_in_map(map, nullptr, a, false, matches);
    EXPECT_TRUE(matches.empty());
    EXPECT_FALSE(result.reached_focus);
}

TEST(MapLayoutFind, Status)
{
    EXPECT_EQ(mindmap::layout::find_status(0, 0), "No matches");
    EXPECT_EQ(mindmap::layout::find_status(1, 3), "2 of 3");
}

}
