// Large notes in the note page. A note that is one huge paragraph, 1 MB and 20 MB of
// words on one line, opened in a scroll area of a 1000 x 1000 window (the note read, the
// page record filled, laid out and its first screen drawn), and a key typed a few lines
// into it as the pane types it (the edit with its undo step, the page record, the
// relayout and the frame). The yardstick, in the same run: the same words as a note of
// short paragraphs, opened and typed into the same way. The heap the opened note keeps
// (the text it was read from, the model and the page) and the page's share of it are
// given against the text's length, and the heap it keeps after its first key (the edited
// block, the block as read that the undo step and the writer keep, the text read, the
// page). Goals: a 1 MB paragraph opens under 300 ms and takes a key under 50 ms; a 20 MB
// paragraph opens within 3 s and takes a key within 100 ms; memory within 3 times the
// text.
//
// An idle note: the frame a caret's blink draws every half second with nothing typed
// (no layout, the page and its minimap drawn again), on a 50 MB note of short
// paragraphs against a 1 MB one. Goal: under 4 ms, whatever the note's size.
//
// Ctrl+End in the 20 MB one-line note opened at its top: the key's frame, the scroll to
// the caret and the frame there, with the caret's line in view. The yardstick: Ctrl+End
// in a 50 MB note of short paragraphs. Goal: under 300 ms, as the yardstick.

#include "kit/renderer.hpp"
#include "kit/theme.hpp"
#include "kit/widget/lazy_column.hpp"
#include "note/doc/editable.hpp"
#include "note/edit/apply.hpp"
#include "note/page/geometry.hpp"
#include "note/page/page.hpp"
#include "note/view/page_record.hpp"
#include "text/font_system.hpp"
#include "gui_main.hpp"
#include "note_text.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

