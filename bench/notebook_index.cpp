// Indexing a large notebook beside a plain literal search of the same files with
// ripgrep, from a warm cache: the index reads, parses and folds every note, the
// search only scans the bytes, which is the floor the index is measured against.
// The stages of one worker's share of the notes are timed on their own, and beside
// them reading and parsing alone with md4c: what no index built on a Markdown parse
// can go below.

#include "commonmark/commonmark.hpp"
#include "generated_notebook.hpp"
#include "library/index.hpp"
#include "library/tree.hpp"
#include "note/markdown.hpp"
#include "storage/storage.hpp"

#include <benchmark/benchmark.h>
#include <md4c.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// The generated notebook with its cache warmed, and one worker's share of it as read.
struct Notebook : bench::GeneratedNotebook {
    // The notes of one worker when every processor takes a chunk, as read.
    std::vector<std::string> chunk_texts;

    Notebook()
    {
        (void)library::search::load_index(stamps);
        for (std::size_t i = 0; i < chunk_size(); ++i)
            chunk_texts.push_back(*storage::read_file(stamps[i].path));
    }
    std::size_t chunk_size() const
    {
        auto workers = library::search::worker_count(stamps.size(), std::thread::hardware_concurrency());
        return (stamps.size() + workers - 1) / workers;
    }
};

Notebook& notebook()
{
    static Notebook instance;
    return instance;
}

// The bytes a summary holds: the record and what its strings and vectors have allocated
// (their capacities; the allocator's own overhead is not counted).
std::size_t summary_bytes(library::FileSummary const& summary)
{
    auto string_bytes = [](std::string const& text) { return text.capacity() > 15 ? text.capacity() + 1 : 0; };
    return sizeof(summary) + summary.path.native().capacity() + string_bytes(summary.title)
        + string_bytes(summary.title_folded) + string_bytes(summary.unfolded) + string_bytes(summary.text_folded)
        + summary.line_starts.capacity() * sizeof(std::uint32_t) + summary.line_keys.capacity() * sizeof(mindmap::NodeKey)
        + summary.tagged_lines.capacity() * sizeof(std::uint32_t);
}

void BM_IndexNotebook(benchmark::State& state)
{
    auto& book = notebook();
    std::size_t kept = 0;
    for (auto _ : state) {
        auto summaries = library::search::load_index(book.stamps);
        benchmark::DoNotOptimize(summaries.data());
        // The index keeps what it loads; letting it go is no part of the load.
        state.PauseTiming();
        kept = 0;
        for (auto const& summary : summaries)
            kept += summary_bytes(*summary);
        summaries.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
    // What the index keeps of the notebook, against the notebook's own size.
    state.counters["kept_bytes"] = static_cast<double>(kept);
    state.counters["kept_per_text_byte"] = static_cast<double>(kept) / static_cast<double>(book.bytes);
}

void BM_RipgrepLiteral(benchmark::State& state)
{
    auto& book = notebook();
    for (auto _ : state) {
        if (!bench::run_ripgrep(book.folder, "--count-matches", bench::RARE_LITERAL)) {
            state.SkipWithError("rg did not run or did not find the literal");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}

void BM_ChunkLoad(benchmark::State& state)
{
    auto& book = notebook();
    std::vector<library::FileStamp> chunk(book.stamps.begin(), book.stamps.begin() + static_cast<std::ptrdiff_t>(book.chunk_size()));
    for (auto _ : state) {
        auto summaries = library::load_files(chunk);
        benchmark::DoNotOptimize(summaries.data());
        state.PauseTiming();
        summaries.clear();
        state.ResumeTiming();
    }
}

void BM_ChunkRead(benchmark::State& state)
{
    auto& book = notebook();
    for (auto _ : state)
        for (std::size_t i = 0; i < book.chunk_size(); ++i)
            benchmark::DoNotOptimize(storage::read_file(book.stamps[i].path));
}

void BM_ChunkEvents(benchmark::State& state)
{
    auto& book = notebook();
    for (auto _ : state) {
        for (auto const& text : book.chunk_texts) {
            commonmark::Parser parser(text, commonmark::Options::notes());
            while (auto const* event = parser.advance())
                benchmark::DoNotOptimize(event);
        }
    }
}

void BM_ChunkTexts(benchmark::State& state)
{
    auto& book = notebook();
    for (auto _ : state)
        for (auto const& text : book.chunk_texts)
            benchmark::DoNotOptimize(note::markdown::parse_texts(text));
}

void BM_ChunkFold(benchmark::State& state)
{
    auto& book = notebook();
    for (auto _ : state)
        for (auto const& text : book.chunk_texts)
            benchmark::DoNotOptimize(library::fold_for_search(text));
}

int ignore_block(MD_BLOCKTYPE, void*, void*) { return 0; }
int ignore_span(MD_SPANTYPE, void*, void*) { return 0; }
int ignore_text(MD_TEXTTYPE, MD_CHAR const*, MD_SIZE, void*) { return 0; }

MD_PARSER const MD4C_PARSER { 0, MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_WIKILINKS, ignore_block,
    ignore_block, ignore_span, ignore_span, ignore_text, nullptr, nullptr };

int md4c_parse(std::string_view text)
{
    return md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &MD4C_PARSER, nullptr);
}

void BM_ChunkMd4cEvents(benchmark::State& state)
{
    auto& book = notebook();
    for (auto _ : state)
        for (auto const& text : book.chunk_texts)
            benchmark::DoNotOptimize(md4c_parse(text));
}

// The whole notebook read and parsed by md4c, in the index's chunks on as many
// threads, keeping nothing: below this no index that parses every note can go.
void BM_ReadAndMd4cParse(benchmark::State& state)
{
    auto& book = notebook();
    std::size_t const chunk = book.chunk_size();
    for (auto _ : state) {
        std::vector<std::jthread> threads;
        for (std::size_t begin = 0; begin < book.stamps.size(); begin += chunk) {
            threads.emplace_back([&book, begin, end = std::min(book.stamps.size(), begin + chunk)] {
                for (std::size_t i = begin; i < end; ++i)
                    if (auto bytes = storage::read_file(book.stamps[i].path))
                        benchmark::DoNotOptimize(md4c_parse(*bytes));
            });
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.bytes));
}

}

BENCHMARK(BM_IndexNotebook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RipgrepLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndMd4cParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChunkLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkFold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkMd4cEvents)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
