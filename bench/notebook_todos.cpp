// One keystroke with the Todos view of the generated notebook (10,000 notes and their
// todos) in front, as the window answers it: the application's update, the view of the
// window and the toolkit's layout of it (drawing is left out). A letter typed into the
// command palette, and one typed into the Todos view's Filter field; the goal is under
// 16 ms, one frame. Beside it, in the same run, the yardstick: the same letter typed into
// the palette with the pane's map in front, which costs the palette's own work. Also a
// letter added to the palette's query with the map in front, the commonest keystroke.

#include "app/state/app.hpp"
#include "app/command/run.hpp"
#include "app/command_palette/model/message.hpp"
#include "app/base/msg/pane.hpp"
#include "app/todos/model/message.hpp"
#include "app/todos/update.hpp"
#include "app_driver.hpp"
#include "generated_notebook.hpp"
#include "kit/user_interface.hpp"
#include "mindmap/editor/message.hpp"
#include "text/font_system.hpp"
#include "gui_main.hpp"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using app::todos::TodosMessage;

constexpr kit::Size WINDOW { 1280, 800 };

struct Fixture {
    bench::GeneratedNotebook notebook;
    app::App app;
    app::PaneAddress pane;

    Fixture()
    {
        app.settings.onboarded = true;
        app.settings.reminders_off = true;
        app.settings.notebooks.push_back({ "Generated", notebook.folder });
        auto [address, open] = app.open_window(app::Pane::blank(), app::WindowPlacement::Centred);
        (void)std::move(open);
        pane = address;
        (void)test::settle(app, app.load_notebooks());
    }

    app::Message in_pane(app::PaneEvent event) const { return app::Message(app::msg::Pane::of(pane, std::move(event))); }
    void show_todos(bool shown)
    {
        if (shown)
            (void)test::settle(app, app::todos::update(app, pane, TodosMessage { TodosMessage::ShowTodos {} }));
        else
            app.pane(pane)->view.reset();
        (void)test::settle(app, app.update(in_pane({ app::PaneEvent::Todos { std::make_shared<TodosMessage const>(TodosMessage { TodosMessage::FilterChanged { "" } }) } })));
    }
    void open_palette() { (void)test::settle(app, app::command::run(app, pane, command::Command::of(command::Kind::CommandPalette))); }
    void close_palette() { app.window(pane.window)->palette.reset(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Every other keystroke takes the last letter back, so each run sees the same texts.
std::string typed(std::size_t keystroke, std::string_view word)
{
    return std::string(keystroke % 2 == 0 ? word : word.substr(0, word.size() - 1));
}

// The update of `message`, the window's view and its layout, as one keystroke.
void keystroke(Fixture& f, kit::Tree& tree, app::Message message)
{
    (void)test::settle(f.app, f.app.update(std::move(message)));
    kit::UserInterface ui(f.app.view(f.pane.window), tree, WINDOW);
    benchmark::DoNotOptimize(ui);
}

app::Message palette_query(Fixture const& f, std::string text)
{
    auto query = app::command_palette::PaletteMessage::query(std::move(text));
    return f.in_pane({ app::PaneEvent::Palette { std::make_shared<app::command_palette::PaletteMessage const>(std::move(query)) } });
}

void palette_keystrokes(benchmark::State& bench, bool todos)
{
    auto& f = fixture();
    f.show_todos(todos);
    f.open_palette();
    kit::Tree tree;
    std::size_t n = 0;
    for (auto _ : bench)
        keystroke(f, tree, palette_query(f, typed(n++, "note 12")));
    f.close_palette();
    std::size_t todos_count = 0;
    for (auto const& note : f.app.todo_index.notes_with_todos)
        todos_count += note.todos->size();
    bench.counters["todos"] = static_cast<double>(todos_count);
}

// A letter added to the query, the commonest keystroke: the query without it is typed
// first, outside the timing.
void BM_PaletteLetterAdded(benchmark::State& bench)
{
    auto& f = fixture();
    f.show_todos(false);
    f.open_palette();
    kit::Tree tree;
    for (auto _ : bench) {
        bench.PauseTiming();
        keystroke(f, tree, palette_query(f, "note 1"));
        bench.ResumeTiming();
        keystroke(f, tree, palette_query(f, "note 12"));
    }
    f.close_palette();
    bench.SetLabel("map in front");
}
BENCHMARK(BM_PaletteLetterAdded)->Unit(benchmark::kMillisecond);

void BM_PaletteKeyTodosInFront(benchmark::State& bench)
{
    palette_keystrokes(bench, true);
    bench.SetLabel("goal < 16 ms");
}
BENCHMARK(BM_PaletteKeyTodosInFront)->Unit(benchmark::kMillisecond);

void BM_PaletteKeyMapInFront(benchmark::State& bench)
{
    palette_keystrokes(bench, false);
    bench.SetLabel("yardstick: the palette's own work");
}
BENCHMARK(BM_PaletteKeyMapInFront)->Unit(benchmark::kMillisecond);

app::Message filter_text(Fixture const& f, std::string text)
{
    auto filter = TodosMessage { TodosMessage::FilterChanged { std::move(text) } };
    return f.in_pane({ app::PaneEvent::Todos { std::make_shared<TodosMessage const>(std::move(filter)) } });
}

void BM_TodosFilterKey(benchmark::State& bench)
{
    auto& f = fixture();
    f.show_todos(true);
    kit::Tree tree;
    std::size_t n = 0;
    for (auto _ : bench)
        keystroke(f, tree, filter_text(f, typed(n++, "garden")));
    bench.SetLabel("goal < 16 ms");
}
BENCHMARK(BM_TodosFilterKey)->Unit(benchmark::kMillisecond);

// The two halves of the key above apart: the filter typed before the timed key is typed
// first, outside the timing. A letter added narrows what was listed; one taken back
// goes over every note again.
void filter_keys(benchmark::State& bench, std::string_view before, std::string_view after)
{
    auto& f = fixture();
    f.show_todos(true);
    kit::Tree tree;
    for (auto _ : bench) {
        bench.PauseTiming();
        keystroke(f, tree, filter_text(f, std::string(before)));
        bench.ResumeTiming();
        keystroke(f, tree, filter_text(f, std::string(after)));
    }
}

void BM_TodosFilterLetterAdded(benchmark::State& bench)
{
    filter_keys(bench, "garde", "garden");
}
BENCHMARK(BM_TodosFilterLetterAdded)->Unit(benchmark::kMillisecond);

void BM_TodosFilterLetterTakenBack(benchmark::State& bench)
{
    filter_keys(bench, "garden", "garde");
}
BENCHMARK(BM_TodosFilterLetterTakenBack)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return bench::run_gui_benchmarks(argc, argv);
}
