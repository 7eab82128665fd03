// The map on screen, a 10,000-node map at 1920 x 1080 offscreen: a pan frame
// (the stored scene reused, then drawn) against a goal of 4 ms, and an edit
// frame (relayout, motion targets, scene rebuild, draw) against 16 ms. The
// yardstick beside them: QPainter filling the visible boxes as plain rounded
// rectangles, the least any drawing of the frame can cost. The frame after an edit's
// frame draws the scene into the tiles that later frames blit: what that costs once.
//
// Then what a person does on a 2,000- and a 10,000-node map, each the editor's
// answer to one input and the next frame, against one frame (16 ms): an arrow
// key, a rename committed, an undo, one pointer step of a node drag; beside the
// relayout alone, measured in the same run: a rename's or an undo's frame is within 8
// times the relayout (so under 16 ms wherever the relayout is under 2 ms). And the window's share of a paste of many lines: its frames and the
// memory they keep.

#include "generated_map.hpp"
#include "gui_main.hpp"

#include "kit/renderer.hpp"
#include "kit/simulator.hpp"
#include "kit/theme.hpp"
#include "kit/tree.hpp"
#include "kit/user_interface.hpp"
#include "mindmap/canvas/map_canvas.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/editor/message.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "text/font_system.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using mindmap::editor::MapEditor;
using mindmap::editor::MapMessage;
using Kind = command::Kind;
using Direction = command::Direction;
constexpr kit::Size SCREEN { 1920, 1080 };

double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
kit::Theme const THEME { "Bench", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } } };

// One window's worth of drawing: the canvas's tree kept across frames (in a
// simulator that also turns pointer input into the canvas's events), and one image
// painted over each frame, as a window's backing store is.
struct Screen {
    std::unique_ptr<MapEditor> editor;
    kit::Theme theme = THEME;
    kit::Simulator sim { [this] { return view(); }, SCREEN, THEME };
    kit::Tree& tree = sim.tree();
    QImage image { int(SCREEN.width), int(SCREEN.height), QImage::Format_ARGB32_Premultiplied };

