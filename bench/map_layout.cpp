// Layout of generated maps of 1,000, 10,000 and 100,000 nodes (cost should grow
// linearly; a relayout of 10,000 nodes should take under 5 ms), and the SVG export
// of the 10,000-node map beside rsvg-convert rendering that same SVG to PNG.

#include "generated_map.hpp"

#include "export/svg.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "mindmap/scene/scene.hpp"
#include "text/font_system.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;

// The argument is the node count. The cache is filled once before the loop, so the loop times
// placing the boxes with texts already measured.
void BM_Relayout(benchmark::State& state)
{
    text::register_embedded_fonts();
    auto map = generated_map(std::size_t(state.range(0)));
    mindmap::layout::MeasureCache measures;
    mindmap::layout::TextMeasurer measurer;
    (void)mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer); // warms the cache
    for (auto _ : state)
        benchmark::DoNotOptimize(mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer));
    // Items are nodes, so a linear cost shows as about the same items per second at all three
    // sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Relayout)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_LayoutWithMeasuring(benchmark::State& state)
{
    text::register_embedded_fonts();
    auto map = generated_map(std::size_t(state.range(0)));
    mindmap::layout::TextMeasurer measurer;
    for (auto _ : state) {
        // A new cache in each iteration makes the layout measure the texts again; the measurer
        // itself is kept across iterations.
        mindmap::layout::MeasureCache measures;
        benchmark::DoNotOptimize(mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LayoutWithMeasuring)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A 10,000-node map laid out once. `boxes` and `measures` belong to `map` as it was at that time,
// so a change to the map would need a new layout.
struct Exported {
    Map map = generated_map(10'000);
    mindmap::layout::MeasureCache measures;
    mindmap::layout::NodeBoxes boxes;
    mindmap::scene::NoteLinks links;

    Exported()
    {
        text::register_embedded_fonts();
        mindmap::layout::TextMeasurer measurer;
        boxes = mindmap::layout::lay_out_for_export(map, measures, map.shape, measurer);
    }
    mindmap::scene::ExportSource source() const { return { links, map, boxes, measures, 0, true }; }
};

// The first call generates and lays out the map, so callers make it before their timed loop. Both
// SVG benchmarks share the one object, which lives until the program ends.
Exported const& exported()
{
    static Exported const e;
    return e;
}

void BM_SvgExport10k(benchmark::State& state)
{
    auto source = exported().source();
    // Each iteration builds the scene again and writes it as SVG; the layout is not part of the
    // time.
    for (auto _ : state)
        benchmark::DoNotOptimize(export_::svg::write_svg(mindmap::scene::build_scene(source), std::nullopt));
}
BENCHMARK(BM_SvgExport10k)->Unit(benchmark::kMillisecond);

// The yardstick: an outside renderer turning the same SVG into a PNG.
void BM_RsvgConvertSameSvg(benchmark::State& state)
{
    auto folder = std::filesystem::temp_directory_path() / "tovra-bench-map-layout";
    std::filesystem::create_directories(folder);
    auto svg = folder / "map.svg";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the converter reads it.
    std::ofstream(svg, std::ios::binary) << export_::svg::write_svg(mindmap::scene::build_scene(exported().source()), std::nullopt);
    // Cairo surfaces stop at 32767 pixels, so the tall map is drawn scaled down.
    auto command = "rsvg-convert --height 16000 --keep-aspect-ratio -o '" + (folder / "map.png").string() + "' '" + svg.string() + "'";
    for (auto _ : state) {
        // Each iteration starts a shell and the converter, so process start, reading the SVG and
        // writing the PNG all count. A missing program also gives a nonzero status; the break then
        // still reaches the removal of the folder below.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("rsvg-convert failed");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
// The converter's work is done in a child process, so it shows in the real time and not in the CPU
// time. The library picks its iteration count by CPU time, which would be tiny here, so the count
// is set by hand.
BENCHMARK(BM_RsvgConvertSameSvg)->Unit(benchmark::kMillisecond)->Iterations(3);

}

BENCHMARK_MAIN();
