// Keys typed into an open note while notebooks of 10,000 notes are read, in a real
// window: a thread of its own posts a key press to the window every 100 ms, as the
// window system would send it, whatever the main thread is doing (the window's own
// event handling takes it, which first lets earlier input's work catch up), and each is
// timed from the moment it was posted to the first frame drawn after the note holds it. The window idles on the note for a second, where its keys
// are the yardstick (nothing being read); then the notebooks are added and read, and
// the keys go on until every one of them is read, scanned and summarised. Goal: every
// key under 33 ms. Run it under a display with the number of notebooks:
// `xvfb-run -a build/bench/bench_keys_while_reading 3` (1 unless given).

#include "app/state/app.hpp"
#include "app/base/msg/noop.hpp"
#include "app/base/msg/notebook_indexes_due.hpp"
#include "generated_notebook.hpp"
#include "kit/application.hpp"
#include "platform/dialog.hpp"
#include "settings/settings.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Keys {
    struct Sent {
        Clock::time_point at;
        // Sent while the notebooks were read, else before (the yardstick's) or after.
        bool reading;
        bool yardstick;
    };
    std::mutex mutex;
    // Keys sent and not yet shown, oldest first (with the mutex).
    std::vector<Sent> waiting;
    std::atomic<QWindow*> window { nullptr };
    std::atomic<bool> stop { false };
    // Whether the keys sent now count for the yardstick or while reading.
    std::atomic<bool> yardstick { false };
    std::atomic<bool> reading_now { false };
    std::size_t sent { 0 };
    std::size_t shown { 0 };
    std::vector<double> idle_ms;
    std::vector<double> reading_ms;
    // Where a key's wait goes: the longest updates while reading (wall clock, then the
    // main thread's own processor time: the rest is time the thread waited for one),
    // with their messages' kinds.
    struct Update {
        double ms;
        double cpu_ms;
        std::string_view kind;
        auto operator<=>(Update const&) const = default;
    };
    std::vector<Update> updates;
    std::optional<Clock::time_point> reading_started;
    std::optional<Clock::time_point> reading_ended;

    bool reading() const { return reading_started && !reading_ended; }
};

// The calling thread's processor time.
double thread_cpu_ms()
{
    timespec at {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
    return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
}

std::size_t typed_in_note(app::App const& app)
{
    std::size_t count = 0;
    app.for_each_pane([&](app::PaneAddress, app::Pane const& pane) {
        if (pane.note) {
            auto const text = pane.note->current_text();
            count = std::size_t(std::count(text.begin(), text.end(), 'W'));
        }
    });
    return count;
}

bool read_whole(app::App const& app, std::size_t notebooks)
{
    auto const notes = notebooks * std::size_t(bench::NOTE_COUNT);
    return app.library && app.library->notebooks.size() == notebooks && app.reads.loading.empty() && app.todo_index.scanning.empty()
        && app.todo_index.files.size() >= notes && app.file_summaries.size() >= notes;
}

// Posts a key to the window every 100 ms until told to stop (posting is safe from any
// thread).
void type(Keys& keys)
{
    auto next = Clock::now();
    while (!keys.stop) {
        next += std::chrono::milliseconds(100);
        std::this_thread::sleep_until(next);
        QWindow* window = keys.window;
        if (!window || keys.stop)
            continue;
        std::lock_guard lock(keys.mutex);
        keys.waiting.push_back({ Clock::now(), keys.reading_now, keys.yardstick });
        ++keys.sent;
        QGuiApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_W, Qt::ShiftModifier, QStringLiteral("W")));
        QGuiApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_W, Qt::ShiftModifier, QStringLiteral("W")));
    }
}

// The message's kind; of the indexes' steps, which step.
std::string_view update_name(app::Message const& message)
{
    using Step = app::msg::NotebookIndexesDue::Step;
    if (auto const* due = message.get_if<app::msg::NotebookIndexesDue>()) {
        switch (due->step) {
        case Step::TodoIndex: return "NotebookIndexesDue TodoIndex";
        case Step::TodoIndexFiles: return "NotebookIndexesDue TodoIndexFiles";
        case Step::Summaries: return "NotebookIndexesDue Summaries";
        case Step::SummaryFiles: return "NotebookIndexesDue SummaryFiles";
        }
    }
    return app::kind_name(message.kind());
}

struct Figures {
    double median { 0 };
    double longest { 0 };
};

Figures figures(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

}

