/*
 * Checks the text that serialize_map writes for a map, down to the byte. The maps come from a
 * builder that hands out keys in order, so the expected text can be written out in full. Values
 * that equal a default or follow from a node's place are left out, and several tests read the text
 * back to show that leaving them out loses nothing. Positions, escapes and colours have tests of
 * their own for their edge cases, and fixture files are read and written back unchanged.
 */
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using map_style::Heads;
using map_style::LineStyle;
using mindmap::Map;
using mindmap::NodeId;
using mindmap::NodeKey;
using map_style::NodeShape;
using mindmap::RootTopic;
using map_style::Side;

// A map whose keys are 1, 2, 3 ... in order of creation, so texts can be spelt out.
struct Builder {
    Map map = Map::from_main_topic("Start");
    std::uint64_t next_key = 2;

    // The main topic is node 0 and takes key 1, which is why next_key starts at 2.
    Builder() { map.set_key(0, NodeKey { 1 }); }

    // Replaces the key the map gave the node with the next one in the count. A refused key would
    // shift the expected texts, so it fails the test here.
    NodeId keyed(NodeId id)
    {
        EXPECT_TRUE(map.set_key(id, NodeKey { next_key++ }));
        return id;
    }
    NodeId child(NodeId parent, char const* text, Side side = Side::Right)
    {
        NodeId id = map.add_node(text, side);
        map.attach(id, parent, std::nullopt, side);
        return keyed(id);
    }
    // A floating topic is a node without a parent that is listed in roots, and its position is
    // kept in that entry rather than in the node.
    NodeId floating(char const* text, float x, float y)
    {
        NodeId id = map.add_node(text, Side::Right);
        map.roots.push_back(RootTopic { x, y, id });
        return keyed(id);
    }
};

TEST(MindmapSerializeMap, NewMapIsThreeLines)
{
    Builder b;
    EXPECT_EQ(mindmap::serialize_map(b.map), "{\"version\":1,\"nodes\":[\n{\"id\":\"00000001\",\"text\":\"Start\"}\n]}\n");
}

TEST(MindmapSerializeMap, HeaderNamesOnlyWhatDiffersFromTheDefaults)
{
    struct Case {
        NodeShape shape;
        LineStyle lines;
        char const* header;
    };
    // Underline and curved are the defaults, so the first case has neither key. Where both are
    // written, shape stands before lines.
    Case cases[] {
        { NodeShape::Underline, LineStyle::Curved, "{\"version\":1,\"nodes\":[" },
        { NodeShape::Pill, LineStyle::Straight, "{\"version\":1,\"shape\":\"pill\",\"lines\":\"straight\",\"nodes\":[" },
        { NodeShape::Underline, LineStyle::Angled, "{\"version\":1,\"lines\":\"angled\",\"nodes\":[" },
        { NodeShape::Square, LineStyle::Curved, "{\"version\":1,\"shape\":\"square\",\"nodes\":[" },
    };
    for (auto const& c : cases) {
        Builder b;
        b.map.shape = c.shape;
        b.map.lines = c.lines;
        auto text = mindmap::serialize_map(b.map);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.header);
    }
}

TEST(MindmapSerializeMap, NodesCarryOnlyTheKeysTheirPlaceNeeds)
{
    Builder b;
    NodeId a = b.child(0, "a", Side::Left);
    // The side given here does not reach the file: a1 is two levels down, and a side is written
    // just for the children of a root.
    b.child(a, "a1", Side::Right);
    NodeId f = b.floating("f", 10.5f, -10.5f);
    b.child(f, "f1", Side::Left);
    b.floating("g", 0.4f, -0.4f);
    b.map.node(0).bold = true;
    b.map.node(0).note = "Start.md";
    b.map.connections.push_back({ a, 0, Heads::One });
    b.map.connections.push_back({ 0, f, Heads::None });
    b.map.connections.push_back({ a, f, Heads::Both });

    // Children follow their parent at once, and parents are named by key. Floating topics have a
    // rounded position, the main topic has none. A connection is listed at the node it starts
    // from, and a single head, the usual case, is left out.
    EXPECT_EQ(mindmap::serialize_map(b.map),
        "{\"version\":1,\"nodes\":[\n"
        "{\"id\":\"00000001\",\"text\":\"Start\",\"bold\":true,\"note\":\"Start.md\",\"connections\":[{\"to\":\"00000004\",\"heads\":\"none\"}]},\n"
        "{\"id\":\"00000002\",\"parent\":\"00000001\",\"text\":\"a\",\"side\":\"left\",\"connections\":[{\"to\":\"00000001\"},{\"to\":\"00000004\",\"heads\":\"both\"}]},\n"
        "{\"id\":\"00000003\",\"parent\":\"00000002\",\"text\":\"a1\"},\n"
        "{\"id\":\"00000004\",\"text\":\"f\",\"x\":11,\"y\":-11},\n"
        "{\"id\":\"00000005\",\"parent\":\"00000004\",\"text\":\"f1\",\"side\":\"left\"},\n"
        "{\"id\":\"00000006\",\"text\":\"g\",\"x\":0,\"y\":0}\n"
        "]}\n");
}

