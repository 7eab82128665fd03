// The map on screen, a 10,000-node map at 1920 x 1080 offscreen: a pan frame
// (the stored scene reused, then drawn) against a goal of 4 ms, and an edit
// frame (relayout, motion targets, scene rebuild, draw) against 16 ms. The
// yardstick beside them: QPainter filling the visible boxes as plain rounded
// rectangles, the least any drawing of the frame can cost.

#include "generated_map.hpp"

#include "kit/renderer.hpp"
#include "kit/tree.hpp"
#include "kit/user_interface.hpp"
#include "kit/theme.hpp"
#include "mindmap/editor/editor.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "text/font_system.hpp"
#include "ui/canvas/map_canvas.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using mindmap::MapEditor;
constexpr kit::Size SCREEN { 1920, 1080 };

// One window's worth of drawing: the canvas's tree kept across frames, and one
// image painted over each frame, as a window's backing store is.
struct Screen {
    std::unique_ptr<MapEditor> editor;
    kit::Theme theme { "Bench", { kit::Color { 0, 0, 0, 1 }, kit::Color { 1, 1, 1, 1 } } };
    kit::Tree tree;
    QImage image { int(SCREEN.width), int(SCREEN.height), QImage::Format_ARGB32_Premultiplied };

    Screen()
        : editor(std::make_unique<MapEditor>(generated_map(10'000), std::nullopt, std::nullopt,
              std::make_shared<mindmap::layout::TextMeasurer>()))
    {
    }

    kit::Element view()
    {
        ui::canvas::MapCanvas canvas;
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
    for (auto _ : state) {
        screen.editor->camera.x += 24;
        screen.frame();
    }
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

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    text::register_embedded_fonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
