// The writers' output for a few fixture maps, byte for byte, with the real text
// engine; every file is also read back by outside tools (rsvg-convert, xmllint).
// TOVRA_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing.

#include "export/job.hpp"
#include "export/outline.hpp"
#include "export/svg.hpp"
#include "mindmap/file.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "mindmap/scene/scene.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "text/font_system.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

// Runs a tool on a file of the temporary folder; its exit code.
int run_tool(std::string const& command) { return std::system((command + " 2>/dev/null").c_str()); }

// Both SVG texts come from one scene: svg is written without a size, sized_svg for a size of 800
// by 600. The other two go through the export jobs, so both ways of reaching the writers are
// covered.
struct Exported {
    std::string svg;
    std::string sized_svg;
    std::string html;
    std::string opml;
};

// Takes one fixture through reading, layout and scene building to the four outputs. Text is
// measured on the way, so the fonts must be registered before this runs, which SetUp sees to.
Exported export_fixture(fs::path const& path)
{
    auto map = mindmap::read_map(test::read_file(path));
    EXPECT_TRUE(map) << path;
    mindmap::layout::MeasureCache measures;
    mindmap::layout::TextMeasurer measurer;
    auto boxes = mindmap::layout::lay_out_for_export(*map, measures, map->shape, measurer);
    mindmap::scene::NoteLinks links;
    // A linked note, where a fixture's main topic has one.
    if (map->node(map->main_topic()).note)
        links[map->main_topic()] = "/notes/Main note.md";
    // Put together only after the layout, since the scene and both jobs work from these boxes and
    // measures. The trailing values choose theme 0 and a shown grid.
    mindmap::scene::ExportSource source { links, *map, boxes, measures, 0, true };
    auto const& title = map->node(map->main_topic()).text;
    auto scene = mindmap::scene::build_scene(source);
    Exported out;
    out.svg = export_::svg::write_svg(scene, std::nullopt);
    out.sized_svg = export_::svg::write_svg(scene, export_::svg::Size { 800, 600 });
    out.html = *export_::write_export(export_::outline::prepare_map_export(source, export_format::ExportFormat::Html, title));
    out.opml = *export_::write_export(export_::outline::prepare_map_export(source, export_format::ExportFormat::Opml, title));
    return out;
}

class ExportGolden : public testing::TestWithParam<std::string> {
protected:
    // A fatal failure here keeps the test body from running, so missing fonts show up as one clear
    // failure and not as many differing golden files.
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }
};

TEST_P(ExportGolden, MatchesAndReadsBack)
{
    auto root = test::source_dir() / "tests/export";
    auto name = GetParam();
    auto exported = export_fixture(root / "fixtures" / (name + ".tovra"));
    // The second members point into exported, which therefore has to outlive the loop below.
    std::pair<std::string, std::string const*> const files[] = {
        { name + ".svg", &exported.svg },
        { name + ".800x600.svg", &exported.sized_svg },
        { name + ".html", &exported.html },
        { name + ".opml", &exported.opml },
    };
    // Only the presence of the variable counts, not its value: setting it to 0 rewrites the files
    // as well.
    bool update = std::getenv("TOVRA_UPDATE_GOLDEN") != nullptr;
    test::TempDir dir;
    for (auto const& [file, text] : files) {
        SCOPED_TRACE(file);
        auto golden = root / "golden" / file;
        // When updating, the golden file is written first and then compared, so the comparison
        // reads back what was just stored. The outside tools still run on the output, so a
        // malformed file fails even during an update.
        if (update)
            test::write_file(golden, *text);
        EXPECT_EQ(*text, test::read_file(golden));
        auto written = dir / file;
        test::write_file(written, *text);
        // The single quotes keep the path one shell argument when the temporary folder's name has
        // spaces.
        auto quoted = "'" + written.string() + "'";
        // This ending matches the sized file too, as in small.800x600.svg. Each SVG must both
        // render and parse as XML.
        if (file.ends_with(".svg")) {
            EXPECT_EQ(run_tool("rsvg-convert -o '" + (dir / "out.png").string() + "' " + quoted), 0);
            EXPECT_EQ(run_tool("xmllint --noout " + quoted), 0);
        } else if (file.ends_with(".opml")) {
            EXPECT_EQ(run_tool("xmllint --noout " + quoted), 0);
        } else {
            EXPECT_EQ(run_tool("xmllint --html --noout " + quoted), 0);
        }
    }
}

