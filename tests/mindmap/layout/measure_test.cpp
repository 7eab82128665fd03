/*
 * Pins the size of a single node and when a cached size may be used again. The depth falls into
 * three classes, main topic, first level and deeper, which set font, weight and padding; shape and
 * note count as well. The cache has one entry per node id, and the tests count the calls to the
 * fake measurer to see whether an entry was used or made again.
 */
#include "fake_measurer.hpp"
#include "mindmap/layout/measure.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::layout::MeasureCache;
using mindmap::layout::MeasureRequest;
using mindmap::layout::Size;
using mindmap::layout::measure;

TEST(MapLayoutMeasure, SizesByClassShapeAndNote)
{
    struct Case {
        char const* name;
        std::uint32_t depth;
        std::string text;
        bool boxed;
        bool note;
        Size expected;
    };
    // A text 8 bytes long is 64 wide, and with 2 more units and 24 of padding that makes 90. Short
    // texts share a minimum width: the empty one and abc, 24 wide, both give 74 at the root. A
    // note adds 22, 19 or 17 to the width by class and leaves the height alone.
    Case const cases[] = {
        { "empty root", 0, "", false, false, { 74, 54 } },
        { "empty root boxed", 0, "", true, false, { 74, 54 } },
        { "empty first level", 1, "", false, false, { 38, 33 } },
        { "empty first level boxed", 1, "", true, false, { 54, 35 } },
        { "empty deeper", 2, "", false, false, { 38, 29 } },
        { "empty deeper boxed", 5, "", true, false, { 50, 29 } },
        { "narrower than 28", 0, "abc", false, false, { 74, 54 } },
        { "wide text", 1, "abcdefgh", true, false, { 24 + 66, 35 } },
        { "note at root", 0, "", false, true, { 74 + 22, 54 } },
        { "note at first level", 1, "", false, true, { 38 + 19, 33 } },
        { "note deeper", 3, "", false, true, { 38 + 17, 29 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A cache per case, since they all use node 0 and would otherwise meet the entry of the
        // case before.
        MeasureCache cache;
        test::FakeMeasurer measurer;
        auto size = measure(cache, measurer, { .id = 0, .depth = c.depth, .text = c.text, .bold = false, .has_note = c.note, .boxed = c.boxed });
        EXPECT_EQ(size, c.expected);
    }
}

TEST(MapLayoutMeasure, CachesUntilAnInputChanges)
{
    MeasureCache cache;
    test::FakeMeasurer measurer;
    MeasureRequest request { .id = 2, .depth = 1, .text = "Topic", .bold = false, .has_note = false, .boxed = false };
    measure(cache, measurer, request);
    measure(cache, measurer, request);
    EXPECT_EQ(measurer.calls.size(), 1u);

    // From class 1 to class 2 the text is measured again; from 4 to 5 the class stays the same, so
    // the entry still holds.
    request.depth = 4; // still class 2 after one change
    measure(cache, measurer, request);
    request.depth = 5;
    measure(cache, measurer, request);
    EXPECT_EQ(measurer.calls.size(), 2u);

    request.bold = true;
    auto bold = measure(cache, measurer, request);
    ASSERT_EQ(measurer.calls.size(), 3u);
    EXPECT_EQ(measurer.calls.back().weight, 700);
    EXPECT_EQ(bold.height, 29);

    // A new note makes the whole entry again, text included, which is the fourth call; node 3 is
    // the fifth.
    request.has_note = true;
    measure(cache, measurer, request);
    measure(cache, measurer, { .id = 3, .depth = 2, .text = "", .bold = false, .has_note = true, .boxed = false });
    EXPECT_EQ(measurer.calls.size(), 5u);
    // Nodes 2 and 3 are both in class 2 and share the marker, so it does not count per node.
    EXPECT_EQ(measurer.markers, 1); // one marker per class, laid out once
}

// A stamp stands for the slot's own inputs only: the depth class and the shape
// still count, and a pruned entry is made again.
TEST(MapLayoutMeasure, AStampedCheckStillTakesClassShapeAndPruning)
{
    auto map = mindmap::Map::from_main_topic("Root");
    auto a = map.add_node("a", map_style::Side::Right);
    map.attach(a, map.main_topic(), std::nullopt, map_style::Side::Right);
    MeasureCache cache;
    test::FakeMeasurer measurer;
    // The stamp is kept unchanged through the test, so whatever is measured again below is due to
    // the other inputs or to pruning.
    MeasureRequest request { .id = a, .depth = 1, .text = "a", .bold = false, .has_note = false, .boxed = false, .stamp = map.stamp(a) };
    measure(cache, measurer, request);
    measure(cache, measurer, request);
    EXPECT_EQ(measurer.calls.size(), 1u);
    request.depth = 2;
    measure(cache, measurer, request);
    EXPECT_EQ(measurer.calls.size(), 2u);
    request.boxed = true;
    auto boxed = measure(cache, measurer, request);
    EXPECT_EQ(measurer.calls.size(), 3u);
    // An empty node of this class has the same size, because a is narrower than the minimum width.
    EXPECT_EQ(boxed, Size(50, 29));

    map.remove_node(a);
    // Drops the entry of the removed node. The request is the same as before, stamp included, so
    // the fourth call shows that a stamp is worth nothing without its entry.
    cache.prune(map);
    measure(cache, measurer, request);
    EXPECT_EQ(measurer.calls.size(), 4u);
    EXPECT_TRUE(cache.find(a));
}

TEST(MapLayoutMeasure, WeightsAndSizesByClass)
{
    MeasureCache cache;
    test::FakeMeasurer measurer;
    // Depths 0, 1 and 2 cover the three classes, and separate ids give each its own entry.
    for (std::uint32_t depth = 0; depth < 3; ++depth)
        measure(cache, measurer, { .id = depth, .depth = depth, .text = "x", .bold = false, .has_note = false, .boxed = true });
    ASSERT_EQ(measurer.calls.size(), 3u);
    EXPECT_EQ(measurer.calls[0].size, 20);
    EXPECT_EQ(measurer.calls[0].weight, 600);
    EXPECT_EQ(measurer.calls[1].size, 16);
    EXPECT_EQ(measurer.calls[1].weight, 500);
    EXPECT_EQ(measurer.calls[2].size, 14);
    EXPECT_EQ(measurer.calls[2].weight, 400);
}

TEST(MapLayoutMeasure, GrowsTheCacheToTheNode)
{
    MeasureCache cache;
    test::FakeMeasurer measurer;
    measure(cache, measurer, { .id = 10, .depth = 0, .text = "x", .bold = false, .has_note = false, .boxed = false });
    // The entries are indexed by id, so id 10 needs 11 of them, and the ten before it stay empty.
    ASSERT_EQ(cache.entries.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(cache.entries[i]);
    EXPECT_TRUE(cache.entries[10]);
}

TEST(MapLayoutMeasure, SwitchingBetweenBoxedShapesKeepsEntries)
{
    MeasureCache cache;
    test::FakeMeasurer measurer;
    MeasureRequest request { .id = 0, .depth = 1, .text = "x", .bold = false, .has_note = false, .boxed = false };
    auto underline = measure(cache, measurer, request);
    // The shape is part of what an entry is checked against: the same text goes from 38 by 33 to
    // 54 by 35.
    request.boxed = true;
    auto boxed = measure(cache, measurer, request);
    EXPECT_EQ(measurer.calls.size(), 2u);
    EXPECT_NE(underline, boxed);
}

TEST(MapLayoutMeasure, LineBreaksAreMeasuredAsSpaces)
{
    // A carriage return with a line feed counts as one break and gives one space, not two.
    EXPECT_EQ(mindmap::layout::display_text("a\nb\r\nc\rd"), "a b c d");
    MeasureCache cache;
    test::FakeMeasurer measurer;
    std::string text = "first line\nsecond line";
    auto size = measure(cache, measurer, { .id = 0, .depth = 2, .text = text, .bold = false, .has_note = false, .boxed = false });
    ASSERT_EQ(measurer.calls.size(), 1u);
    EXPECT_EQ(measurer.calls[0].text, "first line second line");
    EXPECT_EQ(size.height, 29); // one line high, and as wide as the whole text
    // Padding of 8, 22 bytes at 8 units, and 2 more: 186.
    EXPECT_EQ(size.width, 8 + 8 * 22 + 2);
    // The entry keeps the line break, as the next check compares it with the node's text; with the
    // displayed text stored instead, the two would differ every time.
    EXPECT_EQ(cache.entries[0]->text, text); // the key is the node's own text
}

TEST(MapLayoutMeasure, PruneFreesGoneSlotsAndCutsTheTail)
{
    auto map = mindmap::Map::from_main_topic("Root");
    auto a = map.add_node("a", map_style::Side::Right);
    map.attach(a, map.main_topic(), std::nullopt, map_style::Side::Right);
    auto b = map.add_node("b", map_style::Side::Right);
    map.attach(b, map.main_topic(), std::nullopt, map_style::Side::Right);
    MeasureCache cache;
    test::FakeMeasurer measurer;
    for (mindmap::NodeId id : { map.main_topic(), a, b })
        measure(cache, measurer, { .id = id, .depth = 1, .text = "x", .bold = false, .has_note = false, .boxed = false });
    map.remove_node(b);
    cache.prune(map);
    // b had the highest id, so its entry is cut off rather than left empty, and the cache ends at
    // a.
    EXPECT_EQ(cache.entries.size(), std::size_t(a) + 1);
}

}
