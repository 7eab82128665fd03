// The autosave of unsaved work with a large note open: a 1 MB and a 50 MB note, a few
// characters typed into the middle. What the main thread does when the autosave tick
// stores (collecting every unsaved document for the writer) is what holds a frame
// back; the goal is under 33 ms, two frames at 60 Hz, whatever the note's size. The
// writer's job (the file's JSON text and its write through a temporary file) runs on
// the blocking pool and is measured beside it, and so are the pieces of both: the
// note's current text written from its model, and a copy of the file text it started
// from, the yardstick of a plain copy of that many bytes, and the file's JSON text.

#include "app/state/app.hpp"
#include "app/unsaved/model/unsaved.hpp"
#include "app/unsaved/store.hpp"
#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "note_text.hpp"
#include "task_probe.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The 1 MB working note repeated to `megabytes`.
std::string note_of(std::size_t megabytes)
{
    std::string text;
    text.reserve(megabytes * bench::NOTE_BYTES + 4096);
    while (text.size() < megabytes * bench::NOTE_BYTES)
        text += bench::note_text();
    return text;
}

struct Fixture {
    fs::path folder;
    app::App app;
    app::PaneAddress pane;

    explicit Fixture(std::size_t megabytes)
    {
        folder = fs::temp_directory_path() / ("tovra-bench-unsaved-" + std::to_string(::getpid()) + "-" + std::to_string(megabytes));
        fs::create_directories(folder);
        app.unsaved_file = folder / app::unsaved::FILE_NAME;
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        pane = address;
        auto doc = note::doc::Doc::create({ folder / "Large.md", note_of(megabytes), std::nullopt });
        note::doc::DocView view;
        // A few characters typed into the middle, each an edit of its own.
        std::size_t block = doc.model.blocks.size() / 2;
        while (!doc.model.blocks[block]->kind.is(note::doc::BlockKind::Tag::Paragraph))
            ++block;
        doc.set_selection(view, note::doc::DocSelection::at({ block, 0 }));
        for (char c : std::string_view("typed")) {
            auto before = doc.begin_edit(view);
            auto const at = view.selection.caret;
            view.selection = note::doc::DocSelection::at(doc.model.insert_text(at.block, at.offset, std::string(1, c), doc.current_style(view)));
            doc.finish_edit(std::move(before), note::doc::Coalesce::No, {});
        }
        app.pane(pane)->note = std::move(doc);
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    note::doc::Doc const& note() { return *app.pane(pane)->note; }
};

Fixture& fixture(std::size_t megabytes)
{
    // Made once per size and kept: reading 50 MB into the model is not what is measured.
    static std::map<std::size_t, std::unique_ptr<Fixture>> made;
    auto& slot = made[megabytes];
    if (!slot)
        slot = std::make_unique<Fixture>(megabytes);
    return *slot;
}

void set_bytes(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["note_mb"] = static_cast<double>(bytes) / (1 << 20);
}

// The store as the autosave tick starts it: everything but the writer's job.
void StoreOnMainThread(benchmark::State& state)
{
    auto& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto task = app::unsaved::store(f.app);
        benchmark::DoNotOptimize(task);
    }
    set_bytes(state, f.note().saved_text.view().size());
}

// The writer's job of one store: the JSON text and the file written.
void StoreJob(benchmark::State& state)
{
    auto& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        test::TaskProbe probe(app::unsaved::store(f.app));
        auto jobs = probe.all<kit::core::task::Blocking>();
        state.ResumeTiming();
        for (auto const* job : jobs)
            benchmark::DoNotOptimize(job->job());
    }
    set_bytes(state, f.note().saved_text.view().size());
}

// The note's current text, written from its model.
void CurrentText(benchmark::State& state)
{
    auto& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(note::markdown::write(f.note().model));
    set_bytes(state, f.note().saved_text.view().size());
}

// The file's JSON text of the collected backup.
void FileText(benchmark::State& state)
{
    auto& f = fixture(static_cast<std::size_t>(state.range(0)));
    auto const backup = app::unsaved::collect_backup(f.app);
    for (auto _ : state)
        benchmark::DoNotOptimize(app::unsaved::write_text(backup));
    set_bytes(state, f.note().saved_text.view().size());
}

// The yardstick: a copy of the text the edits started from.
void CopyOfBase(benchmark::State& state)
{
    auto& f = fixture(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::string(*f.note().saved_text));
    set_bytes(state, f.note().saved_text.view().size());
}

}

BENCHMARK(StoreOnMainThread)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreJob)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(CurrentText)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(FileText)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyOfBase)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
