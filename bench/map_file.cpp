// Reading and writing a map file of 100,000 nodes, beside a bare JSON parse of
// the same bytes: reading the map should cost at most 1.5 times nlohmann::json::parse.

#include "json/json.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace {

using mindmap::Map;
using mindmap::NodeId;
using map_style::Side;

// A broad, moderately deep map with notes, bold nodes, connections and a few
// floating topics, as a large real map might look.
Map generated_map(std::size_t count)
{
    // The seed is fixed and the standard fixes the sequence of mt19937, so each run draws the same
    // numbers and the timings of separate runs compare. Adding or moving a draw changes the rest
    // of the map.
    std::mt19937 random(7);
    Map map = Map::from_main_topic("Project overview");
    std::vector<NodeId> placed { map.main_topic() };
    for (int i = 0; i < 5; ++i) {
        NodeId id = map.add_node("Floating idea " + std::to_string(i), Side::Right);
        // Each floating topic goes further right and up or down by a fixed step, so i = 2 lands at
        // (501, -240.5). It joins `placed` too, so later topics can grow from it.
        map.roots.push_back({ float(i * 250.5), float(-i * 120.25), id });
        placed.push_back(id);
    }
    while (map.slot_count() < count) {
        // Prefer recent nodes as parents, so branches grow deep as well as wide.
        std::size_t recent = std::min<std::size_t>(placed.size(), 64);
        // One draw in four takes any placed node, the rest one of the last `recent`. With 1,000
        // placed that is index 936 to 999; with 6 placed, `recent` is 6 and the index stays within
        // 0 to 5.
        NodeId parent = random() % 4 == 0 ? placed[random() % placed.size()] : placed[placed.size() - 1 - random() % recent];
        auto text = "Topic " + std::to_string(map.slot_count()) + " with a few words of text";
        NodeId id = map.add_node(std::move(text), random() % 2 ? Side::Left : Side::Right);
        map.attach(id, parent, std::nullopt, map.side_for_new_child(parent));
        if (random() % 20 == 0)
            map.node(id).note = "Notes/Topic " + std::to_string(id) + ".md";
        if (random() % 15 == 0)
            map.node(id).bold = true;
        if (random() % 50 == 0)
            map.connections.push_back({ id, placed[random() % placed.size()], map_style::Heads::One });
        // Placed only now, after the parent and the connection's target were drawn, so a node
        // can't become its own parent or connect to itself.
        placed.push_back(id);
    }
    return map;
}

// Built at the first call and kept until the program ends. Callers take it once before their timed
// loop, so generating and writing the map stays out of the measured time.
std::string const& map_text()
{
    static std::string const text = mindmap::serialize_map(generated_map(100'000));
    return text;
}

void BM_ReadMap(benchmark::State& state)
{
    auto const& text = map_text();
    for (auto _ : state) {
        auto map = mindmap::read_map(text);
        if (!map)
            state.SkipWithError(map.error().message().c_str());
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

// The `json::parse` of json/json.hpp alone, with no Map built from the result.
void BM_JsonTree(benchmark::State& state)
{
    auto const& text = map_text();
    for (auto _ : state) {
        auto doc = json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

void BM_NlohmannParse(benchmark::State& state)
{
    auto const& text = map_text();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}

void BM_WriteMap(benchmark::State& state)
{
    // Read back once, outside the timed loop.
    auto map = mindmap::read_map(map_text());
    for (auto _ : state) {
        auto text = mindmap::serialize_map(*map);
        benchmark::DoNotOptimize(text);
    }
    // The rate counts the length of the text the map was read from, not of the text just written.
    state.SetBytesProcessed(std::int64_t(state.iterations() * map_text().size()));
}

BENCHMARK(BM_ReadMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMap)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
