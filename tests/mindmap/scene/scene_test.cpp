/*
 * Builds export scenes from small maps and checks the drawing items, texts, colours and pixel area
 * that come out. Most tests go through a fixture: nodes are added to its map, build lays the map
 * out with a fake measurer of fixed metrics, and the scene is compared with the boxes of that same
 * layout. Further tests cover glyph runs, file addresses and the paths of branches on hand-made
 * input. The last test uses the real fonts, to see that positioned glyphs agree with the measured
 * text.
 */
#include "../layout/fake_measurer.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "mindmap/scene/scene.hpp"
#include "text/font_system.hpp"
#include "theme/theme.hpp"
#include "unicode/percent.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::scene::ExportItem;
using mindmap::scene::ExportScene;
using mindmap::scene::PathSegment;
using Kind = ExportItem::Kind;
using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;
using SegmentKind = PathSegment::Kind;

// The map, boxes, measures and links stay in the fixture after a build, so a test can work out the
// expected coordinates from the very boxes the scene was made of.
struct ExportSceneTest : testing::Test {
    Map map = Map::from_main_topic("Root");
    mindmap::layout::MeasureCache measures;
    mindmap::layout::NodeBoxes boxes;
    mindmap::scene::NoteLinks links;

    // The side is given twice: once to the new node and once to its place under the parent. No
    // index is passed to attach, and tests count on children being drawn in the order they were
    // added.
    NodeId add(NodeId parent, std::string text, Side side = Side::Right)
    {
        auto id = map.add_node(std::move(text), side);
        map.attach(id, parent, std::nullopt, side);
        return id;
    }

    ExportScene build(bool grid = true)
    {
        test::FakeMeasurer measurer;
        // Starts from an empty cache, since a test may build several times with another shape or
        // another map, and sizes kept from the last build could belong to other nodes.
        measures = {};
        boxes = mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer);
        return mindmap::scene::build_scene({ links, map, boxes, measures, 0, grid });
    }

    static std::vector<Kind> kinds(ExportScene const& scene)
    {
        std::vector<Kind> result;
        for (auto const& item : scene.items)
            result.push_back(item.kind);
        return result;
    }
};

TEST_F(ExportSceneTest, ItemOrder)
{
    map.shape = map_style::NodeShape::Pill;
    auto a = add(map.main_topic(), "a");
    auto b = add(map.main_topic(), "b", Side::Left);
    map.connections.push_back({ a, b, map_style::Heads::One });
    auto scene = build();
    // Items come in painting order: the two branches, then the line and the filled ends of the
    // connection, then the boxes, which so cover the ends of the lines. Index 4 is therefore the
    // first box, the main topic's, and 5 the first child's.
    EXPECT_EQ(kinds(scene),
        (std::vector<Kind> { Kind::Branch, Kind::Branch, Kind::Stroke, Kind::Fill, Kind::RoundRect, Kind::RoundRect, Kind::RoundRect }));
    EXPECT_EQ(scene.texts.size(), 3u);
    auto const& palette = theme::palette(0);
    EXPECT_EQ(scene.background, palette[theme::ColorRole::Bg]);
    EXPECT_EQ(scene.grid_color, palette[theme::ColorRole::Grid]);
    EXPECT_EQ(scene.items[4].fill, palette[theme::ColorRole::SurfaceHi]);
    EXPECT_EQ(scene.items[4].radius, scene.items[4].rect.height / 2);
    EXPECT_EQ(scene.items[5].stroke_width, 2);
}

