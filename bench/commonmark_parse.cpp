// Markdown parsing throughput: our event parser beside md4c and cmark-gfm on one large
// document made of the CommonMark examples, and our parser on inputs known to be slow.

#include "commonmark/commonmark.hpp"
#include "commonmark/html.hpp"

#include <benchmark/benchmark.h>
#include <cmark-gfm.h>
#include <md4c.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// 4 MiB, that is 4,194,304 bytes. It is a lower bound, since the document is made of whole copies
// of the examples.
constexpr size_t DOCUMENT_BYTES = 4 << 20;

// The CommonMark examples, from $TOVRA_SOURCE_DIR or else the source tree this program was
// built from. Without them the figures would be of some other text, so the program stops.
std::string spec_text()
{
    // The environment variable wins over the path compiled into the program.
    char const* root = std::getenv("TOVRA_SOURCE_DIR");
    std::filesystem::path path = std::filesystem::path(root ? root : TOVRA_SOURCE_DIR) / "third_party/npm/node_modules/commonmark-spec/spec.txt";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // A file that did not open fails the stream, and an empty one is caught by the second test.
    if (!file || text.str().empty()) {
        std::fprintf(stderr, "bench_commonmark_parse: cannot read the CommonMark examples at %s\n", path.string().c_str());
        std::exit(1);
    }
    benchmark::AddCustomContext("input", path.string());
    return text.str();
}

// The Markdown of every example, each followed by a blank line, repeated to a few MB.
std::string const& document()
{
    // Runs once, on the first call. Later calls return the same string, so the benchmarks that use
    // it parse identical bytes.
    static std::string const text = [] {
        std::string spec = spec_text();
        std::string examples;
        static constexpr std::string_view FENCE = "````````````````````````````````";
        std::istringstream lines(spec);
        std::string line;
        bool in_markdown = false;
        size_t count = 0;
        while (std::getline(lines, line)) {
            // An example opens with a fence line ending in "example", its Markdown runs up to a
            // line holding a single dot, and the expected HTML follows. The flag is off after the
            // dot, so the HTML and the closing fence are skipped; the closing fence does not end
            // in "example" and so opens nothing.
            if (!in_markdown && line.starts_with(FENCE) && line.ends_with("example")) {
                in_markdown = true;
                ++count;
            } else if (in_markdown && line == ".") {
                in_markdown = false;
                examples += "\n";
            } else if (in_markdown) {
                examples += line + "\n";
            }
        }
        // With no example found, the text to repeat would be empty and the loop below would never
        // end.
        if (count == 0) {
            std::fprintf(stderr, "bench_commonmark_parse: no examples in the CommonMark text\n");
            std::exit(1);
        }
        std::string out;
        while (out.size() < DOCUMENT_BYTES)
            out += examples;
        benchmark::AddCustomContext("document", std::to_string(count) + " examples repeated to " + std::to_string(out.size()) + " bytes");
        return out;
    }();
    return text;
}

