// One force-layout step of the graph of links of the generated notebook (10,000 notes
// in 50 folders, linked by their wiki links), as the animation tick runs it: the goal
// is a step in under 8 ms. Measured at the first step after opening (the densest
// layout, every node on the spiral) and halfway through settling. Beside it, the
// yardstick: a bare walk over the same neighbour pairs of the same grid that only
// adds up their distances, on one thread, the least any step of this method can cost
// there. Large graphs share the pair loop among threads, so the steps are timed on the
// wall clock.

#include "generated_notebook.hpp"

#include "app/graph/web/collect.hpp"
#include "app/graph/web/grid.hpp"
#include "app/graph/web/steps.hpp"
#include "library/todos.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "text/font_system.hpp"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using app::graph::web::Graph;

struct Fixture {
    Graph opened;
    Graph halfway;
    std::size_t edges { 0 };

    Fixture()
    {
        text::register_embedded_fonts();
        bench::GeneratedNotebook notebook;
        auto tree = library::read_tree(notebook.folder);
        std::vector<std::shared_ptr<library::NotebookIndex const>> notebooks {
            std::make_shared<library::NotebookIndex const>(library::NotebookIndex { notebook.folder, tree ? std::move(*tree) : std::vector<library::TreeEntry> {} })
        };
        std::vector<library::todos::ScanFile> files;
        for (auto const& stamp : notebook.stamps)
            files.push_back({ stamp.path, stamp.modified });
        std::map<std::filesystem::path, std::vector<std::string>> links;
        for (auto& scan : library::todos::scan(files))
            links[scan.path] = std::move(scan.links);
        auto targets = [&](std::filesystem::path const& path) -> std::span<std::string const> {
            auto found = links.find(path);
            return found == links.end() ? std::span<std::string const> {} : std::span<std::string const>(found->second);
        };
        mindmap::layout::TextMeasurer measurer;
        opened = app::graph::web::open_graph(notebooks, targets, std::nullopt, measurer);
        edges = opened.edges.size();
        halfway = opened;
        halfway.settle(120);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Steps from the same places every time: restoring them is left out of the figure.
void step_from(benchmark::State& state, Graph const& start)
{
    Graph g = start;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < g.nodes.size(); ++i) {
            g.nodes[i].position = start.nodes[i].position;
            g.nodes[i].velocity = start.nodes[i].velocity;
        }
        g.heat = start.heat;
        state.ResumeTiming();
        g.step();
    }
    state.counters["nodes"] = double(g.nodes.size());
    state.counters["edges"] = double(fixture().edges);
}

void BM_StepAfterOpening(benchmark::State& state) { step_from(state, fixture().opened); }
BENCHMARK(BM_StepAfterOpening)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StepHalfwaySettled(benchmark::State& state) { step_from(state, fixture().halfway); }
BENCHMARK(BM_StepHalfwaySettled)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the main thread does for a frame while the steps run on a worker: copying the
// job out and taking its result back in. Its yardstick is the step above, which the
// main thread ran itself before.
void frame_on_main_thread(benchmark::State& state, Graph const& start)
{
    Graph g = start;
    g.last_tick.reset();
    auto job = app::graph::web::start_frame_steps(g, kit::core::Instant {});
    auto const result = std::move(*job).run();
    for (auto _ : state) {
        state.PauseTiming();
        g = start;
        state.ResumeTiming();
        auto next = app::graph::web::start_frame_steps(g, kit::core::Instant {});
        g.stepping->job = result.job;
        benchmark::DoNotOptimize(app::graph::web::take_steps(g, result));
        benchmark::DoNotOptimize(next);
    }
}

void BM_FrameOnMainThreadAfterOpening(benchmark::State& state) { frame_on_main_thread(state, fixture().opened); }
BENCHMARK(BM_FrameOnMainThreadAfterOpening)->Unit(benchmark::kMillisecond);

// The yardstick: the pairs of the 3 × 3 neighbourhoods visited and their squared
// distances summed, nothing else.
void pair_walk(benchmark::State& state, Graph const& g)
{
    std::size_t pairs = 0;
    for (auto _ : state) {
        app::graph::web::Grid const grid(g.nodes);
        float sum = 0;
        pairs = 0;
        for (graph_event::NodeIndex k = 0; k < g.nodes.size(); ++k) {
            for (auto const& cell : grid.neighbourhood(k)) {
                for (auto o : cell) {
                    auto const d = g.nodes[o].position - g.nodes[k].position;
                    sum += d.x * d.x + d.y * d.y;
                    ++pairs;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["pairs"] = double(pairs);
}

void BM_PairWalkAfterOpening(benchmark::State& state) { pair_walk(state, fixture().opened); }
BENCHMARK(BM_PairWalkAfterOpening)->Unit(benchmark::kMillisecond);

void BM_PairWalkHalfwaySettled(benchmark::State& state) { pair_walk(state, fixture().halfway); }
BENCHMARK(BM_PairWalkHalfwaySettled)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