TEST_F(ExportSceneTest, UnderlineShape)
{
    auto a = add(map.main_topic(), "a");
    auto deep = add(a, "deep");
    auto scene = build();
    // With the underline shape just the root has a box; each other node is a line along its bottom
    // edge. Two branches come first, so the root is item 2 and the underlines are 3 and 4.
    EXPECT_EQ(kinds(scene), (std::vector<Kind> { Kind::Branch, Kind::Branch, Kind::RoundRect, Kind::Segment, Kind::Segment }));
    auto const& root = *boxes.boxes[map.main_topic()];
    auto const& ba = *boxes.boxes[a];
    auto const& bd = *boxes.boxes[deep];
    // From the root's side centre, then between the bottom edges of non-roots.
    EXPECT_EQ(scene.items[0].start, (mindmap::scene::Point { root.x + root.width, root.y + root.height / 2 }));
    EXPECT_EQ(scene.items[0].end, (mindmap::scene::Point { ba.x, ba.y + ba.height }));
    EXPECT_EQ(scene.items[1].start, (mindmap::scene::Point { ba.x + ba.width, ba.y + ba.height }));
    // A branch that leaves the root is drawn at 3, one that starts deeper at 2.
    EXPECT_EQ(scene.items[0].stroke_width, 3);
    EXPECT_EQ(scene.items[1].stroke_width, 2);
    EXPECT_EQ(scene.items[2].radius, root.height / 2);
    EXPECT_EQ(scene.items[3].start, (mindmap::scene::Point { ba.x, ba.y + ba.height }));
    EXPECT_EQ(scene.items[4].stroke_width, 2);
    EXPECT_EQ(scene.items[4].end.x, bd.x + bd.width);
}

TEST_F(ExportSceneTest, CornerRadiusByShape)
{
    struct Case {
        map_style::NodeShape shape;
        float radius;
    };
    // The pill's radius is half the box height: the fake gives the root a height of 54, hence 27.
    // The other two shapes have a fixed radius.
    for (auto c : { Case { map_style::NodeShape::Pill, 27 }, Case { map_style::NodeShape::Rounded, 10 }, Case { map_style::NodeShape::Square, 0 } }) {
        SCOPED_TRACE(int(c.shape));
        map.shape = c.shape;
        auto scene = build();
        ASSERT_EQ(scene.items.size(), 1u);
        EXPECT_EQ(scene.items[0].radius, c.radius);
        // The outline has ten segments for each shape, also at radius 0, so a square is not a
        // shorter path.
        EXPECT_EQ(mindmap::scene::connection_path(scene.items[0]).size(), 10u);
    }
}

TEST_F(ExportSceneTest, FloatingTopicHasNoBranchToAnything)
{
    auto floating = map.add_node("F", Side::Right);
    map.roots.push_back({ 400, 0, floating });
    add(floating, "under");
    auto scene = build();
    // Both roots get a box and the child an underline. The single branch is the one from the
    // floating topic to its child; nothing joins the two roots.
    EXPECT_EQ(kinds(scene), (std::vector<Kind> { Kind::Branch, Kind::RoundRect, Kind::RoundRect, Kind::Segment }));
}

TEST_F(ExportSceneTest, HeadsAndDotsOfConnections)
{
    struct Case {
        map_style::Heads heads;
        std::size_t segments;
    };
    // The counts add up from the two ends: an end with a head takes 4 segments and one without
    // takes 10 for its dot. One head gives 4 + 10 = 14, none gives 10 + 10 = 20, and both give 4 +
    // 4 = 8.
    for (auto c : { Case { map_style::Heads::One, 4 + 10 }, Case { map_style::Heads::None, 20 }, Case { map_style::Heads::Both, 8 } }) {
        SCOPED_TRACE(int(c.heads));
        // The fixture's map lives through the whole loop, so it is made anew; otherwise the nodes
        // and connections of the earlier cases would still be in it.
        map = Map::from_main_topic("Root");
        auto a = add(map.main_topic(), "a", Side::Left);
        auto b = add(map.main_topic(), "b", Side::Right);
        map.connections.push_back({ a, b, c.heads });
        auto scene = build();
        // Two branches, the connection's line and its ends, and three node items make seven, which
        // puts the line at index 2 and the ends at 3.
        ASSERT_EQ(scene.items.size(), 7u);
        EXPECT_EQ(scene.items[3].segments.size(), c.segments);
        EXPECT_EQ(scene.items[2].stroke_width, 1.75f);
        EXPECT_EQ(scene.items[3].stroke_width, 0);
        EXPECT_FALSE(scene.items[2].segments.empty());
    }
}

