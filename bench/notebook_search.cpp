// Searching the generated notebook through the index, its text already in memory,
// beside ripgrep searching the same tree on disk for the same literal and listing
// the files that hold it: a rare literal (one note) and a common word (most notes).

#include "generated_notebook.hpp"
#include "library/index.hpp"
#include "library/search.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr char const* COMMON_WORD = "kitchen";

// The generated notebook as the index holds it.
struct IndexedNotebook : bench::GeneratedNotebook {
    library::search::SearchSnapshot snapshot;

    IndexedNotebook()
        : snapshot(std::make_shared<std::vector<library::SharedSummary> const>(library::search::load_index(stamps)))
    {
    }
};

IndexedNotebook& notebook()
{
    static IndexedNotebook instance;
    return instance;
}

void BM_Search(benchmark::State& state, char const* literal)
{
    auto& book = notebook();
    for (auto _ : state) {
        auto hits = library::search::run(book.snapshot, literal);
        if (hits.empty()) {
            state.SkipWithError("the search found nothing");
            break;
        }
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}

void BM_Ripgrep(benchmark::State& state, char const* literal)
{
    auto& book = notebook();
    for (auto _ : state) {
        if (!bench::run_ripgrep(book.folder, "--files-with-matches", literal)) {
            state.SkipWithError("rg did not run or did not find the literal");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}

}

BENCHMARK_CAPTURE(BM_Search, rare, bench::RARE_LITERAL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Ripgrep, rare, bench::RARE_LITERAL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Search, common, COMMON_WORD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Ripgrep, common, COMMON_WORD)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
