// The generated notebook of 10,000 notes loading in a real window: the main thread must
// keep drawing while the notebook is read, scanned and its summaries loaded. A tick every
// 10 ms asks for a frame; every view the window builds counts as one. The window idles
// for a second first (the yardstick: the gaps of a window with nothing to do), then the
// notebook is added; the run ends once its 10,000 scans and summaries are in. Run it
// under a display (`xvfb-run -a build/bench/bench_notebook_load_frames`).

#include "app/state/app.hpp"
#include "app/base/msg/noop.hpp"
#include "generated_notebook.hpp"
#include "kit/application.hpp"
#include "platform/dialog.hpp"
#include "settings/settings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Frames {
    Clock::time_point started { Clock::now() };
    std::optional<Clock::time_point> previous;
    std::optional<Clock::time_point> load_started;
    std::optional<Clock::time_point> load_ended;
    double idle_gap_ms { 0 };
    double load_gap_ms { 0 };
    std::size_t load_frames { 0 };
    // Where a gap goes: the longest single update (and its message's kind) and the longest
    // view build while loading.
    double load_update_ms { 0 };
    std::string_view load_update_kind;
    double load_view_ms { 0 };

    // The first frame after the load ended closes the last gap, the one of the final merge.
    bool closed { false };

    bool loading() const { return load_started && !load_ended; }

    void frame()
    {
        auto now = Clock::now();
        if (previous && !closed) {
            double gap = std::chrono::duration<double, std::milli>(now - *previous).count();
            if (load_started) {
                load_gap_ms = std::max(load_gap_ms, gap);
                ++load_frames;
            } else {
                idle_gap_ms = std::max(idle_gap_ms, gap);
            }
        }
        closed = load_ended.has_value();
        previous = now;
    }
};

bool loaded(app::App const& app)
{
    return app.library && app.reads.loading.empty() && app.todo_index.scanning.empty() && app.todo_index.files.size() >= bench::NOTE_COUNT
        && app.file_summaries.size() >= bench::NOTE_COUNT;
}

}

int main()
{
    bench::GeneratedNotebook notebook;
    auto home = std::filesystem::temp_directory_path() / ("tovra-bench-frames-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "config");
    std::ofstream(home / "config" / "config.toml") << "onboarded = true\nlast_version = \"1.2.2\"\nreminders_off = true\n";

    auto frames = std::make_shared<Frames>();
    auto const widgets = platform::dialog::start_application();
    kit::Application<app::App, app::Message> application;
    application.boot = [&] { return app::App::boot(app::BootInput { home / "config", home / "unsaved.json", std::nullopt }); };
    application.update = [frames, folder = notebook.folder](app::App& app, app::Message message) {
        auto const kind = app::kind_name(message.kind());
        auto before = Clock::now();
        auto task = app.update(std::move(message));
        auto now = Clock::now();
        double const took = std::chrono::duration<double, std::milli>(now - before).count();
        if (frames->loading() && took > frames->load_update_ms) {
            frames->load_update_ms = took;
            frames->load_update_kind = kind;
        }
        if (!frames->load_started && now - frames->started > std::chrono::seconds(1)) {
            frames->load_started = now;
            app.settings.notebooks.push_back(settings::Notebook { "Generated", folder });
            return app::Task::batch(std::move(task), app.load_notebooks());
        }
        if (frames->load_started && !frames->load_ended && loaded(app)) {
            frames->load_ended = now;
            // One more frame after this update, so its gap counts, then the end.
            return app::Task::batch(std::move(task), app::Task(kit::core::sleep(std::chrono::milliseconds(50))).chain(app::Task(kit::core::exit())));
        }
        return task;
    };
    application.view = [frames](app::App const& app, kit::core::WindowId id) {
        frames->frame();
        auto before = Clock::now();
        auto view = app.view(id);
        if (frames->loading())
            frames->load_view_ms = std::max(frames->load_view_ms, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        return view;
    };
    application.title = [](app::App const& app, kit::core::WindowId id) { return app.title(id); };
    application.subscription = [](app::App const& app) {
        auto ticks = kit::core::every(std::chrono::milliseconds(10)).map([](kit::core::Instant) { return app::Message(app::msg::Noop {}); });
        return kit::core::Subscription<app::Message>::batch(app.subscription(), std::move(ticks));
    };
    application.theme = [](app::App const&) { return kit::Theme("Generated", {}); };
    auto ran = kit::run(std::move(application));
    std::filesystem::remove_all(home);
    if (!ran) {
        std::fputs("the window could not be run\n", stderr);
        return 1;
    }
    if (!frames->load_ended) {
        std::fputs("the notebook did not finish loading\n", stderr);
        return 1;
    }
    auto load_ms = std::chrono::duration<double, std::milli>(*frames->load_ended - *frames->load_started).count();
    fmt::print("notebook of {} notes ({:.0f} MB) loaded in {:.0f} ms over {} frames\n", bench::NOTE_COUNT, notebook.bytes / 1e6, load_ms, frames->load_frames);
    fmt::print("longest gap between frames: {:.1f} ms while loading, {:.1f} ms while idle (yardstick)\n", frames->load_gap_ms, frames->idle_gap_ms);
    fmt::print("while loading, longest update: {:.1f} ms ({}), longest view build: {:.1f} ms\n", frames->load_update_ms, frames->load_update_kind, frames->load_view_ms);
    return 0;
}
