/*
 * Turns small maps into outline Markdown and compares the result, whole or by fragments. Roots
 * become headings, their descendants bullets indented by two spaces per level, and text styles and
 * note links become Markdown marks.
 */
#include "mindmap/outline/outline.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;

NodeId add(Map& map, NodeId parent, std::string text)
{
    auto id = map.add_node(std::move(text), Side::Right);
    map.attach(id, parent, std::nullopt, Side::Right);
    return id;
}

TEST(MapOutlineMarkdown, RootsAsHeadingsAndNodesAsBullets)
{
    auto map = Map::from_main_topic("Plan");
    auto a = add(map, map.main_topic(), "A");
    add(map, a, "A1");
    add(map, map.main_topic(), "B");
    auto floating = map.add_node("Floating", Side::Right);
    // A node from add_node has no place yet; this entry in roots is what gives it a heading of its
    // own after the main topic's list.
    map.roots.push_back({ 10, 10, floating });
    add(map, floating, "F1");
    EXPECT_EQ(mindmap::outline::to_outline_markdown(map), "# Plan\n\n- A\n  - A1\n- B\n\n# Floating\n\n- F1\n");
}

TEST(MapOutlineMarkdown, BoldLinksAndLineBreaks)
{
    auto map = Map::from_main_topic("Main");
    auto linked = add(map, map.main_topic(), "Trip");
    map.node(linked).note = "Trip";
    auto bold = add(map, map.main_topic(), "Loud");
    map.node(bold).bold = true;
    add(map, map.main_topic(), "two\nlines");
    // The empty text comes last, so the check on the closing newline also runs over a node that
    // has nothing to print.
    add(map, map.main_topic(), "");
    auto text = mindmap::outline::to_outline_markdown(map);
    EXPECT_NE(text.find("- two\n  lines\n"), std::string::npos) << text; // the break is kept
    EXPECT_NE(text.find("- [[Trip]]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("- **Loud**\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\n"));
}

TEST(MapOutlineMarkdown, OnlyTheMainTopic)
{
    auto map = Map::from_main_topic("Alone");
    EXPECT_EQ(mindmap::outline::to_outline_markdown(map), "# Alone\n");
}

}