    explicit Screen(std::size_t nodes = 10'000)
        : editor(std::make_unique<MapEditor>(generated_map(nodes), std::nullopt, std::nullopt,
              std::make_shared<mindmap::layout::TextMeasurer>()))
    {
        editor->camera.viewport_width = SCREEN.width;
        editor->camera.viewport_height = SCREEN.height;
    }

    // The editor's answer to a message; its tasks are not run.
    void send(MapMessage message) { (void)editor->update(std::move(message)); }
    void command(Kind kind) { send({ MapMessage::Command { command::Command::of(kind) } }); }

    // What the canvas made of the pointer, handed to the editor as the pane does.
    void forward_canvas_events()
    {
        for (auto& event : sim.take<mindmap::editor::MapCanvasEvent>())
            send({ MapMessage::Canvas { std::move(event) } });
    }

    // How many times the canvas has built its scene, and how many tiles of it it has drawn.
    std::uint64_t scene_builds() { return tree.state_as<mindmap::canvas::MapCanvasState>().scene.builds(); }
    std::uint64_t tiles_drawn() { return tree.state_as<mindmap::canvas::MapCanvasState>().scene.tiles().drawn(); }

    // Where a map point is on the screen.
    kit::Point on_screen(float x, float y) const
    {
        auto const& c = editor->camera;
        return { SCREEN.width / 2 + (x - c.x) * c.zoom, SCREEN.height / 2 + (y - c.y) * c.zoom };
    }

    kit::Element view()
    {
        mindmap::canvas::MapCanvas canvas;
        canvas.map = &editor->map;
        canvas.boxes = &editor->shown_boxes();
        canvas.measures = &editor->measure_cache;
        canvas.focused = editor->focused;
        canvas.selected = &editor->selected;
        canvas.motion = editor->motion ? &*editor->motion : nullptr;
        canvas.centre = { editor->camera.x, editor->camera.y };
        canvas.zoom = editor->camera.zoom;
        return canvas;
    }

    void frame()
    {
        image.fill(Qt::black);
        kit::UserInterface ui(view(), tree, SCREEN);
        kit::Renderer renderer;
        ui.draw(renderer, theme, kit::Style { theme.palette().text }, kit::Cursor::unavailable());
        QPainter painter(&image);
        renderer.flush(painter, 1);
    }
};

void BM_PanFrame10k(benchmark::State& state)
{
    Screen screen;
    screen.frame(); // builds the scene
    float const start = screen.editor->camera.x;
    auto const tiles = screen.tiles_drawn();
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 100 grid steps, so that a long run stays over the map.
        ++step;
        screen.editor->camera.x = start + 24.0f * float(step % 200 < 100 ? step % 100 : 100 - step % 100);
        screen.frame();
    }
    state.counters["tiles_drawn"] = benchmark::Counter(double(screen.tiles_drawn() - tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PanFrame10k)->Unit(benchmark::kMillisecond);

void BM_EditFrame10k(benchmark::State& state)
{
    Screen screen;
    screen.frame();
    auto& editor = *screen.editor;
    for (auto _ : state) {
        // A node renamed: its text measured again, every box placed again.
        auto id = *editor.focused;
        editor.map.node(id).text += "x";
        editor.lay_out();
        screen.frame();
    }
}
BENCHMARK(BM_EditFrame10k)->Unit(benchmark::kMillisecond);

// The frame after an edit's frame: the scene is the same again, so it is drawn into
// the tiles that the frames after it blit.
void BM_FrameAfterEdit10k(benchmark::State& state)
{
    Screen screen;
    screen.frame();
    auto& editor = *screen.editor;
    auto const tiles = screen.tiles_drawn();
    for (auto _ : state) {
        state.PauseTiming();
        auto id = *editor.focused;
        editor.map.node(id).text += "x";
        editor.lay_out();
        editor.motion.reset();
        screen.frame();
        state.ResumeTiming();
        screen.frame();
    }
    state.counters["tiles_drawn"] = benchmark::Counter(double(screen.tiles_drawn() - tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameAfterEdit10k)->Unit(benchmark::kMillisecond);

// The yardstick: the visible boxes alone, filled as rounded rectangles.
void BM_VisibleBoxesYardstick10k(benchmark::State& state)
{
    Screen screen;
    auto const& editor = *screen.editor;
    QImage image(int(SCREEN.width), int(SCREEN.height), QImage::Format_ARGB32_Premultiplied);
    float zoom = editor.camera.zoom;
    for (auto _ : state) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(SCREEN.width / 2, SCREEN.height / 2);
        painter.scale(zoom, zoom);
        painter.translate(-editor.camera.x, -editor.camera.y);
        QRectF visible(editor.camera.x - SCREEN.width / (2 * zoom), editor.camera.y - SCREEN.height / (2 * zoom), SCREEN.width / zoom,
            SCREEN.height / zoom);
        for (auto const& box : editor.boxes.boxes) {
            if (!box)
                continue;
            QRectF r(box->x, box->y, box->width, box->height);
            if (r.intersects(visible)) {
                QPainterPath p;
                p.addRoundedRect(r, 10, 10);
                painter.fillPath(p, Qt::darkGray);
            }
        }
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_VisibleBoxesYardstick10k)->Unit(benchmark::kMillisecond);

// A node two levels down, nearest the camera, brought to the middle of the screen
// and focused, the scene built for it, no motion running: where the inputs below act.
Screen& settled(Screen& screen)
{
    auto& editor = *screen.editor;
    std::optional<mindmap::NodeId> found;
    float nearest = 1e30f;
    for (mindmap::NodeId id = 0; id < editor.boxes.boxes.size(); ++id) {
        auto const& box = editor.boxes.boxes[id];
        if (!box || box->depth != 2)
            continue;
        float dx = box->x + box->width / 2 - editor.camera.x, dy = box->y + box->height / 2 - editor.camera.y;
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            found = id;
        }
    }
    auto const& box = *editor.boxes.find(*found);
    editor.camera.x = box.x + box.width / 2;
    editor.camera.y = box.y + box.height / 2;
    editor.select_only(*found);
    editor.motion.reset();
    screen.frame();
    return screen;
}

void BM_ArrowKeyFrame(benchmark::State& state)
{
    Screen screen(std::size_t(state.range(0)));
    settled(screen);
    auto const builds = screen.scene_builds();
    bool down = true;
    for (auto _ : state) {
        screen.send({ MapMessage::Navigate { down ? Direction::Down : Direction::Up } });
        down = !down;
        screen.frame();
    }
    state.counters["scene_builds"] = benchmark::Counter(double(screen.scene_builds() - builds), benchmark::Counter::kAvgIterations);
    state.SetLabel("goal < 16 ms");
}
BENCHMARK(BM_ArrowKeyFrame)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// The focused node renamed and the rename committed: its text measured, the map laid out again.
void rename(Screen& screen, int n)
{
    screen.command(Kind::Rename);
    screen.send({ MapMessage::RenameText { "Renamed topic " + std::to_string(n) } });
    screen.send({ MapMessage::CommitRename {} });
}

// An input's answer and its frame, with the editor's share of the time and the tiles
// the frame drew again, averaged over the iterations: which of the two a goal misses by.
struct EditFrames {
    double editor_ms = 0;
    double tiles = 0;

    template <typename Edit>
    void run(Screen& screen, Edit&& edit)
    {
        auto const t = std::chrono::steady_clock::now();
        edit();
        editor_ms += ms_since(t);
        auto const drawn = screen.tiles_drawn();
        screen.frame();
        tiles += double(screen.tiles_drawn() - drawn);
    }

    void report(benchmark::State& state) const
    {
        state.counters["editor_ms"] = benchmark::Counter(editor_ms, benchmark::Counter::kAvgIterations);
        state.counters["tiles_drawn"] = benchmark::Counter(tiles, benchmark::Counter::kAvgIterations);
    }
};

// Each rename is to "Renamed topic N": after the first, the width changes little.
void BM_RenameFrame(benchmark::State& state)
{
    Screen screen(std::size_t(state.range(0)));
    settled(screen);
    auto const builds = screen.scene_builds();
    int n = 0;
    EditFrames frames;
    for (auto _ : state)
        frames.run(screen, [&] { rename(screen, ++n); });
    frames.report(state);
    state.counters["scene_builds"] = benchmark::Counter(double(screen.scene_builds() - builds), benchmark::Counter::kAvgIterations);
    state.SetLabel("goal within 8x BM_RelayoutAlone");
}
BENCHMARK(BM_RenameFrame)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Each undo takes back a rename from the node's first text, whose width differs: the
// node's subtree moves back.
void BM_UndoFrame(benchmark::State& state)
{
    Screen screen(std::size_t(state.range(0)));
    settled(screen);
    auto const builds = screen.scene_builds();
    int n = 0;
    EditFrames frames;
    for (auto _ : state) {
        state.PauseTiming();
        rename(screen, ++n);
        screen.frame();
        state.ResumeTiming();
        frames.run(screen, [&] { screen.command(Kind::Undo); });
    }
    frames.report(state);
    state.counters["scene_builds"] = benchmark::Counter(double(screen.scene_builds() - builds), benchmark::Counter::kAvgIterations);
    state.SetLabel("goal within 8x BM_RelayoutAlone");
}
BENCHMARK(BM_UndoFrame)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One pointer step of a node dragged across the screen: the drop target found,
// the ghost drawn, the scene without the dragged subtree reused.
void BM_DragStepFrame(benchmark::State& state)
{
    Screen screen(std::size_t(state.range(0)));
    settled(screen);
    auto const builds = screen.scene_builds();
    auto const& box = *screen.editor->boxes.find(*screen.editor->focused);
    kit::Point start = screen.on_screen(box.x + box.width / 2, box.y + box.height / 2);
    screen.sim.move_to(start);
    screen.sim.press(kit::mouse::Button::Left);
    screen.forward_canvas_events();
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 40 steps of 6 pixels, as a hand drags.
        ++step;
        float offset = float(6 * (step % 80 < 40 ? step % 40 : 40 - step % 40)) + 12;
        screen.sim.move_to({ start.x - offset, start.y + offset / 3 });
        screen.forward_canvas_events();
        screen.frame();
    }
    screen.sim.release(kit::mouse::Button::Left);
    state.counters["scene_builds"] = benchmark::Counter(double(screen.scene_builds() - builds), benchmark::Counter::kAvgIterations);
    state.SetLabel("goal < 16 ms");
}
BENCHMARK(BM_DragStepFrame)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// Heap bytes in use, as the allocator counts them (Qt's images included), the bytes
// the heap took from the system (which grow to the highest use and seldom shrink),
// and the resident memory of the process.
struct Memory {
    double heap { 0 };
    double system { 0 };
    double resident { 0 };

    static Memory now()
    {
        auto const info = mallinfo2();
        long pages = 0, resident = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        return { double(info.uordblks + info.hblkhd), double(info.arena + info.hblkhd), double(resident) * double(sysconf(_SC_PAGESIZE)) };
    }
    Memory operator-(Memory const& other) const { return { heap - other.heap, system - other.system, resident - other.resident }; }
};

// The window's share of a paste of many lines, one node each, under the main topic of
// a small map: the paste with its first frame (relayout, scene, drawing), the frame
// after it once the motion is over (the tiles), and the memory all of it keeps, then
// the same after an undo; beside them, a key typed just after the paste (it shows once
// the paste's frame and its own are drawn) and the same key on the settled map. The
// resident memory after the undo is given as the window has it and after the heap's
// free memory is handed back. The model's share alone is `bench_map_editor`'s PasteLines.
// The larger paste runs first, on a heap as fresh as a window's.
void BM_PasteLinesInWindow(benchmark::State& state)
{
    std::string text;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        text += "Pasted line " + std::to_string(i) + "\n";
    double paste = 0, next = 0, undo = 0, update = 0, key_after_paste = 0, idle_key = 0;
    Memory kept, untrimmed, after_undo;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<Screen>(1);
        screen->frame();
        screen->frame();
        malloc_trim(0);
        auto const before = Memory::now();
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        screen->send({ MapMessage::Paste { text } });
        update = ms_since(t);
        screen->frame();
        paste = ms_since(t);
        // A key typed just after the paste shows once the paste's frame and its own are drawn.
        screen->send({ MapMessage::Navigate { Direction::Up } });
        screen->frame();
        key_after_paste = ms_since(t);
        screen->editor->tick(std::chrono::steady_clock::now() + std::chrono::seconds(10));
        t = std::chrono::steady_clock::now();
        screen->frame();
        next = ms_since(t);
        t = std::chrono::steady_clock::now();
        screen->send({ MapMessage::Navigate { Direction::Up } });
        screen->frame();
        idle_key = ms_since(t);
        state.PauseTiming();
        kept = Memory::now() - before;
        state.ResumeTiming();
        t = std::chrono::steady_clock::now();
        screen->command(Kind::Undo);
        screen->frame();
        undo = ms_since(t);
        state.PauseTiming();
        screen->editor->tick(std::chrono::steady_clock::now() + std::chrono::seconds(10));
        screen->frame();
        screen->frame();
        untrimmed = Memory::now() - before;
        malloc_trim(0);
        after_undo = Memory::now() - before;
        screen.reset();
        state.ResumeTiming();
    }
    state.counters["paste_frame_ms"] = paste;
    state.counters["paste_update_ms"] = update;
    state.counters["key_after_paste_ms"] = key_after_paste;
    state.counters["idle_key_ms"] = idle_key;
    state.counters["next_frame_ms"] = next;
    state.counters["undo_frame_ms"] = undo;
    state.counters["kept_heap"] = kept.heap;
    state.counters["kept_system"] = kept.system;
    state.counters["kept_resident"] = kept.resident;
    state.counters["after_undo_untrimmed_resident"] = untrimmed.resident;
    state.counters["after_undo_heap"] = after_undo.heap;
    state.counters["after_undo_system"] = after_undo.system;
    state.counters["after_undo_resident"] = after_undo.resident;
    state.SetLabel("goal: a key within 200 ms of the paste, under 100 MB kept");
}
BENCHMARK(BM_PasteLinesInWindow)->Arg(20'000)->Arg(2'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The yardstick: one relayout of the same map, every text measured before.
void BM_RelayoutAlone(benchmark::State& state)
{
    Screen screen(std::size_t(state.range(0)));
    for (auto _ : state)
        screen.editor->lay_out();
}
BENCHMARK(BM_RelayoutAlone)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return bench::run_gui_benchmarks(argc, argv);
}
