/*
 * Pins the search for a folded query in the nodes of a map. Matches come in tree order, the main
 * topic's tree before the floating topic's, and the result tells at which match to start, counted
 * from the focused node. The tests reuse one vector for the matches across the calls.
 */
#include "mindmap/layout/find.hpp"

#include <gtest/gtest.h>

namespace {

using find::fold_query;

struct MapLayoutFindInMap : testing::Test {
    mindmap::Map map = mindmap::Map::from_main_topic("Root match");
    mindmap::NodeId add(mindmap::NodeId parent, std::string text)
    {
        auto id = map.add_node(std::move(text), map_style::Side::Right);
        map.attach(id, parent, std::nullopt, map_style::Side::Right);
        return id;
    }
};

TEST_F(MapLayoutFindInMap, TreeOrderAndStartIndex)
{
    auto a = add(map.main_topic(), "a match");
    auto a1 = add(a, "no");
    auto a2 = add(a, "MATCH deeper");
    auto b = add(map.main_topic(), "match b");
    auto floating = map.add_node("floating match", map_style::Side::Right);
    // A floating topic hangs under no parent; its entry in roots is what makes it part of the
    // search.
    map.roots.push_back({ 100, 100, floating });
    auto query = fold_query("match");
    std::vector<mindmap::NodeId> matches;

    auto result = mindmap::layout::find_in_map(map, &*query, a2, false, matches);
    EXPECT_EQ(matches, (std::vector<mindmap::NodeId> { map.main_topic(), a, a2, b, floating }));
    EXPECT_TRUE(result.reached_focus);
    // a2 is itself a match, with the main topic and a before it, so its index is 2.
    EXPECT_EQ(result.start, 2u);

    result = mindmap::layout::find_in_map(map, &*query, a2, true, matches);
    EXPECT_EQ(result.start, 3u); // the match after the focused one

    result = mindmap::layout::find_in_map(map, &*query, a1, true, matches);
    // a1 comes after two matches, so the start is the next one, a2, and there is no focused match
    // to skip.
    EXPECT_EQ(result.start, 2u); // a focused node that does not match

    result = mindmap::layout::find_in_map(map, &*query, std::nullopt, false, matches);
    EXPECT_FALSE(result.reached_focus);

    result = mindmap::layout::find_in_map(map, nullptr, a, false, matches);
    // Without a query the matches of the call before must be cleared.
    EXPECT_TRUE(matches.empty());
    EXPECT_FALSE(result.reached_focus);
}

}
