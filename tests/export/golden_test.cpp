// The writers' output for a few fixture maps, byte for byte, with the real text
// engine; every file is also read back by outside tools (rsvg-convert, xmllint).
// TOVRA_UPDATE_GOLDEN=1 rewrites the golden files instead of comparing.

#include "export/job.hpp"
#include "export/outline.hpp"
#include "export/scene.hpp"
#include "export/svg.hpp"
#include "mindmap/file.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "text/font_system.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs a tool on a file of the temporary folder; its exit code.
int run_tool(std::string const& command) { return std::system((command + " 2>/dev/null").c_str()); }

struct Exported {
    std::string svg;
    std::string sized_svg;
    std::string html;
    std::string opml;
};

Exported export_fixture(fs::path const& path)
{
    auto map = mindmap::read_map(test::read_file(path));
    EXPECT_TRUE(map) << path;
    mindmap::layout::MeasureCache measures;
    mindmap::layout::TextMeasurer measurer;
    auto boxes = mindmap::layout::lay_out_for_export(*map, measures, map->shape, measurer);
    export_::scene::NoteLinks links;
    // A linked note, where a fixture's main topic has one.
    if (map->node(map->main_topic()).note)
        links[map->main_topic()] = "/notes/Main note.md";
    export_::ExportSource source { links, *map, boxes, measures, 0, true };
    auto const& title = map->node(map->main_topic()).text;
    auto scene = export_::scene::build_scene(source);
    Exported out;
    out.svg = export_::svg::write_svg(scene, std::nullopt);
    out.sized_svg = export_::svg::write_svg(scene, export_::svg::Size { 800, 600 });
    out.html = *export_::write_export(export_::outline::prepare_map_export(source, export_::ExportFormat::Html, title));
    out.opml = *export_::write_export(export_::outline::prepare_map_export(source, export_::ExportFormat::Opml, title));
    return out;
}

class ExportGolden : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(text::register_embedded_fonts()); }
};

TEST_P(ExportGolden, MatchesAndReadsBack)
{
    auto root = test::source_dir() / "tests/export";
    auto name = GetParam();
    auto exported = export_fixture(root / "fixtures" / (name + ".tovra"));
    std::pair<std::string, std::string const*> const files[] = {
        { name + ".svg", &exported.svg },
        { name + ".800x600.svg", &exported.sized_svg },
        { name + ".html", &exported.html },
        { name + ".opml", &exported.opml },
    };
    bool update = std::getenv("TOVRA_UPDATE_GOLDEN") != nullptr;
    test::TempDir dir;
    for (auto const& [file, text] : files) {
        SCOPED_TRACE(file);
        auto golden = root / "golden" / file;
        if (update)
            test::write_file(golden, *text);
        EXPECT_EQ(*text, test::read_file(golden));
        auto written = dir / file;
        test::write_file(written, *text);
        auto quoted = "'" + written.string() + "'";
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

INSTANTIATE_TEST_SUITE_P(Fixtures, ExportGolden,
    testing::Values("small", "both_sides", "connections", "pill_angled", "underline_angled", "long_texts"));

}