TEST_F(ExportSceneTest, AreaOnWholePixels)
{
    struct Case {
        float x;
        float width;
        mindmap::scene::Point origin;
        mindmap::scene::Size size;
    };
    // The fake measures "Root" as 78 × 54; its position moves the box.
    for (auto c : { Case { 49, 78, { -38, -75 }, { 174, 150 } }, Case { 49.5f, 78, { -38, -75 }, { 175, 150 } } }) {
        SCOPED_TRACE(c.x);
        map.roots[0].x = c.x;
        auto scene = build();
        EXPECT_EQ(scene.bounds.x, c.x - c.width / 2);
        // The area is the bounds with a margin of 48 on each side, then widened to whole pixels.
        // At x 49 the box runs from 10 to 88, so the area runs from -38 to 136, which is 174 wide.
        // At 49.5 it would run from -37.5 to 136.5; the left edge goes down to -38 and the right
        // one up to 137, giving 175. The height is 54 + 96 = 150 in both cases.
        EXPECT_EQ(scene.origin, c.origin);
        EXPECT_EQ(scene.size, c.size);
    }
}

TEST_F(ExportSceneTest, EmptyBoxesGiveTheMarginAlone)
{
    // The map still has its main topic, but no boxes are handed over, and it is the boxes that
    // decide what is drawn.
    mindmap::layout::NodeBoxes none;
    auto scene = mindmap::scene::build_scene({ links, map, none, measures, 0, false });
    EXPECT_TRUE(scene.items.empty());
    EXPECT_TRUE(scene.texts.empty());
    // An empty area at the zero point, grown by 48 on each side, starts at -48 and is 96 wide and
    // high.
    EXPECT_EQ(scene.origin, (mindmap::scene::Point { -48, -48 }));
    EXPECT_EQ(scene.size, (mindmap::scene::Size { 96, 96 }));
    EXPECT_FALSE(scene.grid_color);
}

TEST_F(ExportSceneTest, TextEntries)
{
    map.node(map.main_topic()).text = "";
    map.node(map.main_topic()).note = "Note.md";
    auto bold = add(map.main_topic(), "two\nlines");
    map.node(bold).bold = true;
    auto linked = add(map.main_topic(), "linked");
    map.node(linked).note = "Other.md";
    // Only this node has an entry in links. The root has a note too but no entry, which is why its
    // text carries no link further down.
    links[linked] = "/home/a b/Other.md";
    auto scene = build();
    ASSERT_EQ(scene.texts.size(), 3u);

    auto const& root = scene.texts[0];
    EXPECT_FALSE(root.text); // a note without text: the marker alone
    ASSERT_TRUE(root.note_marker);
    auto const& rb = *boxes.boxes[map.main_topic()];
    EXPECT_EQ(root.note_marker->size, 16);
    // Counted from the right edge of the box: 22 of padding, then the marker's own 16.
    EXPECT_EQ(root.note_marker->x, rb.x + rb.width - 22 - 16);
    // The marker is centred in the first line, which is 1.3 × 20 = 26 high: (26 - 16) / 2 = 5
    // under the top padding of 14.
    EXPECT_EQ(root.note_marker->y, rb.y + 14 + (1.3f * 20 - 16) / 2);
    auto muted = theme::palette(0)[theme::ColorRole::Muted];
    EXPECT_EQ(root.note_marker->color, muted.with_alpha(muted.a * 0.6f));
    EXPECT_FALSE(root.link);

    auto const& two = scene.texts[1];
    ASSERT_TRUE(two.text);
    // The line break is laid out as a space here, so the node gives one text entry on one line.
    EXPECT_EQ(two.text->text, "two lines");
    EXPECT_EQ(two.text->weight(), 700);
    EXPECT_EQ(two.text->font_size, 16);
    // Nine characters, the space included, at 8 each from the fake measurer.
    EXPECT_EQ(two.text->text_width, 8 * 9);
    auto const& tb = *boxes.boxes[bold];
    EXPECT_EQ(two.text->x, tb.x + 4); // underline: from the left padding
    EXPECT_EQ(two.text->y, tb.y + 6 + 16); // the fake's baseline is the font size

    auto const& link = scene.texts[2];
    // The link is a file address made from the path in links, not from the note's name, and the
    // space in the folder name is percent-encoded.
    EXPECT_EQ(link.link, "file:///home/a%20b/Other.md");
    ASSERT_TRUE(link.note_marker);
    // This marker has the node's branch colour, where the root's, without a link, was the muted
    // colour at 60 % of its alpha.
    EXPECT_EQ(link.note_marker->color, theme::palette(0).branch(*boxes.boxes[linked]->color));
}

