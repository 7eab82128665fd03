// One frame of a view of 5,000 elements at 1920 × 1080: rebuild, diff, layout and draw
// into an offscreen image. The goal is under 8 ms a frame.

#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/renderer.hpp"
#include "kit/widget/text.hpp"
#include "kit/user_interface.hpp"
#include "text/font_system.hpp"
#include "gui_main.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int ROWS = 50;
constexpr int CELLS = 50;

kit::Theme const& theme()
{
    static kit::Theme const t("Bench", { kit::Color::from_rgb8(0x1e1e2e), kit::Color::from_rgb8(0xcdd6f4), kit::Color::from_rgb8(0x89b4fa),
                                           kit::Color::from_rgb8(0xa6e3a1), kit::Color::from_rgb8(0xf9e2af), kit::Color::from_rgb8(0xf38ba8) });
    return t;
}

kit::widget::Container::Style cell_style(kit::Theme const& t)
{
    return { std::nullopt, t.extended().background.weak.color, { t.extended().background.strong.color, 1, kit::Radius(4) }, {} };
}

// 50 rows of 50 boxes, each a bordered container or, one in ten, a button around a
// label: 2,500 cells and 2,500 labels, all of them on screen.
kit::Element view(int frame)
{
    std::vector<kit::Element> rows;
    rows.reserve(ROWS);
    for (int r = 0; r < ROWS; ++r) {
        std::vector<kit::Element> cells;
        cells.reserve(CELLS);
        for (int c = 0; c < CELLS; ++c) {
            // One label in a hundred changes every frame, the rest stay shaped.
            int const n = (r * CELLS + c) % 100 == 0 ? frame : r * CELLS + c;
            auto label = kit::widget::text(std::to_string(n)).size(10);
            if (c % 10 == 9)
                cells.emplace_back(kit::widget::button(std::move(label)).on_press(r * CELLS + c).padding(kit::core::Padding(2, 3)).width(kit::Fill));
            else
                cells.emplace_back(kit::widget::container(std::move(label)).padding(kit::core::Padding(2, 3)).width(kit::Fill).style(cell_style));
        }
        rows.emplace_back(kit::widget::Row(std::move(cells)).spacing(2).width(kit::Fill));
    }
    return kit::widget::Column(std::move(rows)).spacing(2).padding(4).width(kit::Fill);
}

void BM_KitFrame(benchmark::State& state)
{
    kit::core::Size const size { 1920, 1080 };
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    kit::Color const background = theme().palette().background;
    kit::Tree tree;
    int frame = 0;
    {
        kit::UserInterface warm(view(frame), tree, size);
    }
    for (auto _ : state) {
        ++frame;
        kit::UserInterface ui(view(frame), tree, size);
        kit::Renderer renderer;
        ui.draw(renderer, theme(), kit::Style { theme().palette().text }, kit::Cursor::unavailable());
        QPainter painter(&image);
        // A window clears to the theme's background before every frame.
        painter.fillRect(image.rect(), QColor::fromRgbF(background.r, background.g, background.b));
        renderer.flush(painter, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_KitFrame)->Unit(benchmark::kMillisecond);

// The same frame without drawing: rebuild, diff and layout alone.
void BM_KitRebuildAndLayout(benchmark::State& state)
{
    kit::Tree tree;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        kit::UserInterface ui(view(frame), tree, { 1920, 1080 });
        benchmark::DoNotOptimize(ui.root_layout().size);
    }
}
BENCHMARK(BM_KitRebuildAndLayout)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return bench::run_gui_benchmarks(argc, argv);
}
