// A board of 50 columns and 5,000 cards (a quarter with three tasks, tags and due
// dates): the whole board laid out from its note with every text measured, laid out
// again after one card's edit (only that card measured again), and one card dragged
// by one step: the pointer move with its drop target, the frame pass that eases
// every item and the drawing of a 1280 x 820 canvas. Beside the drag step, the same
// frame with nothing pressed. Goal: a drag frame under 8 ms.

#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/theme.hpp"
#include "note/board/canvas/canvas.hpp"
#include "note/board/canvas/text_engine.hpp"
#include "note/board/layout/geometry.hpp"
#include "note/board/model.hpp"
#include "note/board/panel.hpp"
#include "note/doc/editable.hpp"
#include "text/font_system.hpp"
#include "gui_main.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr float WIDTH = 1280;
constexpr float HEIGHT = 820;
constexpr int COLUMNS = 50;
constexpr int CARDS_PER_COLUMN = 100;

// Built once on first use and shared by every frame, so drawing does not pay for making a theme.
kit::Theme const& theme()
{
    static kit::Theme const t("Bench", { { 0, 0, 0, 1 }, { 1, 1, 1, 1 }, { 0, 0, 1, 1 }, { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 1, 0, 0, 1 } });
    return t;
}

// Built on the first call and kept for the program's life. In each column the 25 cards whose
// number divides by four get the long title and the tasks, which makes 1,250 such cards among the
// 5,000.
std::string const& board_text()
{
    static std::string const text = [] {
        std::string out = "---\nview: board\n---\n\n# Plan\n\n";
        for (int c = 0; c < COLUMNS; ++c) {
            out += "## Column " + std::to_string(c) + "\n\n";
            for (int k = 0; k < CARDS_PER_COLUMN; ++k) {
                if (k % 4 == 0) {
                    out += "- [ ] Card " + std::to_string(k) + " of column " + std::to_string(c) + " with a longer title that wraps @due(2026-12-20) #work\n";
                    out += "  - [x] first step\n  - [ ] second step\n  - [ ] third step\n";
                } else {
                    out += "- Card " + std::to_string(k) + " of column " + std::to_string(c) + "\n";
                }
            }
            out += "\n";
        }
        return out;
    }();
    return text;
}

// Each call makes a separate document from the same text, so the edits of one benchmark cannot
// reach another.
note::doc::Doc open_board()
{
    return note::doc::Doc::create({ "board.md", board_text(), std::nullopt });
}

void BM_BoardLayout(benchmark::State& state)
{
    for (auto _ : state) {
        note::doc::Doc doc = open_board();
        benchmark::DoNotOptimize(doc.board->layout.cards.data());
    }
    state.counters["cards"] = static_cast<double>(COLUMNS * CARDS_PER_COLUMN);
}
BENCHMARK(BM_BoardLayout)->Unit(benchmark::kMillisecond);

void BM_BoardLayoutAfterOneEdit(benchmark::State& state)
{
    note::doc::Doc doc = open_board();
    note::doc::DocView view;
    // The id of the card in the middle of the list is copied out before the loop, because the
    // edits below name the card by id and not by position.
    std::uint64_t const card = doc.board->cards[doc.board->cards.size() / 2].id;
    int n = 0;
    for (auto _ : state) {
        // The counter makes every text differ from the one before ("Edited 1", "Edited 2"), so no
        // iteration sets the text the card already has.
        note::board::set_card_text(doc, view, card, "Edited " + std::to_string(++n));
        benchmark::DoNotOptimize(doc.board->layout.cards.data());
    }
}
BENCHMARK(BM_BoardLayoutAfterOneEdit)->Unit(benchmark::kMillisecond);

// A canvas over the board, its state kept as the toolkit keeps it.
struct Canvas {
    // The order of these members matters: the canvas is built from this document's layout and the
    // tree from the canvas, so the document must come first.
    note::doc::Doc doc = open_board();
    note::board::canvas::BoardCanvas canvas { doc.board->layout };
    kit::Tree tree = kit::Tree::of(canvas);
    QImage image { int(WIDTH), int(HEIGHT), QImage::Format_ARGB32_Premultiplied };
    kit::layout::Node node { kit::Size { WIDTH, HEIGHT } };
    std::vector<kit::AnyMessage> messages;
    kit::MemoryClipboard clipboard;
    // A made-up clock that only frame() moves, so easing does not depend on how long a frame takes
    // to compute.
    kit::core::Instant now { std::chrono::steady_clock::time_point(std::chrono::hours(1)) };

    void event(kit::Event const& e, kit::Point cursor)
    {
        kit::Shell shell(messages, clipboard);
        shell.set_now(now);
        // The same node and a viewport of the full canvas size are passed for events and for
        // drawing. The messages are cleared afterwards, so they do not pile up over the
        // iterations.
        canvas.update(tree, e, kit::Layout(node, {}), kit::Cursor(cursor), shell, { 0, 0, WIDTH, HEIGHT });
        messages.clear();
    }
    void frame()
    {
        // Time moves before the event is sent, so the shell and the redraw request carry the same
        // instant, 8 ms after the last frame.
        now += std::chrono::milliseconds(8);
        event(kit::core::window_event::RedrawRequested { now }, {});
        kit::Renderer renderer;
        canvas.draw(tree, renderer, theme(), {}, kit::Layout(node, {}), kit::Cursor::unavailable(), { 0, 0, WIDTH, HEIGHT });
        QPainter painter(&image);
        // The renderer is painted into the image here, at scale 1, so the figure includes the
        // painting and not just draw().
        renderer.flush(painter, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
};

void BM_BoardFrameIdle(benchmark::State& state)
{
    Canvas c;
    // One frame before the loop keeps first-time work, such as building the theme, out of the
    // figure.
    c.frame();
    for (auto _ : state)
        c.frame();
}
BENCHMARK(BM_BoardFrameIdle)->Unit(benchmark::kMillisecond);

void BM_BoardDragStep(benchmark::State& state)
{
    Canvas c;
    c.frame();
    note::board::layout::Rect const card = note::board::layout::card_rect(c.doc.board->layout, 1);
    // A point a little inside the card's top left corner, so that the press lands on the card.
    kit::Point at { card.x + 100, card.y + 10 };
    c.event(kit::core::mouse::CursorMoved { at }, at);
    c.event(kit::core::mouse::ButtonPressed { kit::core::mouse::Button::Left }, at);
    // Ten moves of 3 add up to 30 to the right, each with its own frame, so that the drag is under
    // way before timing starts.
    for (int i = 0; i < 10; ++i) {
        at.x += 3;
        c.event(kit::core::mouse::CursorMoved { at }, at);
        c.frame();
    }
    // The sign flips on every iteration, so y goes up by 1 and back again: each pass is a real
    // move, yet the pointer never drifts away however many iterations run.
    float step = 1;
    for (auto _ : state) {
        at.y += step;
        step = -step;
        c.event(kit::core::mouse::CursorMoved { at }, at);
        c.frame();
    }
    if (!c.tree.state.as<note::board::canvas::BoardCanvasState>().press.dragging)
        state.SkipWithError("the card was not dragged");
}
BENCHMARK(BM_BoardDragStep)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return bench::run_gui_benchmarks(argc, argv, note::board::canvas::use_text_engine);
}
