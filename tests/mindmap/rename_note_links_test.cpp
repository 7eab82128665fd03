/*
 * Renames a note across a map whose nodes link to it in different spellings, then checks each link
 * and the returned flag.
 */
#include "mindmap/mindmap.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;

TEST(MapRenameNoteLinks, RenamesEveryMatchingNodeAndSaysWhetherAnyChanged)
{
    auto map = Map::from_main_topic("Root");
    auto add = [&](NodeId parent, std::optional<std::string> note) {
        NodeId id = map.add_node("n", Side::Right);
        map.attach(id, parent, std::nullopt, Side::Right);
        map.node(id).note = std::move(note);
        return id;
    };
    NodeId a = add(map.main_topic(), "Old");
    // Matching ignores case and looks at the note's name alone: the folder before it and the
    // heading after # come through unchanged.
    NodeId b = add(a, "Projects/old#Goals");
    NodeId c = add(map.main_topic(), "Other");
    NodeId d = add(c, std::nullopt);
    NodeId floating = map.add_node("f", Side::Right);
    map.roots.push_back({ 3, 4, floating });
    map.node(floating).note = "OLD.md";

    EXPECT_TRUE(map.rename_note_links("Old", "New"));
    EXPECT_EQ(map.node(a).note, "New");
    EXPECT_EQ(map.node(b).note, "Projects/New#Goals");
    EXPECT_EQ(map.node(c).note, "Other");
    EXPECT_EQ(map.node(d).note, std::nullopt);
    EXPECT_EQ(map.node(floating).note, "New");

    // The first call left no link named Old, so the same call again finds nothing and says so.
    EXPECT_FALSE(map.rename_note_links("Old", "New"));
}

}
