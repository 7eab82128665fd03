/*
 * Pins down the exact text of the SVG export. The first tests cover the building blocks: numbers,
 * colours, escaping and path data. The later ones pass scenes based on empty_scene() to
 * write_svg() and compare its output, mostly line by line through lines_of(), so a change in the
 * order of elements or in line breaks fails here too. The expected order is background, grid,
 * items, then texts.
 */
#include "export/svg.hpp"
#include "mindmap/scene/scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using mindmap::scene::ExportScene;
using mindmap::scene::PathSegment;
namespace svg = export_::svg;

std::vector<std::string> lines_of(std::string const& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        // The line break itself is left out and the search goes on behind it, so "a\nb\n" gives
        // "a" and "b" without an empty last line.
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(ExportSvg, NumberForm)
{
    EXPECT_EQ(svg::number(12), "12");
    // One decimal at most, with halves rounded away from zero: 12.25 becomes 12.3. Values that
    // round to nothing lose their sign, so -0.04 gives "0" and not "-0".
    EXPECT_EQ(svg::number(12.25f), "12.3");
    EXPECT_EQ(svg::number(0.04f), "0");
    EXPECT_EQ(svg::number(-0.04f), "0");
    EXPECT_EQ(svg::number(-7.06f), "-7.1");
    EXPECT_EQ(svg::number(1000000), "1000000");
    // As a float this is 123456792. The digits written are the fewest that still name that float,
    // filled up with zeros and without an exponent.
    EXPECT_EQ(svg::number(123456789), "123456790");
    EXPECT_EQ(svg::number(0.15f), "0.2");
    EXPECT_EQ(svg::number(-0.5f), "-0.5");
    // The largest sizes a command line can ask for stay numbers.
    EXPECT_EQ(svg::number(3e38f), "300000000000000000000000000000000000000");
}

TEST(ExportSvg, ColourForm)
{
    // 0.5 × 255 = 127.5 is rounded up to 128, which is 80 in hexadecimal.
    EXPECT_EQ(svg::color({ 1, 0.5f, 0, 1 }), "#ff8000");
    // Channels are clamped to 0 to 1 first, and 0.0039 × 255 = 0.99 rounds to 1. The alpha of 0.1
    // leaves no trace in the text.
    EXPECT_EQ(svg::color({ 1.5f, -0.2f, 0.0039f, 0.1f }), "#ff0001");
}

TEST(ExportSvg, EscapeXml)
{
    EXPECT_EQ(export_::escape_xml("A & B <c> \"d\" 'e'"), "A &amp; B &lt;c&gt; &quot;d&quot; 'e'");
    // Characters XML cannot hold are dropped; tab and line breaks stay.
    EXPECT_EQ(export_::escape_xml(std::string("a\x01" "b\x0b\x0c\x1f" "c\t\n\r", 10)), "abc\t\n\r");
    // The length of 2 is needed: without it the string would end at the zero byte and the test
    // would see empty text.
    EXPECT_EQ(export_::escape_xml(std::string("\0x", 2)), "x");
    EXPECT_EQ(export_::escape_xml("Ünïcödé"), "Ünïcödé");
    EXPECT_EQ(export_::escape_xml("a\xef\xbf\xbe" "b\xff"), "ab\xef\xbf\xbd"); // U+FFFE dropped, a stray byte as U+FFFD
}

TEST(ExportSvg, PathData)
{
    std::vector<PathSegment> segments {
        PathSegment::move_to({ 0, 0 }),
        PathSegment::line_to({ 10.25f, -3 }),
        PathSegment::quad_to({ 1, 2 }, { 3, 4 }),
        PathSegment::curve_to({ 1, 2 }, { 3, 4 }, { 5, 6 }),
        PathSegment::close(),
    };
    // Coordinates go through the same rounding as number(), so 10.25 is written as 10.3. A command
    // letter separates segments by itself; spaces stand only between numbers.
    EXPECT_EQ(svg::path_data(segments), "M0 0L10.3 -3Q1 2 3 4C1 2 3 4 5 6Z");
}

ExportScene empty_scene()
{
    ExportScene scene;
    // The origin and size are the bounds with a margin of 48 on each side: 10 - 48 = -38, 20 - 48
    // = -28, 300 + 96 = 396 and 100 + 96 = 196. Tests that compare the view box rely on these
    // numbers agreeing.
    scene.origin = { -38, -28 };
    scene.size = { 396, 196 };
    scene.bounds = { 10, 20, 300, 100 };
    scene.background = base::Color::from_rgb8(0x1a1b26);
    scene.text_color = base::Color::from_rgb8(0xc0caf5);
    return scene;
}

TEST(ExportSvg, EmptySceneWithoutGrid)
{
    auto lines = lines_of(svg::write_svg(empty_scene(), std::nullopt));
    std::vector<std::string> expected {
        R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-38 -28 396 196" width="396" height="196">)~",
        R"~(<rect x="-38" y="-28" width="396" height="196" fill="#1a1b26"/>)~",
        R"~(<g fill="none" stroke-linecap="round">)~",
        "</g>",
        R"~(<g font-family="Inter, -apple-system, BlinkMacSystemFont, system-ui, sans-serif" fill="#c0caf5">)~",
        "</g>",
        "</svg>",
    };
    EXPECT_EQ(lines, expected);
}

TEST(ExportSvg, GridPattern)
{
    auto scene = empty_scene();
    scene.grid_shown = true;
    scene.grid_color = base::Color::from_rgb8(0x2a2e42);
    auto lines = lines_of(svg::write_svg(scene, std::nullopt));
    // The seven lines of the empty scene and two for the grid; the check also guards the indexing
    // below.
    ASSERT_EQ(lines.size(), 9u);
    // The square of 2 units starts at -1, so its centre falls on multiples of 24, where the PNG
    // export has its dots.
    EXPECT_EQ(lines[2],
        R"~(<defs><pattern id="tovra-grid" width="24" height="24" patternUnits="userSpaceOnUse" x="-1" y="-1">)~"
        R"~(<rect width="2" height="2" fill="#2a2e42"/></pattern></defs>)~");
    EXPECT_EQ(lines[3], R"~(<rect x="-38" y="-28" width="396" height="196" fill="url(#tovra-grid)"/>)~");
}

TEST(ExportSvg, RequestedSizeCentresOnTheContent)
{
    auto lines = lines_of(svg::write_svg(empty_scene(), svg::Size { 800, 600 }));
    // The bounds have their centre at (10 + 150, 20 + 50) = (160, 70). Half the requested size is
    // taken off: 160 - 400 = -240 and 70 - 300 = -230.
    EXPECT_EQ(lines[0], R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-240 -230 800 600" width="800" height="600">)~");
    EXPECT_EQ(lines[1], R"~(<rect x="-240" y="-230" width="800" height="600" fill="#1a1b26"/>)~");
}

TEST(ExportSvg, ItemsAndTexts)
{
    auto scene = empty_scene();
    mindmap::scene::ExportItem rect;
    rect.kind = mindmap::scene::ExportItem::Kind::RoundRect;
    rect.rect = { 0, 0, 80, 20 };
    rect.radius = 10;
    rect.fill = { 0, 0, 0, 1 };
    rect.stroke = { 1, 1, 1, 1 };
    rect.stroke_width = 2;
    mindmap::scene::ExportItem segment;
    segment.kind = mindmap::scene::ExportItem::Kind::Segment;
    segment.start = { 1, 2 };
    segment.end = { 30, 2 };
    segment.stroke = { 1, 0, 0, 1 };
    segment.stroke_width = 3;
    mindmap::scene::ExportItem fill;
    fill.kind = mindmap::scene::ExportItem::Kind::Fill;
    fill.segments = { PathSegment::move_to({ 0, 0 }), PathSegment::line_to({ 1, 1 }), PathSegment::close() };
    // A Fill item is painted in its stroke colour, so this green is expected as the path's fill,
    // with no stroke.
    fill.stroke = { 0, 1, 0, 1 };
    scene.items = { rect, segment, fill };

    mindmap::scene::ExportText linked;
    linked.link = "file:///a%20b.md?x=\"1\"&y";
    // The icon's path is drawn for a square of 24, so a marker of size 16 is scaled by 16 / 24 =
    // 0.6666667. With a link but no text part, the anchor holds the marker alone.
    linked.note_marker = mindmap::scene::ExportText::NoteMarker { {}, 5, 6, 16, { 0.5f, 0.5f, 0.5f, 0.6f } };
    mindmap::scene::ExportText plain;
    plain.text = mindmap::scene::ExportText::TextPart { "Tom & Jerry's <b>", {}, 1.25f, 2, 16, 120.04f, 6 };
    scene.texts = { linked, plain };

    auto lines = lines_of(svg::write_svg(scene, std::nullopt));
    std::vector<std::string> expected {
        R"~(<rect x="0" y="0" width="80" height="20" rx="10" fill="#000000" stroke="#ffffff" stroke-width="2"/>)~",
        R"~(<path d="M1 2H30" stroke="#ff0000" stroke-width="3"/>)~",
        R"~(<path d="M0 0L1 1Z" fill="#00ff00" stroke="none"/>)~",
        "</g>",
        R"~(<g font-family="Inter, -apple-system, BlinkMacSystemFont, system-ui, sans-serif" fill="#c0caf5">)~",
        R"~(<a href="file:///a%20b.md?x=&quot;1&quot;&amp;y">)~",
        R"~(<path transform="translate(5 6) scale(0.6666667)" d="M15 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V7ZM14 2v4a2 2 0 0 0 2 2h4M10 9H8M16 13H8M16 17H8" fill="none" stroke="#808080" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>)~",
        "</a>",
        R"~(<text x="1.3" y="2" font-size="16" font-weight="700" textLength="120" lengthAdjust="spacingAndGlyphs">Tom &amp; Jerry's &lt;b&gt;</text>)~",
        "</g>",
        "</svg>",
    };
    // The first three lines are the svg tag, the background and the opening of the items' group.
    // The length is checked first so that begin() + 3 stays within the list.
    ASSERT_GE(lines.size(), 3 + expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected);
}



// A mark with no letter is drawn on a dotted circle on screen and in the PNG; the SVG
// reader is handed the circle too, so it draws the same.
TEST(ExportSvg, AMarkWithoutALetterIsWrittenOnADottedCircle)
{
    auto scene = empty_scene();
    mindmap::scene::ExportText node;
    // The first mark follows the x and stays as it is. The second follows a space, so the circle
    // U+25CC is expected before it.
    node.text = mindmap::scene::ExportText::TextPart { "x\u0301 \u0301 mark", {}, 0, 0, 16, 80, 4 };
    scene.texts = { node };
    auto const svg = svg::write_svg(scene, std::nullopt);
    EXPECT_NE(svg.find(">x\u0301 \u25CC\u0301 mark</text>"), std::string::npos) << svg;
}

}
