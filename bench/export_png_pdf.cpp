// PNG and PDF export of a generated 1,000-node map, side by side with
// rsvg-convert turning our SVG of the same map into a PNG and into a PDF. The
// goal: no slower than rsvg-convert, and PDF files no larger than its. The
// "bytes" counter is the size of the file each one makes.

#include "export/pdf/document.hpp"
#include "export/png/rasterize.hpp"
#include "export/svg.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "mindmap/scene/scene.hpp"
#include "png/encode.hpp"
#include "text/font_system.hpp"

#include <QProcess>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;

// Branches on both sides, three to four levels deep, texts of a few words with
// now and then a bold topic, a non-Latin one and a connection.
Map generated_map(std::size_t count)
{
    std::mt19937 random(7);
    char const* words[] = { "plan", "budget", "review", "launch", "design", "notes", "research", "Überblick", "идеи" };
    Map map = Map::from_main_topic("Quarterly roadmap");
    std::vector<NodeId> parents { map.main_topic() };
    for (std::size_t i = 0; map.slot_count() < count; ++i) {
        NodeId parent = i < 8 ? map.main_topic() : parents[random() % parents.size()];
        std::string text = words[random() % std::size(words)];
        for (std::size_t w = random() % 4; w > 0; --w)
            text += std::string(" ") + words[random() % std::size(words)];
        NodeId id = map.add_node(std::move(text), Side::Right);
        map.attach(id, parent, std::nullopt, map.side_for_new_child(parent));
        map.node(id).bold = random() % 20 == 0;
        if (random() % 50 == 0 && parents.size() > 32)
            map.connections.push_back({ id, parents[parents.size() - 1 - random() % 32], map_style::Heads::One });
        parents.push_back(id);
    }
    return map;
}

struct Exported {
    Map map = generated_map(1'000);
    mindmap::layout::MeasureCache measures;
    mindmap::layout::NodeBoxes boxes;
    mindmap::scene::NoteLinks links;
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tovra-bench-export-png-pdf";

    Exported()
    {
        text::register_embedded_fonts();
        mindmap::layout::TextMeasurer measurer;
        boxes = mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer);
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "map.svg", std::ios::binary)
            << export_::svg::write_svg(mindmap::scene::build_scene(source()), std::nullopt);
    }
    ~Exported() { std::filesystem::remove_all(folder); }

    mindmap::scene::ExportSource source() const { return { links, map, boxes, measures, 0, true }; }
};

Exported const& exported()
{
    static Exported const e;
    return e;
}

void BM_TovraPng(benchmark::State& state)
{
    auto source = exported().source();
    std::size_t bytes = 0, pixels = 0;
    for (auto _ : state) {
        auto image = export_::png::rasterize(mindmap::scene::build_scene(source), false);
        if (!image) {
            state.SkipWithError(image.error().c_str());
            break;
        }
        pixels = std::size_t(image->width) * image->height;
        auto png = png::encode_png(*image);
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["bytes"] = double(bytes);
    state.counters["pixels"] = double(pixels);
}
BENCHMARK(BM_TovraPng)->Unit(benchmark::kMillisecond);

void BM_TovraPdf(benchmark::State& state)
{
    auto source = exported().source();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto pdf = export_::pdf::write_pdf(mindmap::scene::build_scene(source), "Quarterly roadmap");
        bytes = pdf ? pdf->size() : 0;
        benchmark::DoNotOptimize(pdf);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TovraPdf)->Unit(benchmark::kMillisecond);

// The yardstick: an outside renderer turning our SVG of the same map into a file
// of the format; the PNG at the same pixel size as ours.
void rsvg_convert(benchmark::State& state, char const* format, QStringList extra)
{
    auto const& e = exported();
    auto out = e.folder / (std::string("rsvg.") + format);
    QStringList arguments { "-f", format, "-o", QString::fromStdString(out.string()) };
    arguments += extra;
    arguments << QString::fromStdString((e.folder / "map.svg").string());
    for (auto _ : state) {
        QProcess process;
        process.start("rsvg-convert", arguments);
        if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
            state.SkipWithError("rsvg-convert failed");
            break;
        }
    }
    std::error_code error;
    state.counters["bytes"] = double(std::filesystem::file_size(out, error));
}

void BM_RsvgConvertPng(benchmark::State& state)
{
    auto scene = mindmap::scene::build_scene(exported().source());
    auto size = export_::png::PixmapSize::of(scene.size.width, scene.size.height);
    rsvg_convert(state, "png", { "--width", QString::number(size.width), "--height", QString::number(size.height) });
}
BENCHMARK(BM_RsvgConvertPng)->Unit(benchmark::kMillisecond);

void BM_RsvgConvertPdf(benchmark::State& state)
{
    rsvg_convert(state, "pdf", {});
}
BENCHMARK(BM_RsvgConvertPdf)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
