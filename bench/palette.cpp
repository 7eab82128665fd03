// One keystroke in the command palette over 10,000 documents and the commands: the
// query typed so far is filtered and every entry ranked again (`filter`). The goal is under 5 ms a
// keystroke. Beside it, in the same run: a bare substring search of the same query
// over the same keys, the least any filter walking every entry does. The same query
// typed letter by letter from an empty field. Also the chooser's build from the library,
// and its entries brought up to a notebook read again, as the refresh after a read does.

#include "app/command_palette/model/command_rows.hpp"
#include "app/command_palette/model/entries.hpp"
#include "keymap/keymap.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

using library::TreeEntry;

constexpr int AREAS = 50;
constexpr int TOPICS = 10;
constexpr int FILES_PER_TOPIC = 20;

// The query as typed, one character more per keystroke.
constexpr std::string_view TYPED = "topic 4 note 12";

app::indexes::SharedNotebook generated_notebook()
{
    library::Path root = "/bench/Notes";
    std::vector<TreeEntry> tree;
    for (int area = 0; area < AREAS; ++area) {
        auto area_path = root / ("Area " + std::to_string(area));
        std::vector<TreeEntry> topics;
        for (int topic = 0; topic < TOPICS; ++topic) {
            auto topic_path = area_path / ("Topic " + std::to_string(topic));
            std::vector<TreeEntry> files;
            for (int f = 0; f < FILES_PER_TOPIC; ++f) {
                auto name = "Topic " + std::to_string(topic) + " Note " + std::to_string(f) + " of Area " + std::to_string(area);
                auto kind = f % 4 == 0 ? library::DocumentKind::Map : library::DocumentKind::Note;
                auto path = topic_path / (name + (kind == library::DocumentKind::Map ? ".tovra" : ".md"));
                files.push_back(TreeEntry { TreeEntry::File { path, name, name, {}, kind } });
            }
            topics.push_back(TreeEntry { TreeEntry::Folder { topic_path, topic_path.filename().string(), std::move(files), FILES_PER_TOPIC } });
        }
        tree.push_back(TreeEntry { TreeEntry::Folder { area_path, area_path.filename().string(), std::move(topics), TOPICS * FILES_PER_TOPIC } });
    }
    return std::make_shared<library::NotebookIndex const>(library::NotebookIndex { root, std::move(tree) });
}

struct Fixture {
    app::indexes::LibraryModel library;
    settings::Settings settings;
    app::command_palette::CommandPalette palette;

    Fixture()
    {
        library.notebooks = { generated_notebook() };
        std::vector<app::command_palette::PaletteEntry> entries;
        app::command_palette::CommandState state;
        state.context = app::command_palette::PaletteContext::Map;
        app::command_palette::command_items(state, *keymap::current(), entries);
        auto documents = app::command_palette::from_library(&library, {}, settings, app::command_palette::PaletteMode::of(app::command_palette::PaletteMode::Tag::Commands));
        for (auto& entry : documents.entries)
            entries.push_back(std::move(entry));
        palette = app::command_palette::make_palette(app::command_palette::PaletteMode::of(app::command_palette::PaletteMode::Tag::Commands), std::move(entries));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void set_counters(benchmark::State& bench, std::size_t entries)
{
    bench.counters["entries"] = static_cast<double>(entries);
    bench.counters["query chars"] = static_cast<double>(bench.range(0));
}

void BM_PaletteKeystroke(benchmark::State& bench)
{
    auto& f = fixture();
    auto const query = std::string(TYPED.substr(0, static_cast<std::size_t>(bench.range(0))));
    for (auto _ : bench) {
        // Every entry is ranked, as for a query that does not extend the last one.
        f.palette.narrowing.reset();
        app::command_palette::filter(f.palette, query);
        benchmark::DoNotOptimize(f.palette.rows.data());
    }
    set_counters(bench, f.palette.entries.size());
    bench.counters["rows"] = static_cast<double>(f.palette.rows.size());
}
BENCHMARK(BM_PaletteKeystroke)->DenseRange(1, static_cast<int>(TYPED.size()), 2)->Unit(benchmark::kMillisecond);

// The query typed letter by letter from an empty field, as a person types it: each
// keystroke is one filtering, most of them adding a letter to the last query.
void BM_PaletteTyping(benchmark::State& bench)
{
    auto& f = fixture();
    for (auto _ : bench) {
        for (std::size_t n = 0; n <= TYPED.size(); ++n)
            app::command_palette::filter(f.palette, std::string(TYPED.substr(0, n)));
        benchmark::DoNotOptimize(f.palette.rows.data());
    }
    bench.counters["entries"] = static_cast<double>(f.palette.entries.size());
    bench.counters["a keystroke"] = benchmark::Counter(static_cast<double>(TYPED.size() + 1),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaletteTyping)->Unit(benchmark::kMillisecond);

// The yardstick: each key searched for the query as a plain substring, no ranking.
void BM_SubstringYardstick(benchmark::State& bench)
{
    auto& f = fixture();
    auto const query = std::string(TYPED.substr(0, static_cast<std::size_t>(bench.range(0))));
    std::vector<std::size_t> rows;
    for (auto _ : bench) {
        rows.clear();
        for (std::size_t i = 0; i < f.palette.entries.size(); ++i)
            if (std::strstr(f.palette.entries[i].key.c_str(), query.c_str()))
                rows.push_back(i);
        benchmark::DoNotOptimize(rows.data());
    }
    set_counters(bench, f.palette.entries.size());
}
BENCHMARK(BM_SubstringYardstick)->DenseRange(1, static_cast<int>(TYPED.size()), 2)->Unit(benchmark::kMillisecond);

// A start pane's chooser built afresh from the library, as its refresh does.
void BM_ChooserFromLibrary(benchmark::State& bench)
{
    auto& f = fixture();
    for (auto _ : bench) {
        auto chooser = app::command_palette::from_library(&f.library, {}, f.settings, app::command_palette::PaletteMode::of(app::command_palette::PaletteMode::Tag::Chooser));
        benchmark::DoNotOptimize(&chooser.entries);
    }
}
BENCHMARK(BM_ChooserFromLibrary)->Unit(benchmark::kMillisecond);

// The chooser's entries brought up to the notebook read again with one file renamed, as
// the refresh after the read does: only that file's entry is made again.
void BM_ChooserAfterReread(benchmark::State& bench)
{
    auto& f = fixture();
    app::command_palette::LibraryEntries kept;
    app::command_palette::update_library_entries(kept, &f.library, {}, f.settings);
    auto renamed = *f.library.notebooks.front();
    auto& first = std::get<TreeEntry::Folder>(std::get<TreeEntry::Folder>(renamed.tree.front().value).children.front().value);
    auto& file = std::get<TreeEntry::File>(first.children.front().value);
    app::indexes::LibraryModel reread[2] = { f.library, f.library };
    file.name += " renamed";
    reread[1].notebooks = { std::make_shared<library::NotebookIndex const>(std::move(renamed)) };
    std::size_t n = 0;
    for (auto _ : bench) {
        app::command_palette::update_library_entries(kept, &reread[n++ % 2], {}, f.settings);
        benchmark::DoNotOptimize(&kept.entries);
    }
    bench.counters["entries"] = static_cast<double>(kept.entries.size());
}
BENCHMARK(BM_ChooserAfterReread)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