TEST_F(ExportSceneTest, GlyphRunsInOrder)
{
    ExportScene scene;
    mindmap::scene::ExportText a;
    // The glyph list is left empty: the order of the runs is what matters, and it comes from which
    // parts each entry has.
    a.text = mindmap::scene::ExportText::TextPart { "a", {}, 0, 0, 16, 10, 3 };
    a.note_marker = mindmap::scene::ExportText::NoteMarker {};
    mindmap::scene::ExportText b;
    b.note_marker = mindmap::scene::ExportText::NoteMarker {};
    mindmap::scene::ExportText c;
    c.text = mindmap::scene::ExportText::TextPart { "c", {}, 0, 0, 16, 10, 3 };
    scene.texts = { a, b, c };
    mindmap::scene::GlyphRuns runs(scene);
    std::vector<std::string> texts;
    // A marker's run has an empty text, and that is how the loop tells it from a text run. Entry a
    // gives its text and then its marker, b a marker alone, c a text alone: four runs.
    while (auto run = runs.next())
        texts.emplace_back(run->text.empty() ? "marker" : run->text);
    EXPECT_EQ(texts, (std::vector<std::string> { "a", "marker", "marker", "c" }));
}

TEST(ExportSceneFileUrl, Paths)
{
    EXPECT_EQ(unicode::file_url("/home/a b"), "file:///home/a%20b");
    // The result has three slashes whatever comes in: an empty path gives the root, and a relative
    // one below gets the missing slash.
    EXPECT_EQ(unicode::file_url(""), "file:///");
    EXPECT_EQ(unicode::file_url("/é"), "file:///%C3%A9");
    EXPECT_EQ(unicode::file_url("rel/x-y_z.~md"), "file:///rel/x-y_z.~md");
    // A backslash is a name character here.
    EXPECT_EQ(unicode::file_url("/a\\b"), "file:///a%5Cb");
    // A name that is not UTF-8 keeps its bytes, so the link reaches that file.
    EXPECT_EQ(unicode::file_url(std::string("/bad\xff")), "file:///bad%FF");
}

