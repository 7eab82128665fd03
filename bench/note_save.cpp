// Saving a note that is one huge paragraph: 4, 10 and 20 MB of words on one line, read
// as a note is opened, "WWWW" typed into it in 1, 2 (its two ends) and 16 places spread
// over it, then written back as Markdown as a save or the autosave writes it. The
// yardstick, in the same run: a copy of the note's bytes written to a file with
// write(2). Goals: the paragraph edited at both ends written in under 2x the time of the
// same note edited once, and within 1.5x the yardstick per 10 MB.
//
// Ctrl+S in a pane showing the 20 MB paragraph typed into at both ends: what the main
// thread does for the save command (`SaveOnMainThread`), the save's job on the blocking
// pool (the text written and the file), and the main thread's update for the save's
// answer (`SaveAnswerOnMainThread`). The same note leaving its pane unsaved, as a close
// keeps it: the main thread's part (`LeavePaneOnMainThread`) and the job that finds
// whether it still differs from its file (`LeavePaneJob`). Goal: the main thread's share
// under 33 ms.

#include "app/state/app.hpp"
#include "app/document/open.hpp"
#include "app/command/handlers.hpp"
#include "app/base/msg/note_reread.hpp"
#include "app/base/msg/note_reverted.hpp"
#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "note_text.hpp"
#include "task_probe.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The note read, with "WWWW" typed at the start of its paragraph and, for more places,
// at its end and at even steps between.
note::doc::DocModel edited(int megabytes, int places)
{
    auto model = note::markdown::parse(bench::words(megabytes, false));
    std::size_t const size = model.blocks[0]->text.size();
    for (int k = places - 1; k >= 0; --k) {
        std::size_t at = places == 1 ? 0 : size * static_cast<std::size_t>(k) / static_cast<std::size_t>(places - 1);
        // On a word's edge, as a person clicks.
        while (at > 0 && at < size && model.blocks[0]->text[at - 1] != ' ')
            --at;
        model.insert_text(0, at, "WWWW", {});
    }
    return model;
}

