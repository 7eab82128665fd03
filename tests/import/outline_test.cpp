/*
 * Checks how a flat list of outline items, each with a depth, becomes a mind map, both from one
 * list and from a sheet that adds floating lists. The tests build items, convert them and mostly
 * compare the whole map as text. In the expected trees indentation is nesting, > and < are the
 * sides of the main branches, * marks bold and ~ opens a floating topic with its position.
 */
#include "import/outline.hpp"

#include "import/map_tree.hpp"

#include <gtest/gtest.h>

namespace {

using import_::OutlineItem;

OutlineItem item(std::string text, std::uint64_t depth, std::uint8_t side = import_::ALTERNATE_SIDE, bool bold = false)
{
    // The aggregate takes bold before side, the reverse of this helper's parameter order.
    return OutlineItem { std::move(text), depth, bold, side };
}

TEST(ImportMapFromOutline, MainTopicSidesAndNesting)
{
    struct Case {
        char const* name;
        std::vector<OutlineItem> items;
        char const* tree;
    };
    // A lone item at depth 0 becomes the main topic; otherwise the title T does. Depth only ranks
    // items, so B at depth 3 hangs directly under A at depth 0. An item with its own side still
    // takes a turn: X is fixed left, so Y, second in line, goes left and Z goes right.
    Case const cases[] {
        { "single root", { item("A", 0), item("B", 1), item("E", 1), item("D", 2) }, "A\n  B >\n  E <\n    D\n" },
        { "two roots under the title", { item("A", 0), item("B", 0) }, "T\n  A >\n  B <\n" },
        { "first item below depth 0", { item("A", 1), item("B", 2) }, "T\n  A >\n    B\n" },
        { "missing levels collapse", { item("A", 0), item("B", 3) }, "A\n  B >\n" },
        { "own sides count", { item("X", 0, 0), item("Y", 0), item("Z", 0) }, "T\n  X <\n  Y <\n  Z >\n" },
        { "bold main topic", { item("A", 0, 2, true), item("B", 1, 2, true) }, "A *\n  B > *\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = import_::map_from_outline(c.items, "T");
        ASSERT_TRUE(map);
        EXPECT_EQ(test::map_tree(*map), c.tree);
    }
}

TEST(ImportMapFromOutline, EmptyOutlineHasNoTopics)
{
    auto map = import_::map_from_outline({}, "T");
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error().text(), "it has no topics to make a map from");
}

TEST(ImportMapFromOutline, DeepChainStopsAtSixtyFourLevels)
{
    std::vector<OutlineItem> items;
    for (std::uint64_t depth = 1; depth <= 70; ++depth)
        items.push_back(item(std::to_string(depth), depth));
    auto map = import_::map_from_outline(items, "T");
    ASSERT_TRUE(map);
    // Follow the chain of first children from the main topic.
    auto id = map->main_topic();
    for (int level = 1; level <= 63; ++level) {
        ASSERT_EQ(map->node(id).children.size(), 1u) << level;
        id = map->node(id).children[0];
        EXPECT_EQ(map->node(id).text, std::to_string(level));
    }
    // Nesting stops here: items 64 to 70 hang side by side under 63, which makes 70 - 63 = 7
    // childless siblings.
    auto const& last = map->node(id).children;
    ASSERT_EQ(last.size(), 7u);
    for (std::size_t i = 0; i < last.size(); ++i) {
        EXPECT_EQ(map->node(last[i]).text, std::to_string(64 + i));
        EXPECT_TRUE(map->node(last[i]).children.empty());
    }
}

TEST(ImportMapFromTopics, FloatingTopicsWithAndWithoutPosition)
{
    import_::SheetOutline sheet;
    sheet.attached = { item("Plan", 0), item("A", 1), item("B", 1) };
    sheet.floating.push_back({ import_::FloatingOutline::Position { 120, -40 }, { item("D", 0, 2, true), item("E", 1) } });
    sheet.floating.push_back({ std::nullopt, { item("F", 0), item("G", 1) } });
    // A floating list without items leaves no trace in the tree, even with a position.
    sheet.floating.push_back({ import_::FloatingOutline::Position { 1, 1 }, {} });
    auto map = import_::map_from_topics(sheet, "T");
    ASSERT_TRUE(map);
    // F goes right although B, the last branch, went left: each floating list counts afresh.
    EXPECT_EQ(test::map_tree(*map), "Plan\n  A >\n  B <\n  F >\n    G\n~ D @120,-40\n  E >\n");
    // D is the second root because F, having no position, became a branch.
    EXPECT_EQ(map->roots[1].x, 120.0f);
    EXPECT_EQ(map->roots[1].y, -40.0f);
}

TEST(ImportMapFromTopics, EmptyAttachedListHasNoTopics)
{
    // A floating topic alone does not make a map.
    import_::SheetOutline sheet;
    sheet.floating.push_back({ import_::FloatingOutline::Position { 0, 0 }, { item("D", 0) } });
    auto map = import_::map_from_topics(sheet, "T");
    ASSERT_FALSE(map);
    EXPECT_EQ(map.error().text(), "it has no topics to make a map from");
}

}
