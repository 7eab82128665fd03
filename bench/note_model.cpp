// The note model against the bare event parser on one 1 MB note: reading the note
// into blocks and writing it back should cost at most three times the parse alone.

#include "commonmark/commonmark.hpp"
#include "note/markdown.hpp"
#include "note/parse.hpp"
#include "note_text.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using bench::note_text;

void EventParse(benchmark::State& state)
{
    auto const& text = note_text();
    for (auto _ : state) {
        commonmark::Parser parser(text, note::parse::options());
        std::size_t events = 0;
        while (parser.advance())
            ++events;
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ModelParse(benchmark::State& state)
{
    auto const& text = note_text();
    for (auto _ : state) {
        auto model = note::markdown::parse(text);
        benchmark::DoNotOptimize(model.blocks.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void ModelWrite(benchmark::State& state)
{
    auto const& text = note_text();
    auto const model = note::markdown::parse(text);
    for (auto _ : state) {
        auto written = note::markdown::write(model);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// What a save of an unedited note costs: the goal is at most 3x EventParse.
void ModelParseAndWrite(benchmark::State& state)
{
    auto const& text = note_text();
    for (auto _ : state) {
        auto written = note::markdown::write(note::markdown::parse(text));
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Every block edited: every block's Markdown is generated and read back.
void ModelWriteEdited(benchmark::State& state)
{
    auto const& text = note_text();
    auto model = note::markdown::parse(text);
    for (auto& block : model.blocks)
        block->forget_reading();
    model.source.reset();
    for (auto _ : state) {
        auto written = note::markdown::write(model);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}

BENCHMARK(EventParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelParseAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(ModelWriteEdited)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