int main(int argc, char** argv)
{
    std::size_t const count = argc > 1 ? std::size_t(std::max(1, std::atoi(argv[1]))) : 1;
    auto home = std::filesystem::temp_directory_path() / ("tovra-bench-keys-" + std::to_string(::getpid()));
    std::vector<std::unique_ptr<bench::GeneratedNotebook>> notebooks;
    for (std::size_t i = 0; i < count; ++i)
        notebooks.push_back(std::make_unique<bench::GeneratedNotebook>(home / ("Book " + std::to_string(i + 1))));
    for (auto& notebook : notebooks)
        notebook->removed = true;
    std::filesystem::create_directories(home / "config");
    std::ofstream(home / "config" / "config.toml") << "onboarded = true\nlast_version = \"1.2.2\"\nreminders_off = true\n";
    auto const note = home / "Typing.md";
    std::ofstream(note) << "# Typing\n\nWords typed here ";

    auto keys = std::make_shared<Keys>();
    auto const widgets = platform::dialog::start_application();
    std::thread typist([keys] { type(*keys); });
    auto const started = Clock::now();
    kit::Application<app::App, app::Message> application;
    application.boot = [&] {
        return app::App::boot(app::BootInput { home / "config", home / "unsaved.json", note.string() });
    };
    application.update = [keys, count, &notebooks, started](app::App& app, app::Message message) {
        auto const kind = update_name(message);
        auto const before = Clock::now();
        auto const cpu_before = thread_cpu_ms();
        auto task = app.update(std::move(message));
        auto now = Clock::now();
        if (keys->reading())
            keys->updates.push_back({ std::chrono::duration<double, std::milli>(now - before).count(), thread_cpu_ms() - cpu_before, kind });
        // The first half second is the window's own start.
        keys->yardstick = !keys->reading_started && now - started > std::chrono::milliseconds(500);
        if (!keys->reading_started && now - started > std::chrono::milliseconds(1500)) {
            keys->reading_started = now;
            keys->reading_now = true;
            keys->yardstick = false;
            for (std::size_t i = 0; i < count; ++i)
                app.settings.notebooks.push_back(settings::Notebook { "Book " + std::to_string(i + 1), notebooks[i]->folder });
            return app::Task::batch(std::move(task), app.load_notebooks());
        }
        if (keys->reading() && read_whole(app, count)) {
            keys->reading_ended = now;
            keys->reading_now = false;
            keys->stop = true;
            // Time for the keys still waiting to show.
            return app::Task::batch(std::move(task), app::Task(kit::core::sleep(std::chrono::seconds(3))).chain(app::Task(kit::core::exit())));
        }
        return task;
    };
    application.view = [keys](app::App const& app, kit::core::WindowId id) {
        auto view = app.view(id);
        if (!keys->window)
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->isExposed())
                    keys->window = window;
        // The frame this view is drawn for shows every key the note holds.
        auto const now = Clock::now();
        auto const held = typed_in_note(app);
        std::lock_guard lock(keys->mutex);
        while (keys->shown < held && !keys->waiting.empty()) {
            auto const sent = keys->waiting.front();
            double const ms = std::chrono::duration<double, std::milli>(now - sent.at).count();
            keys->waiting.erase(keys->waiting.begin());
            ++keys->shown;
            if (sent.reading)
                keys->reading_ms.push_back(ms);
            else if (sent.yardstick)
                keys->idle_ms.push_back(ms);
        }
        return view;
    };
    application.title = [](app::App const& app, kit::core::WindowId id) { return app.title(id); };
    application.subscription = [](app::App const& app) { return app.subscription(); };
    application.theme = [](app::App const&) { return kit::Theme("Generated", {}); };
    auto ran = kit::run(std::move(application));
    keys->stop = true;
    typist.join();
    std::filesystem::remove_all(home);
    if (!ran) {
        std::fputs("the window could not be run\n", stderr);
        return 1;
    }
    if (!keys->reading_ended || keys->idle_ms.empty() || keys->reading_ms.empty()) {
        std::fputs("the notebooks were not read, or no key was shown\n", stderr);
        return 1;
    }
    auto const idle = figures(keys->idle_ms);
    auto const reading = figures(keys->reading_ms);
    auto const read_ms = std::chrono::duration<double, std::milli>(*keys->reading_ended - *keys->reading_started).count();
    fmt::print("{} notebooks of {} notes read in {:.0f} ms; {} keys sent, {} shown\n", count, bench::NOTE_COUNT, read_ms, keys->sent, keys->shown);
    fmt::print("key to frame while reading: median {:.1f} ms, longest {:.1f} ms over {} keys\n", reading.median, reading.longest, keys->reading_ms.size());
    fmt::print("key to frame with nothing read (yardstick): median {:.1f} ms, longest {:.1f} ms over {} keys\n", idle.median, idle.longest, keys->idle_ms.size());
    fmt::print("longest while reading: {:.1f}x the yardstick's median\n", reading.longest / std::max(0.001, idle.median));
    std::sort(keys->updates.begin(), keys->updates.end(), std::greater<>());
    fmt::print("longest updates while reading:");
    for (std::size_t i = 0; i < std::min<std::size_t>(8, keys->updates.size()); ++i)
        fmt::print(" {:.1f} ms (cpu {:.1f}, {})", keys->updates[i].ms, keys->updates[i].cpu_ms, keys->updates[i].kind);
    fmt::print("\n");
    return 0;
}
