// Work done on every key press and every keystroke typed into a palette or picker.
#include "fuzzy/fuzzy.hpp"
#include "keymap/keymap.hpp"
#include "keymap/keys.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Setup stays outside the loop, so only the lookup is timed; `pending` is one object shared by
// every iteration.
void resolve_key_press(benchmark::State& state)
{
    auto keymap = keymap::build({});
    keymap::keys::PendingKeys pending;
    // The dereference requires that the chord's name parses.
    std::vector<keymap::Chord> chords = { *keymap::parse_chord("backspace") };
    auto set = keymap::ContextSet::of({ keymap::Context::Board });
    for (auto _ : state) {
        auto result = keymap::keys::resolve_pending(pending, keymap, chords, set, {});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(resolve_key_press);

void build_keymap(benchmark::State& state)
{
    // The keymap is a temporary destroyed within the iteration, so the time covers freeing it as
    // well as building it.
    for (auto _ : state)
        benchmark::DoNotOptimize(keymap::build({}));
}
BENCHMARK(build_keymap);

// A notebook's worth of lower-cased file titles, scored against a short query.
void fuzzy_filter(benchmark::State& state)
{
    std::vector<std::string> labels;
    for (int i = 0; i < state.range(0); ++i)
        labels.push_back("notes/projects " + std::to_string(i) + "/meeting minutes from the weekly review.md");
    auto query = fuzzy::query_chars("mtwr");
    // Label bytes in one pass: 57 fixed characters plus the digits of `i`, so 608,890 for 10,000
    // labels.
    std::size_t bytes = 0;
    for (auto const& label : labels)
        bytes += label.size();
    for (auto _ : state) {
        // Summing the scores makes each call's result count, so the compiler cannot drop the
        // scoring.
        std::int64_t total = 0;
        for (auto const& label : labels)
            total += fuzzy::fuzzy_score(query, label).score;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(fuzzy_filter)->Arg(10'000);

}

BENCHMARK_MAIN();