void BM_WriteEdited(benchmark::State& state)
{
    int const megabytes = static_cast<int>(state.range(0));
    auto const model = edited(megabytes, static_cast<int>(state.range(1)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = note::markdown::write(model);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteEdited)
    ->ArgsProduct({ { 1, 4, 10, 20 }, { 1, 2, 16 } })
    ->ArgNames({ "mb", "places" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The yardstick: the same bytes copied and written to a file.
void BM_CopyAndWrite(benchmark::State& state)
{
    std::string const& text = bench::words(static_cast<int>(state.range(0)), false);
    auto const path = std::filesystem::temp_directory_path() / ("tovra-bench-save-" + std::to_string(::getpid()));
    for (auto _ : state) {
        std::string copy = text;
        int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::size_t done = 0;
        while (fd >= 0 && done < copy.size()) {
            auto const n = ::write(fd, copy.data() + done, copy.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (fd >= 0)
            ::close(fd);
        benchmark::DoNotOptimize(done);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyAndWrite)->ArgName("mb")->Arg(4)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// A window whose pane shows the one-line note read from its file, typed into at
// both ends, as the pane types.
// "WWWW" typed at the top of the note's one paragraph and at its end, each as its own edit.
void type_at_both_ends(note::doc::Doc& doc, note::doc::DocView& view)
{
    for (bool end : { false, true }) {
        auto before = doc.begin_edit(view);
        doc.set_selection(view, note::doc::DocSelection::at({ 0, end ? doc.model.blocks[0]->text.size() : 0 }));
        (void)doc.type_over_selection(view, "WWWW", {});
        (void)doc.finish_edit(before);
    }
}

struct SavePane {
    std::filesystem::path folder;
    app::App app;
    app::PaneAddress pane;

    explicit SavePane(int megabytes)
    {
        folder = std::filesystem::temp_directory_path() / ("tovra-bench-save-pane-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        pane = address;
        auto const path = folder / "Long.md";
        std::string const& text = bench::words(megabytes, false);
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        app.pane(pane)->note = note::doc::Doc::create({ path, text, std::nullopt });
        type_at_both_ends(note(), view());
    }
    ~SavePane()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    note::doc::Doc& note() { return *app.pane(pane)->note; }
    note::doc::DocView& view() { return app.pane(pane)->note.view(); }
    app::Task save()
    {
        note().saving = false;
        return app::command::save(app, pane, app::command::SaveMode::Save);
    }
};

void BM_SaveOnMainThread(benchmark::State& state)
{
    SavePane pane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto task = pane.save();
        benchmark::DoNotOptimize(task);
    }
}
BENCHMARK(BM_SaveOnMainThread)->ArgName("mb")->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_SaveJob(benchmark::State& state)
{
    SavePane pane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        test::TaskProbe probe(pane.save());
        auto jobs = probe.all<kit::core::task::Blocking>();
        state.ResumeTiming();
        for (auto const* job : jobs)
            benchmark::DoNotOptimize(job->job());
    }
}
BENCHMARK(BM_SaveJob)->ArgName("mb")->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAnswerOnMainThread(benchmark::State& state)
{
    SavePane pane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        test::TaskProbe probe(pane.save());
        auto answers = probe.messages();
        state.ResumeTiming();
        for (auto& answer : answers)
            benchmark::DoNotOptimize(pane.app.update(std::move(answer)));
    }
}
BENCHMARK(BM_SaveAnswerOnMainThread)->ArgName("mb")->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

// The pane's note is kept as its pane closes, and is put back for the next round.
struct LeavingPane : SavePane {
    using SavePane::SavePane;
    app::Task leave()
    {
        app::document::reset_pane(app, pane);
        return app::Task::batch(std::exchange(app.side_tasks, {}));
    }
    void put_back()
    {
        app.pane(pane)->note = std::move(app.saving.kept_notes.back());
        app.saving.kept_notes.clear();
    }
};

void BM_LeavePaneOnMainThread(benchmark::State& state)
{
    LeavingPane pane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto task = pane.leave();
        benchmark::DoNotOptimize(task);
        state.PauseTiming();
        pane.put_back();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LeavePaneOnMainThread)->ArgName("mb")->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_LeavePaneJob(benchmark::State& state)
{
    LeavingPane pane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        test::TaskProbe probe(pane.leave());
        auto jobs = probe.all<kit::core::task::Blocking>();
        state.ResumeTiming();
        for (auto const* job : jobs)
            benchmark::DoNotOptimize(job->job());
        state.PauseTiming();
        pane.put_back();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LeavePaneJob)->ArgName("mb")->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// The roads on which a note's content is replaced by a text made elsewhere: the note is
// read again after its file changed on disk (`Reload`), a second pane shows the file
// the first pane saved (`OtherPane`), a revert takes the file's text back (`Revert`),
// and a save finds its file changed and merges that change, while keys were typed
// during the save (`Merge`). The note is the 20 MB paragraph, a short paragraph after
// it that the disk's change touches. The time is the main thread's alone, every update
// the road's messages take there; the jobs on the pool run outside it and are counted
// as `job_ms`. Goal: under 33 ms.
enum class Road : std::uint8_t { Reload, OtherPane, Revert, Merge };

struct ReplacingPane : SavePane {
    app::PaneAddress other;
    std::string file;

    explicit ReplacingPane(int megabytes)
        : SavePane(megabytes)
    {
        file = bench::words(megabytes, false) + "\nEnd\n";
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        other = address;
    }
    std::filesystem::path path() const { return folder / "Long.md"; }
    void write(std::string const& text) const
    {
        if (FILE* out = std::fopen(path().c_str(), "wb")) {
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
    }
    // The note as read, typed into at both ends unless `unedited`.
    void reset(bool unedited)
    {
        write(file);
        app.pane(pane)->note = note::doc::Doc::create({ path(), file, std::nullopt });
        if (!unedited)
            type_at_both_ends(note(), view());
        app.pane(other)->note.reset();
    }
};

// Runs the messages through the application: its updates on the clock, the jobs they
// start off it, until no answer is left.
void run_road(app::App& app, std::vector<app::Message> messages, double& main, double& jobs)
{
    using Clock = std::chrono::steady_clock;
    for (int round = 0; round < 4 && !messages.empty(); ++round) {
        std::vector<app::Message> next;
        for (auto& message : messages) {
            auto const start = Clock::now();
            auto task = app.update(std::move(message));
            main += std::chrono::duration<double>(Clock::now() - start).count();
            auto const job = Clock::now();
            auto answers = test::TaskProbe(std::move(task)).messages();
            jobs += std::chrono::duration<double>(Clock::now() - job).count();
            std::move(answers.begin(), answers.end(), std::back_inserter(next));
        }
        messages = std::move(next);
    }
}

void BM_ReplaceOnMainThread(benchmark::State& state)
{
    auto const road = static_cast<Road>(state.range(1));
    ReplacingPane pane(static_cast<int>(state.range(0)));
    std::string changed = pane.file;
    changed.replace(changed.size() - 4, 4, "End, from disk\n");
    double jobs = 0;
    for (auto _ : state) {
        pane.reset(road == Road::Reload);
        std::vector<app::Message> messages;
        double main = 0;
        switch (road) {
        case Road::Reload:
            messages.push_back(app::msg::NoteReread { pane.pane, app::LoadedNote { pane.path(), changed, std::nullopt } });
            break;
        case Road::Revert:
            messages.push_back(app::msg::NoteReverted { pane.pane, app::LoadedNote { pane.path(), changed, std::nullopt } });
            break;
        case Road::OtherPane:
        case Road::Merge: {
            if (road == Road::OtherPane)
                pane.app.pane(pane.other)->note = note::doc::Doc::create({ pane.path(), pane.file, std::nullopt });
            auto const start = std::chrono::steady_clock::now();
            auto save = pane.save();
            main += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (road == Road::Merge) {
                pane.write(changed);
                auto before = pane.note().begin_edit(pane.view());
                pane.note().set_selection(pane.view(), note::doc::DocSelection::at({ 0, 0 }));
                (void)pane.note().type_over_selection(pane.view(), "K", {});
                (void)pane.note().finish_edit(before);
            }
            auto const job = std::chrono::steady_clock::now();
            messages = test::TaskProbe(std::move(save)).messages();
            jobs += std::chrono::duration<double>(std::chrono::steady_clock::now() - job).count();
            break;
        }
        }
        run_road(pane.app, std::move(messages), main, jobs);
        state.SetIterationTime(main);
    }
    state.counters["job_ms"] = benchmark::Counter(jobs * 1000 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ReplaceOnMainThread)
    ->ArgsProduct({ { 20 }, { 0, 1, 2, 3 } })
    ->ArgNames({ "mb", "road" })
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}

BENCHMARK_MAIN();
