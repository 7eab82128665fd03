#pragma once

// A fixture map exported through the command line, and the scene the command
// line drew it from, for the PNG and PDF golden checks.

#include "export/command_line.hpp"
#include "mindmap/file.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "mindmap/scene/scene.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"
#include "text/font_system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace test {

inline std::filesystem::path export_fixture(std::string_view name)
{
    return source_dir() / "tests/export/fixtures" / (std::string(name) + ".tovra");
}

// `tovra --export <fixture> <out> [options]`; the error text, empty on success.
inline std::string export_map(std::string_view fixture, std::filesystem::path const& out,
    std::vector<std::string> options = {})
{
    std::vector<std::string> args { export_fixture(fixture).string(), out.string() };
    args.insert(args.end(), options.begin(), options.end());
    auto result = export_::command_line::run(args);
    return result ? std::string() : result.error();
}

// The map and its scene as the command line builds them: theme 0, grid shown.
struct FixtureScene {
    mindmap::Map map;
    mindmap::layout::MeasureCache measures;
    mindmap::layout::NodeBoxes boxes;
    mindmap::scene::NoteLinks links;
    mindmap::scene::ExportScene scene;

    explicit FixtureScene(std::string_view fixture)
        : FixtureScene(*mindmap::read_map(test::read_file(export_fixture(fixture))), true)
    {
    }

    // Any map, with or without the grid.
    FixtureScene(mindmap::Map given, bool grid)
        : map(std::move(given))
    {
        EXPECT_TRUE(text::register_embedded_fonts());
        mindmap::layout::TextMeasurer measurer;
        boxes = mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer);
        scene = mindmap::scene::build_scene({ links, map, boxes, measures, 0, grid });
    }

    // Every node's text as the export shows it.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (auto const& entry : scene.texts)
            if (entry.text)
                out.push_back(entry.text->text);
        return out;
    }
};

}