TEST(ExportSceneItemPaths, BranchByLineStyle)
{
    using map_style::LineStyle;
    struct Case {
        char const* name;
        LineStyle style;
        mindmap::scene::Point end;
        std::vector<SegmentKind> kinds;
    };
    // The branches start at the item's default start, the zero point. An angled one turns halfway
    // with corners of radius 8, so two corners need a step of 16. A step of 50 has room for them,
    // a step of 10 is bridged by one curve, and 0.2 counts as level and gives a plain line.
    Case const cases[] = {
        { "curved", LineStyle::Curved, { 100, 50 }, { SegmentKind::MoveTo, SegmentKind::CurveTo } },
        { "straight", LineStyle::Straight, { 100, 50 }, { SegmentKind::MoveTo, SegmentKind::LineTo } },
        { "angled, level", LineStyle::Angled, { 100, 0.2f }, { SegmentKind::MoveTo, SegmentKind::LineTo } },
        { "angled, small step", LineStyle::Angled, { 100, 10 },
            { SegmentKind::MoveTo, SegmentKind::LineTo, SegmentKind::CurveTo, SegmentKind::LineTo } },
        { "angled, tall step", LineStyle::Angled, { -100, -50 },
            { SegmentKind::MoveTo, SegmentKind::LineTo, SegmentKind::QuadTo, SegmentKind::LineTo, SegmentKind::QuadTo,
                SegmentKind::LineTo } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ExportItem item;
        item.kind = Kind::Branch;
        item.line_style = c.style;
        item.end = c.end;
        auto path = mindmap::scene::connection_path(item);
        std::vector<SegmentKind> kinds;
        for (auto const& s : path)
            kinds.push_back(s.kind);
        EXPECT_EQ(kinds, c.kinds);
        // Whatever the style and however the corners are fitted in, the path has to end exactly on
        // the node.
        EXPECT_EQ(path.back().to, c.end);
    }
    ExportItem tall;
    tall.kind = Kind::Branch;
    tall.line_style = LineStyle::Angled;
    tall.end = { -100, -50 };
    auto path = mindmap::scene::connection_path(tall);
    // The end lies to the left and above, so the corners have to follow the signs. The turn is at
    // half the way, x = -50. The first line stops 8 short of it at -42, the corner ends 8 further
    // up at (-50, -8), and the second corner leaves the vertical line to arrive at x = -58.
    EXPECT_EQ(path[1].to, (mindmap::scene::Point { -42, 0 }));
    EXPECT_EQ(path[2].to, (mindmap::scene::Point { -50, -8 }));
    EXPECT_EQ(path[4].to, (mindmap::scene::Point { -58, -50 }));
}

}

namespace {

TEST(ExportSceneRealText, GlyphsSitOnTheTextsBaseline)
{
    // The real measurer needs the fonts, so they are registered before anything is laid out.
    ASSERT_TRUE(text::register_embedded_fonts());
    auto map = mindmap::Map::from_main_topic("Plan");
    map.node(map.main_topic()).note = "Plan.md";
    mindmap::layout::MeasureCache measures;
    mindmap::layout::TextMeasurer measurer;
    auto boxes = mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer);
    mindmap::scene::NoteLinks links;
    auto scene = mindmap::scene::build_scene({ links, map, boxes, measures, 0, true });
    ASSERT_EQ(scene.texts.size(), 1u);
    auto const& part = *scene.texts[0].text;
    ASSERT_EQ(part.glyphs.size(), 4u);
    float x = part.x;
    for (std::size_t i = 0; i < 4; ++i) {
        auto const& g = part.glyphs[i];
        // Start and end are offsets into the text. The four letters of Plan are one byte each, so
        // glyph i covers i to i + 1.
        EXPECT_EQ(g.start, i);
        EXPECT_EQ(g.end, i + 1);
        EXPECT_EQ(g.size, 20);
        EXPECT_EQ(g.weight, 600);
        EXPECT_NEAR(g.y, part.y, 1e-3);
        // Each glyph must stand where the advances before it end; x carries that sum along, and
        // after the loop it has to match the measured width.
        EXPECT_NEAR(g.x, x, 1e-3);
        x += g.advance;
    }
    EXPECT_NEAR(x - part.x, part.text_width, 1e-3);
    // The note marker is the icon font's one glyph, inside its square.
    auto const& marker = *scene.texts[0].note_marker;
    ASSERT_EQ(marker.glyphs.size(), 1u);
    // Glyph 0 is what a font gives for a character it does not have, so any other number shows
    // that the icon was found.
    EXPECT_NE(marker.glyphs[0].glyph, 0);
    // Glyph outlines may reach slightly past their square, hence one unit of slack on either
    // check.
    EXPECT_GE(marker.glyphs[0].x, marker.x - 1);
    EXPECT_LE(marker.glyphs[0].y, marker.y + marker.size + 1);
}

}