// The texts, boxes and underlines an SVG draws, read back from its elements.
struct Drawn {
    struct Text {
        float x, y, length;
        std::string text;
    };
    struct Box {
        float x, y, width, height;
        std::string stroke;
    };
    std::vector<Text> texts;
    std::vector<Box> boxes;
    // Lines along a node's bottom: height zero.
    std::vector<Box> underlines;
};

// The ampersand entity is replaced last. The written text "&amp;lt;" stands for the literal
// "&lt;"; with the ampersand first it would turn into "&lt;" early and then wrongly into "<".
// Searching on from at + 1 keeps a character just put in from being read again.
std::string unescape_xml(std::string text)
{
    for (auto const& [entity, character] : { std::pair { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&apos;", "'" }, { "&amp;", "&" } })
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}

// The patterns rely on the order in which the writer puts its attributes. If that order changes,
// elements are no longer found and the lookups in WhatTheMapsShow fail, even when the picture
// looks the same.
Drawn read_svg(std::string const& svg)
{
    Drawn drawn;
    std::string const number = "(-?[0-9.]+)";
    std::regex const text("<text x=\"" + number + "\" y=\"" + number + "\"[^>]*textLength=\"" + number + "\"[^>]*>([^<]*)</text>");
    // A rectangle counts as a node's box only if it has a stroke in six lower-case hex digits.
    // Since [^>]* cannot leave the tag, a rectangle without a stroke never borrows one from a
    // later element.
    std::regex const box("<rect x=\"" + number + "\" y=\"" + number + "\" width=\"" + number + "\" height=\"" + number + "\"[^>]* stroke=\"(#[0-9a-f]{6})\"");
    std::regex const underline("<path d=\"M" + number + " " + number + "H" + number + "\" stroke=\"(#[0-9a-f]{6})\"");
    auto each = [&](std::regex const& pattern, auto&& take) {
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern); it != std::sregex_iterator(); ++it)
            take(*it);
    };
    auto f = [](std::ssub_match const& m) { return std::stof(m.str()); };
    each(text, [&](std::smatch const& m) { drawn.texts.push_back({ f(m[1]), f(m[2]), f(m[3]), unescape_xml(m[4].str()) }); });
    each(box, [&](std::smatch const& m) { drawn.boxes.push_back({ f(m[1]), f(m[2]), f(m[3]), f(m[4]), m[5].str() }); });
    // The path gives the line's end, not its width: "M10 50H70" becomes x 10, y 50, width 60 and
    // height 0.
    each(underline, [&](std::smatch const& m) { drawn.underlines.push_back({ f(m[1]), f(m[2]), f(m[3]) - f(m[1]), 0, m[4].str() }); });
    return drawn;
}

// The first theme's accent and its seven branch colours, as the theme defines them.
constexpr char const* ACCENT = "#7aa2f7";
// A node's colour number is taken modulo 7 to index this list, so its length and that divisor must
// change together.
constexpr char const* BRANCHES[] { "#7aa2f7", "#bb9af7", "#9ece6a", "#ff9e64", "#7dcfff", "#e0af68", "#f7768e" };

// A node's text as a line of the picture: line breaks as spaces, control characters left out.
std::string shown_text(std::string const& text)
{
    // For example, "a\nb\tc" becomes "a bc". The cast to unsigned char matters where char is
    // signed: the bytes of non-ASCII UTF-8 characters would be negative there and would be dropped
    // as control characters.
    std::string shown;
    for (char c : text)
        if (c == '\n')
            shown += ' ';
        else if (static_cast<unsigned char>(c) >= 0x20)
            shown += c;
    return shown;
}

// What the picture shows, checked against the map and its layout rather than against
// the writer: each node's text inside its box, and the box (or, for underlined nodes,
// the line along its bottom) where the layout puts it, in its branch's colour.
TEST_P(ExportGolden, WhatTheMapsShow)
{
    auto path = test::source_dir() / "tests/export/fixtures" / (GetParam() + ".tovra");
    auto map = mindmap::read_map(test::read_file(path));
    ASSERT_TRUE(map);
    mindmap::layout::MeasureCache measures;
    mindmap::layout::TextMeasurer measurer;
    // The layout is computed here a second time, apart from the one inside export_fixture. Both
    // start from the same file and use the same calls, so their boxes can be compared.
    auto layout = mindmap::layout::lay_out_for_export(*map, measures, map->shape, measurer);
    auto drawn = read_svg(export_fixture(path).svg);
    // Slack for coordinates that went through decimal text in the SVG and back into floats.
    constexpr float ROUNDING = 0.06f;
    auto near = [](float a, float b) { return std::abs(a - b) <= ROUNDING; };
    // Node ids are slot numbers and some slots may hold no live node, so those are passed over.
    for (mindmap::NodeId id = 0; id < map->slot_count(); ++id) {
        if (!map->is_live(id))
            continue;
        auto const text = shown_text(map->node(id).text);
        SCOPED_TRACE("node \"" + text + "\"");
        auto const* box = layout.find(id);
        ASSERT_TRUE(box);
        // Colour numbers wrap around: 7 gives the first branch colour again. A node without a
        // number is expected in the accent colour.
        std::string const colour = box->color ? BRANCHES[*box->color % 7] : ACCENT;
        if (!text.empty()) {
            // The search stops at the first equal text, so two nodes of one fixture that show the
            // same text would both be held against the first one's place. A node with no visible
            // text is checked by its box or line alone.
            auto found = std::find_if(drawn.texts.begin(), drawn.texts.end(), [&](Drawn::Text const& t) { return t.text == text; });
            ASSERT_NE(found, drawn.texts.end());
            EXPECT_GE(found->x + ROUNDING, box->x);
            EXPECT_LE(found->x + found->length, box->right() + ROUNDING);
            EXPECT_GT(found->y, box->y);
            EXPECT_LT(found->y, box->bottom());
        }
        auto at_box = [&](Drawn::Box const& b) { return near(b.x, box->x) && near(b.y, box->y) && near(b.width, box->width) && near(b.height, box->height); };
        auto at_bottom = [&](Drawn::Box const& b) { return near(b.x, box->x) && near(b.y, box->bottom()) && near(b.width, box->width); };
        auto boxed = std::find_if(drawn.boxes.begin(), drawn.boxes.end(), at_box);
        auto underlined = std::find_if(drawn.underlines.begin(), drawn.underlines.end(), at_bottom);
        // Even in the underline shape, a node at depth 0 keeps a full box; only deeper nodes have
        // the line.
        bool const underlines = map->shape == map_style::NodeShape::Underline && box->depth > 0;
        if (underlines) {
            ASSERT_NE(underlined, drawn.underlines.end());
            EXPECT_EQ(underlined->stroke, colour);
        } else {
            ASSERT_NE(boxed, drawn.boxes.end());
            EXPECT_EQ(boxed->stroke, colour);
        }
    }
}

// Each name runs through both tests above. A new one needs its .tovra file in fixtures and four
// golden files, which an update run writes.
INSTANTIATE_TEST_SUITE_P(Fixtures, ExportGolden,
    testing::Values("small", "both_sides", "connections", "pill_angled", "underline_angled", "long_texts"));

}