namespace {

constexpr float WIDTH = 1000;
constexpr float HEIGHT = 1000;

kit::Theme const& theme()
{
    static kit::Theme const t("Bench", { { 0, 0, 0, 1 }, { 1, 1, 1, 1 }, { 0, 0, 1, 1 }, { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 1, 0, 0, 1 } });
    return t;
}

// Large blocks are mapped on their own, outside the arena's count.
std::size_t heap_in_use()
{
    auto const info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Pane {
    explicit Pane(std::string const& text)
        : doc(note::doc::Doc::create({ "/notes/bench.md", text, {} }))
    {
        (void)doc.focus(view);
    }

    note::doc::Doc doc;
    note::doc::DocView view;
    kit::Tree tree;
    QImage image { int(WIDTH), int(HEIGHT), QImage::Format_ARGB32_Premultiplied };

    note::page::Page page { doc.model };
    kit::layout::Node node;

    // Builds the page record, lays the page out in the scroll area's window from `top`
    // and draws what shows, as a frame of the pane does. Gives how far the page moves
    // the scroll area's offset.
    float frame(float top = 0)
    {
        page = note::view::page_for(doc, view, note::view::NoteFont::Sans, true);
        tree.diff(page);
        // The pane has the keyboard: its caret blinks.
        if (auto& state = tree.state_as<note::page::PageState>(); !state.is_focused())
            state.focus({});
        kit::widget::ScrollWindow const window { top, HEIGHT };
        {
            kit::widget::ScrollWindowScope scope(window);
            node = page.layout(tree, kit::Limits({}, { WIDTH, kit::INFINITE }));
        }
        redraw(top);
        return window.shift;
    }

    // Where the caret's line starts on the page, by the last layout.
    std::optional<float> caret_top()
    {
        auto const& state = tree.state_as<note::page::PageState>();
        auto const* laid = state.laid(view.selection.caret.block);
        if (!laid)
            return std::nullopt;
        auto const at = note::page::geometry::caret_in(*laid, view.selection.caret.offset);
        if (!at)
            return std::nullopt;
        return state.places[view.selection.caret.block].y + at->top;
    }

    // Ctrl+End as the pane takes it: the caret to the note's end, the frame of the key
    // where the view was, the scroll that brings the caret's line to the view's
    // bottom, and the frame there. Gives the caret's place in the view, or nothing.
    std::optional<float> to_the_end()
    {
        std::size_t const last = doc.model.blocks.size() - 1;
        doc.set_selection(view, note::doc::DocSelection::at({ last, doc.model.blocks[last]->text.size() }));
        frame(0);
        auto const caret = caret_top();
        if (!caret)
            return std::nullopt;
        float top = std::max(*caret + 100 - HEIGHT, 0.0f);
        top += frame(top);
        auto const after = caret_top();
        if (!after)
            return std::nullopt;
        return *after - top;
    }

    // Draws the page as it was laid out last, the view from `top`.
    void redraw(float top = 0)
    {
        kit::Renderer renderer;
        renderer.with_translation({ 0, -top }, [&] {
            page.draw(tree, renderer, theme(), {}, kit::Layout(node, { 0, 0 }), kit::Cursor::unavailable(), { 0, top, WIDTH, HEIGHT });
        });
        QPainter painter(&image);
        renderer.flush(painter, 1);
        benchmark::DoNotOptimize(image.constBits());
    }

    // A character typed a few lines into the first block, as the page's input edits.
    void type(note::doc::Instant now)
    {
        auto& caret = view.selection;
        if (caret.caret.offset == 0)
            doc.set_selection(view, note::doc::DocSelection::at({ 0, std::min<std::uint64_t>(400, doc.model.blocks[0]->text.size()) }));
        (void)note::edit::apply(doc, view, note::edit::EditAction::insert("x"), now);
    }
};

void open(benchmark::State& state, bool paragraphs)
{
    int const megabytes = static_cast<int>(state.range(0));
    std::string const& text = bench::words(megabytes, paragraphs);
    std::size_t kept = 0;
    std::size_t by_page = 0;
    for (auto _ : state) {
        std::size_t const before = heap_in_use();
        auto pane = std::make_unique<Pane>(text);
        std::size_t const read = heap_in_use();
        pane->frame();
        kept = heap_in_use() - before;
        by_page = heap_in_use() - read;
        state.PauseTiming();
        pane.reset();
        state.ResumeTiming();
    }
    double const bytes = static_cast<double>(text.size());
    state.counters["kept_per_text_byte"] = static_cast<double>(kept) / bytes;
    state.counters["page_per_text_byte"] = static_cast<double>(by_page) / bytes;
}

void type(benchmark::State& state, bool paragraphs)
{
    std::string const& text = bench::words(static_cast<int>(state.range(0)), paragraphs);
    std::size_t const before = heap_in_use();
    Pane pane(text);
    pane.frame();
    note::doc::Instant now {};
    // The first key, its undo step and its frame: what the note keeps then.
    now += std::chrono::milliseconds(100);
    pane.type(now);
    pane.frame();
    state.counters["edited_kept_per_text_byte"] = static_cast<double>(heap_in_use() - before) / static_cast<double>(text.size());
    for (auto _ : state) {
        now += std::chrono::milliseconds(100);
        pane.type(now);
        pane.frame();
    }
    if (pane.doc.model.blocks[0]->text.find('x') == std::string::npos)
        state.SkipWithError("the character was not typed");
}

void BM_IdleBlinkFrame(benchmark::State& state)
{
    Pane pane(bench::words(static_cast<int>(state.range(0)), true));
    pane.frame();
    for (auto _ : state)
        pane.redraw();
    state.counters["blocks"] = static_cast<double>(pane.doc.model.blocks.size());
}
BENCHMARK(BM_IdleBlinkFrame)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_OneParagraphOpen(benchmark::State& state)
{
    open(state, false);
}
BENCHMARK(BM_OneParagraphOpen)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OneParagraphKey(benchmark::State& state)
{
    type(state, false);
}
BENCHMARK(BM_OneParagraphKey)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShortParagraphsOpen(benchmark::State& state)
{
    open(state, true);
}
BENCHMARK(BM_ShortParagraphsOpen)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShortParagraphsKey(benchmark::State& state)
{
    type(state, true);
}
BENCHMARK(BM_ShortParagraphsKey)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ctrl+End in a note opened at its top: the key's frame, the scroll to the caret and
// the frame there. The caret's line must show in the view.
void to_the_end(benchmark::State& state, bool paragraphs)
{
    Pane pane(bench::words(static_cast<int>(state.range(0)), paragraphs));
    pane.frame();
    std::optional<float> shown;
    for (auto _ : state) {
        shown = pane.to_the_end();
        state.PauseTiming();
        pane.doc.set_selection(pane.view, note::doc::DocSelection::at({ 0, 0 }));
        pane.frame();
        state.ResumeTiming();
    }
    if (!shown || *shown < 0 || *shown > HEIGHT)
        state.SkipWithError("the caret's line does not show after Ctrl+End");
}

// 20,000 lines of words, about 917 KB, pasted at the end of a list item of a small note,
// the frame after it drawn; then undone, and the frame after that. The heap in use above
// the note before the paste, against the pasted text's length. Goal: at most 4x the
// pasted text, and the undo gives it back.
void BM_PasteLinesAtAListItemsEnd(benchmark::State& state)
{
    std::mt19937 random(7);
    std::string lines;
    for (int line = 0; line < 20000; ++line) {
        std::string words;
        while (words.size() < 40)
            (words += bench::WORKING_WORDS[random() % std::size(bench::WORKING_WORDS)]) += ' ';
        words.back() = '\n';
        lines += words;
    }
    double pasted = 0;
    double undone = 0;
    note::doc::Instant now {};
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        std::size_t const before = heap_in_use();
        auto pane = std::make_unique<Pane>("# Plans\n\n- Pack the bags\n- Book the train\n");
        pane->frame();
        pane->doc.set_selection(pane->view, note::doc::DocSelection::at({ 1, pane->doc.model.blocks[1]->text.size() }));
        pane->frame();
        std::size_t const small = heap_in_use() - before;
        state.ResumeTiming();
        now += std::chrono::seconds(5);
        (void)note::edit::apply(pane->doc, pane->view, note::edit::EditAction::paste(lines), now);
        pane->frame();
        state.PauseTiming();
        pasted = static_cast<double>(heap_in_use() - before - small);
        (void)pane->doc.undo(pane->view);
        pane->frame();
        malloc_trim(0);
        undone = static_cast<double>(heap_in_use() - before) - static_cast<double>(small);
        pane.reset();
        state.ResumeTiming();
    }
    double const bytes = static_cast<double>(lines.size());
    state.counters["pasted_bytes"] = bytes;
    state.counters["kept_per_pasted_byte"] = pasted / bytes;
    state.counters["after_undo_per_pasted_byte"] = undone / bytes;
}
BENCHMARK(BM_PasteLinesAtAListItemsEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_OneParagraphCtrlEnd(benchmark::State& state)
{
    to_the_end(state, false);
}
BENCHMARK(BM_OneParagraphCtrlEnd)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ShortParagraphsCtrlEnd(benchmark::State& state)
{
    to_the_end(state, true);
}
BENCHMARK(BM_ShortParagraphsCtrlEnd)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    return bench::run_gui_benchmarks(argc, argv);
}
