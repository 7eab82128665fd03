// One edit on a 10,000-node map, each part with its relayout: adding a child
// deep in the tree, naming it, and undoing it; goal under 2 ms each, beside the
// relayout alone as the yardstick. And the memory an undo step holds, beside
// what a whole copy of the map takes: a step keeps only what the edit changed.
// And a paste of many lines, one node each: 20,000 lines under a second and under
// 100 MB more, beside 2,000 lines, a tenth of both when the cost is linear; undo
// gives the memory back.

#include "generated_map.hpp"

#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "text/font_system.hpp"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

// Live heap bytes of the whole program, as the allocator counts them.
namespace {
std::atomic<std::int64_t> live_bytes { 0 };
}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    live_bytes.fetch_add(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

// The replaced operator new above takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    live_bytes.fetch_sub(std::int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
#pragma GCC diagnostic pop

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using mindmap::editor::MapEditor;
using mindmap::editor::MapMessage;
using mindmap::NodeId;
using Kind = command::Kind;
using Clock = std::chrono::steady_clock;

constexpr std::size_t NODES = 10'000;

// The deepest node of the map, where an added child moves the most boxes of
// its branch.
NodeId deepest(mindmap::Map const& map)
{
    NodeId found = map.main_topic();
    std::size_t most = 0;
    map.walk([&](NodeId id, std::size_t) {
        std::size_t depth = 0;
        for (auto up = map.node(id).parent; up; up = map.node(*up).parent)
            ++depth;
        if (depth > most) {
            most = depth;
            found = id;
        }
        return mindmap::Walk::Into;
    });
    return found;
}

std::unique_ptr<MapEditor> editor_for_bench()
{
    text::register_embedded_fonts();
    return std::make_unique<MapEditor>(generated_map(NODES), std::nullopt, std::nullopt, std::make_shared<mindmap::layout::TextMeasurer>());
}

MapMessage command(Kind kind) { return { MapMessage::Command { command::Command::of(kind) } }; }

double ms_since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Each iteration adds a named child to the deepest node and undoes it; the
// counters give each message's time, its relayout included.
void BM_AddChildNameUndo10k(benchmark::State& state)
{
    auto editor = editor_for_bench();
    NodeId deep = deepest(editor->map);
    double add = 0, name = 0, commit = 0, undo = 0;
    for (auto _ : state) {
        editor->select_only(deep);
        auto t = Clock::now();
        (void)editor->update(command(Kind::AddChild));
        add += ms_since(t);
        t = Clock::now();
        (void)editor->update({ MapMessage::RenameText { "A new topic" } });
        name += ms_since(t);
        t = Clock::now();
        (void)editor->update({ MapMessage::CommitRename {} });
        commit += ms_since(t);
        t = Clock::now();
        (void)editor->update(command(Kind::Undo));
        undo += ms_since(t);
    }
    auto n = double(state.iterations());
    state.counters["add_child_ms"] = add / n;
    state.counters["type_name_ms"] = name / n;
    state.counters["commit_ms"] = commit / n;
    state.counters["undo_ms"] = undo / n;
}
BENCHMARK(BM_AddChildNameUndo10k)->Unit(benchmark::kMillisecond);

// The yardstick: one relayout of the same map, every text measured before.
void BM_RelayoutAlone10k(benchmark::State& state)
{
    auto editor = editor_for_bench();
    for (auto _ : state)
        editor->lay_out();
}
BENCHMARK(BM_RelayoutAlone10k)->Unit(benchmark::kMillisecond);

// Bytes held per undo step after 100 named children were added deep in the
// tree, against the bytes of one whole copy of the map.
void BM_UndoStepBytes10k(benchmark::State& state)
{
    constexpr int STEPS = 100;
    std::int64_t per_step = 0, copy = 0;
    for (auto _ : state) {
        auto editor = editor_for_bench();
        NodeId deep = deepest(editor->map);
        for (int i = 0; i < STEPS; ++i) {
            editor->select_only(deep);
            (void)editor->update(command(Kind::AddChild));
            (void)editor->update({ MapMessage::RenameText { "A new topic" } });
            (void)editor->update({ MapMessage::CommitRename {} });
        }
        auto with_history = live_bytes.load();
        editor->history = {};
        per_step = (with_history - live_bytes.load()) / STEPS;
        auto before_copy = live_bytes.load();
        {
            mindmap::Map whole = editor->map;
            copy = live_bytes.load() - before_copy;
            benchmark::DoNotOptimize(whole);
        }
    }
    state.counters["bytes_per_step"] = double(per_step);
    state.counters["whole_map_copy_bytes"] = double(copy);
}
BENCHMARK(BM_UndoStepBytes10k)->Unit(benchmark::kMillisecond)->Iterations(1);

// Each iteration pastes the lines under the main topic of a fresh small map, then
// undoes the paste; the counters give the paste's time with its layout, the bytes it
// keeps, and the bytes still held after the undo.
void BM_PasteLines(benchmark::State& state)
{
    text::register_embedded_fonts();
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "Pasted line " + std::to_string(i) + "\n";
    double paste = 0;
    std::int64_t kept = 0, after_undo = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<MapEditor>(mindmap::Map::from_main_topic("Main"), std::nullopt, std::nullopt,
            std::make_shared<mindmap::layout::TextMeasurer>());
        editor->lay_out();
        auto const before = live_bytes.load();
        state.ResumeTiming();
        auto t = Clock::now();
        (void)editor->update({ MapMessage::Paste { text } });
        paste = ms_since(t);
        state.PauseTiming();
        kept = live_bytes.load() - before;
        (void)editor->update(command(Kind::Undo));
        after_undo = live_bytes.load() - before;
        editor.reset();
        state.ResumeTiming();
    }
    state.counters["paste_ms"] = paste;
    state.counters["kept_bytes"] = double(kept);
    state.counters["after_undo_bytes"] = double(after_undo);
}
BENCHMARK(BM_PasteLines)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}

BENCHMARK_MAIN();