TEST(MindmapSerializeMap, ColourIsWrittenWhenItDiffersFromThePosition)
{
    Builder b;
    NodeId first = b.child(0, "a");
    b.child(0, "b");
    b.child(0, "c");
    EXPECT_EQ(mindmap::serialize_map(b.map).find("color"), std::string::npos);
    // The colours 0, 1 and 2 were given by position and needed no key. Without the first child b
    // stands in place 0 but keeps colour 1, and c stands in place 1 with colour 2, so now both
    // have to be written.
    b.map.remove_node(first);
    auto text = mindmap::serialize_map(b.map);
    EXPECT_NE(text.find("\"text\":\"b\",\"side\":\"right\",\"color\":1}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"text\":\"c\",\"side\":\"right\",\"color\":2}"), std::string::npos) << text;
}

TEST(MindmapSerializeMap, FirstLevelNodeWithoutColourStaysWithoutOne)
{
    // The reader does not take this number as a colour, and the node ends up with none. A file
    // without the key means the colour of the position, so the writer has to record the lack of a
    // colour for it to survive the second reading.
    auto read = mindmap::read_map(R"({"version":1,"nodes":[{"id":"1","text":"a"},{"id":"2","parent":"1","text":"b","color":89363}]})");
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_EQ(read->node(1).color, std::nullopt);
    auto again = mindmap::read_map(mindmap::serialize_map(*read));
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_EQ(again->node(1).color, std::nullopt);
}

TEST(MindmapSerializeMap, PositionsRoundHalfAwayAndSaturate)
{
    constexpr float INF = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::int32_t expected;
    };
    // Halves go away from zero on both sides. 2147483520 is the largest float below 2^31 and must
    // come through exactly; anything beyond the 32-bit range, infinity included, stops at its end.
    // NaN has no nearest number and becomes 0.
    Case cases[] {
        { 2.5f, 3 },
        { -2.5f, -3 },
        { 0.4f, 0 },
        { -0.4f, 0 },
        { 2147483520.0f, 2147483520 },
        { 3e9f, 2147483647 },
        { -3e9f, -2147483647 - 1 },
        { INF, 2147483647 },
        { -INF, -2147483647 - 1 },
        { std::nanf(""), 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(mindmap::writer::saturate_position(c.value), c.expected);
    }
    Builder b;
    b.floating("f", std::nanf(""), -INF);
    EXPECT_NE(mindmap::serialize_map(b.map).find("\"x\":0,\"y\":-2147483648}"), std::string::npos);
}

TEST(MindmapSerializeMap, EscapesTextsAndKeepsOtherCharacters)
{
    Builder b;
    std::string text = "say \"hi\" \\ \t\n\b\f\r \x0b\x01\x1f\x7f \xc3\xa9 \xf0\x9f\x98\x80";
    b.map.node(0).text = text;
    auto written = mindmap::serialize_map(b.map);
    // Two literals joined: the raw one shows the escapes as they stand in the file, the plain one
    // can spell out bytes.
    EXPECT_NE(written.find(R"("text":"say \"hi\" \\ \t\n\b\f\r \u000b\u0001\u001f)" "\x7f \xc3\xa9 \xf0\x9f\x98\x80\""), std::string::npos) << written;
    auto back = mindmap::read_map(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->node(0).text, text);
}

TEST(MindmapSerializeMap, WriteReadWriteGivesTheSameBytes)
{
    Builder b;
    NodeId a = b.child(0, "a", Side::Left);
    NodeId b1 = b.child(0, "b", Side::Right);
    // One child without a colour and one with a colour other than its position's: both have to be
    // told apart from the colour that is left out.
    b.map.node(b1).color = std::nullopt;
    b.map.node(a).color = 6;
    NodeId a1 = b.child(a, "a1");
    NodeId f = b.floating("f", 0.5f, -1.49f);
    b.child(f, "f1");
    b.map.shape = NodeShape::Rounded;
    b.map.connections.push_back({ a1, f, Heads::Both });
    b.map.connections.push_back({ f, b1, Heads::One });
    // A removed node leaves a gap in the ids and keys, and none of it may show in the text.
    b.map.remove_node(b.child(0, "removed"));

    auto first = mindmap::serialize_map(b.map);
    auto read = mindmap::read_map(first);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(mindmap::serialize_map(*read), first);
    // The position comes back as it was written, rounded: 0.5 became 1 and -1.49 became -1. The
    // floating topic is the fifth node in the file, so its id is 4.
    EXPECT_EQ(read->roots[1], (RootTopic { 1, -1, 4 }));
}

TEST(MindmapSerializeMap, FixturesInTheFixedLayoutComeBackByteForByte)
{
    auto folder = test::source_dir() / "tests/mindmap/fixtures";
    std::size_t seen = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".tovra")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        auto text = test::read_file(entry.path());
        auto read = mindmap::read_map(text);
        ASSERT_TRUE(read) << read.error().message();
        EXPECT_EQ(mindmap::serialize_map(*read), text);
    }
    // An empty folder would let the loop pass without testing anything.
    EXPECT_GE(seen, 5u);
}

}