// Counts events with advance(), without taking a copy of each. The parser is used up by one walk,
// so every iteration makes a new one, and its construction is part of the figure.
void BM_TovraEvents(benchmark::State& state)
{
    std::string const& text = document();
    for (auto _ : state) {
        commonmark::Parser parser(text);
        size_t events = 0;
        while (parser.advance())
            ++events;
        benchmark::DoNotOptimize(events);
    }
    // Iterations times input size: ten passes over a 4 MiB text count as 40 MiB, which the library
    // divides by the time to report throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The same walk through next(), which copies each event: what the fast path saves.
void BM_TovraEventsCopied(benchmark::State& state)
{
    std::string const& text = document();
    for (auto _ : state) {
        commonmark::Parser parser(text);
        size_t events = 0;
        while (auto event = parser.next())
            ++events;
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The same walk as BM_TovraEvents with the note options switched on, so the difference between the
// two is the cost of those options on this text.
void BM_TovraEventsNoteOptions(benchmark::State& state)
{
    std::string const& text = document();
    for (auto _ : state) {
        commonmark::Parser parser(text, commonmark::Options::notes());
        size_t events = 0;
        while (parser.advance())
            ++events;
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Parses and builds the HTML string in each iteration, so it pairs with BM_CmarkGfmHtml and not
// with the benchmarks that only count events.
void BM_TovraHtml(benchmark::State& state)
{
    std::string const& text = document();
    for (auto _ : state) {
        std::string html = commonmark::html::render(text);
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Serves both entering and leaving a block. The last argument is the user pointer given to
// md_parse, here the event counter. Returning 0 lets the parse go on; any other value would abort
// it.
int md4c_block(MD_BLOCKTYPE, void*, void* count)
{
    ++*static_cast<size_t*>(count);
    return 0;
}
int md4c_span(MD_SPANTYPE, void*, void* count)
{
    ++*static_cast<size_t*>(count);
    return 0;
}
int md4c_text(MD_TEXTTYPE, MD_CHAR const*, MD_SIZE, void* count)
{
    ++*static_cast<size_t*>(count);
    return 0;
}

// md4c in CommonMark mode, counting its callbacks as we count events.
MD_PARSER md4c_counter()
{
    // The braces zero the fields not set below, which leaves the optional debug callback null.
    MD_PARSER parser {};
    parser.flags = MD_DIALECT_COMMONMARK;
    parser.enter_block = md4c_block;
    parser.leave_block = md4c_block;
    parser.enter_span = md4c_span;
    parser.leave_span = md4c_span;
    parser.text = md4c_text;
    return parser;
}

void BM_Md4c(benchmark::State& state)
{
    std::string const& text = document();
    MD_PARSER parser = md4c_counter();
    for (auto _ : state) {
        size_t events = 0;
        md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &events);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Builds the whole syntax tree instead of a stream of events. Freeing it is inside the loop and
// therefore timed, and without it each iteration would leak a tree.
void BM_CmarkGfm(benchmark::State& state)
{
    std::string const& text = document();
    for (auto _ : state) {
        cmark_node* root = cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(root);
        cmark_node_free(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_CmarkGfmHtml(benchmark::State& state)
{
    std::string const& text = document();
    for (auto _ : state) {
        char* html = cmark_markdown_to_html(text.data(), text.size(), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(html);
        // The caller owns the returned string, which comes from the C allocator, so it is released
        // with free and not delete.
        std::free(html);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Appends whole copies until the size is reached, so the result may run over by less than one
// copy: 65,536 bytes of the 9-byte quote text take 7,282 copies, or 65,538 bytes. The text must
// not be empty, or the loop would not end.
std::string repeat(std::string_view text, size_t bytes)
{
    std::string out;
    while (out.size() < bytes)
        out += text;
    return out;
}

// Each input at the size given by the benchmark's argument; time per byte should stay flat
// as the size grows.
void pathological(benchmark::State& state, std::string (*make)(size_t))
{
    // Made before the loop, so generating the input is not timed. The throughput uses the real
    // length, not the argument, because generators may overshoot.
    std::string text = make(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::string html = commonmark::html::render(text);
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Documents of many small blocks, as notes grow: one block quote, heading, paragraph or
// list item every few bytes. Our events beside md4c's at each size; throughput should
// stay flat from 64 KB to 16 MB.
std::string many_quotes(size_t bytes) { return repeat("> quote\n\n", bytes); }
std::string many_headings(size_t bytes) { return repeat("# heading\n", bytes); }
std::string many_paragraphs(size_t bytes) { return repeat("paragraph\n\n", bytes); }
// A single blank line does not end a list, so all the copies join into one loose list that grows
// with the input.
std::string many_items(size_t bytes) { return repeat("- one\n- two\n\n", bytes); }

// Walks events as BM_TovraEvents does, on the generated text, so it can be set beside
// small_blocks_md4c at the same size.
void small_blocks_tovra(benchmark::State& state, std::string (*make)(size_t))
{
    std::string text = make(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        commonmark::Parser parser(text);
        size_t events = 0;
        while (parser.advance())
            ++events;
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void small_blocks_md4c(benchmark::State& state, std::string (*make)(size_t))
{
    std::string text = make(static_cast<size_t>(state.range(0)));
    MD_PARSER parser = md4c_counter();
    for (auto _ : state) {
        size_t events = 0;
        md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &events);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The depth grows with the size: 65,536 bytes give 32,768 opening brackets, one letter and as many
// closing ones.
std::string nested_brackets(size_t bytes) { return std::string(bytes / 2, '[') + "a" + std::string(bytes / 2, ']'); }
// The first half only opens emphasis and the second half only closes it, so many openers are
// waiting when the first closer arrives.
std::string emphasis_runs(size_t bytes) { return repeat("*a **a ", bytes / 2) + "b" + repeat(" a** a*", bytes / 2); }
// An underscore after a letter and before a space can close emphasis but not open it, so each one
// looks for an opener that does not exist.
std::string emphasis_closers(size_t bytes) { return repeat("a_ ", bytes); }
std::string backtick_runs(size_t bytes)
{
    std::string out;
    // A code span needs a closing run as long as its opening one. Lengths start at 2 and repeat
    // only after 2,000 runs; 64 KiB takes 360 runs, of lengths 2 to 361, so no run finds a
    // partner. That still holds at 1 MiB, the largest size registered below.
    for (size_t i = 1; out.size() < bytes; ++i)
        out += "e" + std::string(i % 2000 + 1, '`');
    return out;
}
// Every line defines the same label, of which the first definition counts, and the last line uses
// it.
std::string link_definitions(size_t bytes) { return repeat("[a]: u\n", bytes) + "[a]\n"; }
// No destination is ever closed by a parenthesis, so each bracket pair looks like a link at first
// and then fails.
std::string unclosed_links(size_t bytes) { return repeat("[a](b", bytes); }
// Each line opens with 100 quote marks, so the containers to match on every line stay 100 deep
// while the number of lines grows.
std::string nested_quotes(size_t bytes) { return repeat(std::string(100, '>') + " a\n", bytes); }

} // namespace

BENCHMARK(BM_TovraEvents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TovraEventsCopied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TovraEventsNoteOptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Md4c)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CmarkGfm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TovraHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CmarkGfmHtml)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pathological, nested_brackets, nested_brackets)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);
BENCHMARK_CAPTURE(pathological, emphasis_runs, emphasis_runs)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);
BENCHMARK_CAPTURE(pathological, emphasis_closers, emphasis_closers)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);
BENCHMARK_CAPTURE(pathological, backtick_runs, backtick_runs)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);
BENCHMARK_CAPTURE(pathological, link_definitions, link_definitions)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);
BENCHMARK_CAPTURE(pathological, unclosed_links, unclosed_links)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);
BENCHMARK_CAPTURE(pathological, nested_quotes, nested_quotes)->Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 20);

// Registers both parsers for one generator, whose name serves as label and as function. The range
// gives five sizes: 64 KiB, 256 KiB, 1 MiB, 4 MiB and 16 MiB. The last line has no semicolon
// because the use supplies it.
#define SMALL_BLOCKS(name)                                                                      \
    BENCHMARK_CAPTURE(small_blocks_tovra, name, name)->RangeMultiplier(4)->Range(1 << 16, 1 << 24); \
    BENCHMARK_CAPTURE(small_blocks_md4c, name, name)->RangeMultiplier(4)->Range(1 << 16, 1 << 24)
SMALL_BLOCKS(many_quotes);
SMALL_BLOCKS(many_headings);
SMALL_BLOCKS(many_paragraphs);
SMALL_BLOCKS(many_items);

// The input is read before the run, so that its name heads the report.
int main(int argc, char** argv)
{
    // Takes the library's own flags out of the arguments; anything left over ends the program with
    // 1 before the examples are read.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    document();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
