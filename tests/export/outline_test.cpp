/*
 * Checks how a map becomes an OPML outline and how export jobs are prepared and written, with
 * small maps built in code. The fixture starts with a map of one main topic; tests add nodes or
 * links and then call source() to hand that state to the exporter. No layout is run, so boxes and
 * measures stay empty, which is enough for the outline and for the jobs tested here. The escaping
 * and HTML page tests need no map at all.
 */
#include "../mindmap/layout/fake_measurer.hpp"
#include "export/job.hpp"
#include "export/outline.hpp"
#include "export/svg.hpp"

#include <gtest/gtest.h>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;

struct ExportOutlineTest : testing::Test {
    Map map = Map::from_main_topic("Plan");
    mindmap::layout::MeasureCache measures;
    mindmap::layout::NodeBoxes boxes;
    mindmap::scene::NoteLinks links;

    // Creating a node does not place it in the tree; attach does that. Without a given position
    // the node comes after its siblings, as the order of A and B in the Opml test shows.
    NodeId add(NodeId parent, std::string text)
    {
        auto id = map.add_node(std::move(text), Side::Right);
        map.attach(id, parent, std::nullopt, Side::Right);
        return id;
    }
    mindmap::scene::ExportSource source() { return { links, map, boxes, measures, 0, true }; }
};

TEST_F(ExportOutlineTest, Opml)
{
    add(map.main_topic(), "A");
    add(map.main_topic(), "B");
    auto floating = map.add_node("F & \"G\"", Side::Right);
    // Adding the node as a further root makes it a second outline directly under body, beside the
    // main topic.
    map.roots.push_back({ 0, 0, floating });
    EXPECT_EQ(export_::outline::opml(source(), "Plan"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<opml version=\"2.0\">\n"
        "  <head>\n"
        "    <title>Plan</title>\n"
        "  </head>\n"
        "  <body>\n"
        "    <outline text=\"Plan\">\n"
        "      <outline text=\"A\"/>\n"
        "      <outline text=\"B\"/>\n"
        "    </outline>\n"
        "    <outline text=\"F &amp; &quot;G&quot;\"/>\n"
        "  </body>\n"
        "</opml>\n");
}

TEST_F(ExportOutlineTest, LinkedNodesCarryTheirNote)
{
    auto a = add(map.main_topic(), "A");
    links[a] = "/notes/a b.md";
    auto opml = export_::outline::opml(source(), "Plan");
    EXPECT_NE(opml.find("      <outline text=\"A\" type=\"link\" url=\"file:///notes/a%20b.md\"/>\n"), std::string::npos);
}

// The main topic is indented by 4 spaces and each level adds 2, so level 31 has 66 and level 32
// has 68. Levels 33 to 40 stay at 68; the last one would otherwise have 84.
TEST_F(ExportOutlineTest, DeepNestingStopsIndentingAt68)
{
    NodeId parent = map.main_topic();
    for (int i = 0; i < 40; ++i)
        parent = add(parent, "n");
    auto opml = export_::outline::opml(source(), "Plan");
    EXPECT_NE(opml.find("\n" + std::string(66, ' ') + "<outline text=\"n\">"), std::string::npos);
    // The self-closing form picks out the childless node at level 40, which proves that the limit
    // holds to the very end.
    EXPECT_NE(opml.find("\n" + std::string(68, ' ') + "<outline text=\"n\"/>"), std::string::npos);
    EXPECT_EQ(opml.find(std::string(69, ' ')), std::string::npos);
    std::size_t opened = 0;
    for (auto at = opml.find("<outline"); at != std::string::npos; at = opml.find("<outline", at + 1))
        ++opened;
    // The main topic and its 40 descendants. Closing tags begin with "</" and are not counted.
    EXPECT_EQ(opened, 41u);
}

TEST(ExportOutlineEscape, Attribute)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    // Line breaks and tabs become character references because an XML reader turns literal ones in
    // an attribute into spaces. Characters that XML 1.0 does not permit are dropped. The explicit
    // length of 5 keeps the NUL inside its string, and the apostrophe may stay since attributes
    // are written in double quotes.
    Case const cases[] = {
        { "a\nb", "a&#10;b" },
        { "a\tb\r", "a&#9;b&#13;" },
        { "form\ffeed", "formfeed" },
        { std::string("nul\0x", 5), "nulx" },
        { "<&>\"'", "&lt;&amp;&gt;&quot;'" },
        { "\xef\xbf\xbe\xef\xbf\xbf", "" }, // U+FFFE and U+FFFF
        { "Ωμέγα", "Ωμέγα" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(export_::escape_xml(c.text, export_::XmlPlace::Attribute), c.expected) << c.text;
}

TEST_F(ExportOutlineTest, JobsByFormat)
{
    using export_format::ExportFormat;
    auto opml = export_::outline::prepare_map_export(source(), ExportFormat::Opml, "Plan");
    ASSERT_TRUE(std::holds_alternative<export_::ExportJob::Text>(opml.job));
    // Copied before the job is moved into write_export, so there is still something to compare
    // with.
    auto text = std::get<export_::ExportJob::Text>(opml.job).text;
    auto written = export_::write_export(std::move(opml));
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, text);

    // These four formats carry a scene to be drawn later, whereas the OPML job already holds its
    // finished text.
    for (auto format : { ExportFormat::Svg, ExportFormat::Html, ExportFormat::Png, ExportFormat::Pdf }) {
        auto job = export_::outline::prepare_map_export(source(), format, "Plan");
        ASSERT_TRUE(std::holds_alternative<export_::ExportJob::Drawing>(job.job));
        EXPECT_EQ(std::get<export_::ExportJob::Drawing>(job.job).format, format);
        EXPECT_EQ(std::get<export_::ExportJob::Drawing>(job.job).title, "Plan");
    }
}

TEST_F(ExportOutlineTest, PngAndPdfJobsGiveTheirFiles)
{
    struct Case {
        export_format::ExportFormat format;
        std::string_view signature;
    };
    Case const cases[] = {
        { export_format::ExportFormat::Png, "\x89PNG\r\n\x1A\n" },
        { export_format::ExportFormat::Pdf, "%PDF-1.4\n" },
    };
    for (auto const& c : cases) {
        auto written = export_::write_export(export_::outline::prepare_map_export(source(), c.format, "Plan"));
        ASSERT_TRUE(written) << written.error();
        EXPECT_TRUE(written->starts_with(c.signature)) << c.signature;
    }
}

TEST(ExportHtmlPage, TitleBackgroundAndUnsizedSvg)
{
    mindmap::scene::ExportScene scene;
    scene.origin = { 0, 0 };
    scene.size = { 400, 200 };
    scene.background = { 1, 0, 0, 1 };
    auto page = export_::map_html_page(scene, "A & B");
    // 157 is the exact length of the expected text, so the two have to be changed together.
    EXPECT_EQ(page.substr(0, 157),
        "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>A &amp; B</title>\n");
    // The background reaches 1600 units past the scene on each side: 400 + 2 × 1600 = 3600 wide
    // and 200 + 2 × 1600 = 3400 high.
    EXPECT_NE(page.find("<style>html,body{margin:0;height:100%;background:#ff0000}svg{display:block;width:100%;height:100%}</style>\n"
                        "</head>\n<body>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 200\">\n"
                        "<rect x=\"-1600\" y=\"-1600\" width=\"3600\" height=\"3400\" fill=\"#ff0000\"/>\n"),
        std::string::npos);
    EXPECT_TRUE(page.ends_with("</g>\n</svg>\n</body>\n</html>\n"));
}

}
