// The note page over a 1 MB note (about 20,000 blocks) at 1000 px: the note opened
// in a scroll area, laid out as far as its first screen needs and that screen
// drawn, beside the whole note laid out and a screenful in its middle drawn; then one character typed into a block in
// its middle, the page laid out again (only that block shaped again) and the
// frame drawn. Beside the keystroke, the same relayout and frame with nothing
// typed: what every keystroke costs before any text is shaped. The scroll step and
// the keystroke in a scroll area's window also run on the note ten times over, so
// that work growing with the note's length shows. Goal: a keystroke under 8 ms,
// whatever the note's length.

#include "kit/renderer.hpp"
#include "kit/theme.hpp"
#include "kit/widget/lazy_column.hpp"
#include "note/doc.hpp"
#include "note/markdown.hpp"
#include "note/page/page.hpp"
#include "note/view/page_record.hpp"
#include "note_text.hpp"
#include "text/font_system.hpp"
#include "gui_main.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

namespace {

constexpr float WIDTH = 1000;
constexpr float HEIGHT = 1000;

kit::Theme const& theme()
{
    static kit::Theme const t("Bench", { { 0, 0, 0, 1 }, { 1, 1, 1, 1 }, { 0, 0, 1, 1 }, { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 1, 0, 0, 1 } });
    return t;
}

// The note, or the note `times` times over.
note::doc::DocModel const& parsed(int times = 1)
{
    static note::doc::DocModel const once = note::markdown::parse(bench::note_text());
    static note::doc::DocModel const tenfold = [] {
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += bench::note_text();
        return note::markdown::parse(text);
    }();
    return times == 10 ? tenfold : once;
}

struct Frame {
    explicit Frame(int times = 1)
        : model(parsed(times))
    {
    }

    note::doc::DocModel model;
    note::page::Page page { model };
    kit::Tree tree = kit::Tree::of(page);
    QImage image { int(WIDTH), int(HEIGHT), QImage::Format_ARGB32_Premultiplied };
    kit::layout::Node node;
    std::size_t middle = model.blocks.size() / 2;

    note::page::PageState& state() { return tree.state_as<note::page::PageState>(); }

    // Lays the page out and draws the screenful at the middle block, or at the
    // top when the page is laid out in a scroll area's window there.
    void show(std::optional<kit::widget::ScrollWindow> window = {})
    {
        {
            std::optional<kit::widget::ScrollWindowScope> scope;
            if (window)
                scope.emplace(*window);
            node = page.layout(tree, kit::Limits({}, { WIDTH, kit::INFINITE }));
        }
        float const top = window ? window->top : state().places[middle].top;
        kit::Renderer renderer;
        page.draw(tree, renderer, theme(), {}, kit::Layout(node, { 0, -top }), kit::Cursor::unavailable(), { 0, 0, WIDTH, HEIGHT });
        QPainter painter(&image);
        renderer.flush(painter, 1);
        benchmark::DoNotOptimize(image.constBits());
    }
    // Types one character at the start of the middle block's text, as the pane does.
    void type()
    {
        note::doc::block_mut(model.blocks, middle).insert_text(0, "x", {});
    }
};

void BM_NotePageOpen(benchmark::State& state)
{
    for (auto _ : state) {
        Frame frame;
        frame.show(kit::widget::ScrollWindow { 0, HEIGHT });
    }
    state.counters["blocks"] = static_cast<double>(parsed().blocks.size());
}
BENCHMARK(BM_NotePageOpen)->Unit(benchmark::kMillisecond);

// Every block shaped: what opening cost before the far blocks were guessed.
void BM_NotePageOpenWhole(benchmark::State& state)
{
    for (auto _ : state) {
        Frame frame;
        frame.show();
    }
}
BENCHMARK(BM_NotePageOpenWhole)->Unit(benchmark::kMillisecond);

// Scrolled down a screen at a time from the top, each step laid out and drawn as
// the scroll area does: the blocks coming near the view are shaped then.
void BM_NotePageScrollStep(benchmark::State& state)
{
    int const times = static_cast<int>(state.range(0));
    auto frame = std::make_unique<Frame>(times);
    float top = 0;
    frame->show(kit::widget::ScrollWindow { top, HEIGHT });
    for (auto _ : state) {
        top += HEIGHT;
        if (top + HEIGHT > frame->state().content_height) {
            state.PauseTiming();
            frame = std::make_unique<Frame>(times);
            top = 0;
            state.ResumeTiming();
        }
        frame->show(kit::widget::ScrollWindow { top, HEIGHT });
    }
}
BENCHMARK(BM_NotePageScrollStep)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_NotePageKeystroke(benchmark::State& state)
{
    Frame frame;
    frame.show();
    for (auto _ : state) {
        frame.type();
        frame.show();
    }
    if (!frame.model.blocks[frame.middle]->text.starts_with("x"))
        state.SkipWithError("the character was not typed");
}
BENCHMARK(BM_NotePageKeystroke)->Unit(benchmark::kMillisecond);

// The keystroke as the pane sees it: the page in a scroll area whose window shows the
// middle block, the blocks far from it guessed.
void BM_NotePageKeystrokeInView(benchmark::State& state)
{
    Frame frame(static_cast<int>(state.range(0)));
    frame.show(kit::widget::ScrollWindow { 0, HEIGHT });
    kit::widget::ScrollWindow const window { frame.state().places[frame.middle].top, HEIGHT };
    frame.show(window);
    for (auto _ : state) {
        frame.type();
        frame.show(window);
    }
    if (!frame.model.blocks[frame.middle]->text.starts_with("x"))
        state.SkipWithError("the character was not typed");
    state.counters["blocks"] = static_cast<double>(frame.model.blocks.size());
}
BENCHMARK(BM_NotePageKeystrokeInView)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// What the note view fills the page record with every frame before any layout (list
// numbers, folded sections, heading colours), for the note and for ten times it.
void BM_NotePageRecord(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < state.range(0); ++i)
        text += bench::note_text();
    auto const doc = note::doc::Doc::create({ "/notes/bench.md", std::move(text), {} });
    note::doc::DocView const view;
    for (auto _ : state)
        benchmark::DoNotOptimize(note::view::page_for(doc, view, note::view::NoteFont::Sans, true));
    state.counters["blocks"] = static_cast<double>(doc.model.blocks.size());
}
BENCHMARK(BM_NotePageRecord)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_NotePageFrameUnchanged(benchmark::State& state)
{
    Frame frame;
    frame.show();
    for (auto _ : state)
        frame.show();
}
BENCHMARK(BM_NotePageFrameUnchanged)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    return bench::run_gui_benchmarks(argc, argv);
}
