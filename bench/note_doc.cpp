// Typing into the middle of a 1 MB note, one character at a time, each character
// one edit transaction with its undo bookkeeping. Goal: under 50 µs a character.
// The yardstick is the same insertions into the model without the transaction.
// The memory benchmark counts the bytes each undo entry holds of its own.

#include "note/doc/editable.hpp"
#include "note_text.hpp"

#include <benchmark/benchmark.h>

#include <unordered_set>

namespace {

using namespace note::doc;
using namespace std::chrono_literals;

constexpr int CHARACTERS = 1000;
// A fast typist: ten characters a second.
constexpr auto KEY_GAP = 100ms;

// The bench note, with the caret of `view` in the middle of its middle paragraph.
Doc middle_of_note(DocView& view)
{
    Doc doc = Doc::create({ "bench.md", bench::note_text(), std::nullopt });
    std::size_t block = doc.model.blocks.size() / 2;
    while (!doc.model.blocks[block]->kind.is(BlockKind::Tag::Paragraph))
        ++block;
    doc.set_selection(view, DocSelection::at({ block, doc.model.blocks[block]->text.size() / 2 }));
    return doc;
}

void type_one(Doc& doc, DocView& view, Instant now)
{
    auto before = doc.begin_edit(view);
    DocPos const at = view.selection.caret;
    view.selection = DocSelection::at(doc.model.insert_text(at.block, at.offset, "x", doc.current_style(view)));
    doc.finish_edit(std::move(before), Coalesce::Yes, now);
}

// One note for all iterations: the typed text grows and the history fills up to
// its limit, as in a long session.
void TypeWithUndo(benchmark::State& state)
{
    DocView view;
    Doc doc = middle_of_note(view);
    Instant now {};
    for (auto _ : state) {
        for (int i = 0; i < CHARACTERS; ++i) {
            now += KEY_GAP;
            type_one(doc, view, now);
        }
    }
    benchmark::DoNotOptimize(doc.revision);
    state.counters["blocks"] = static_cast<double>(doc.model.blocks.size());
    state.counters["undo_entries"] = static_cast<double>(doc.undo_stack.size());
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(state.iterations() * CHARACTERS),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void TypeIntoModelOnly(benchmark::State& state)
{
    DocView view;
    Doc doc = middle_of_note(view);
    DocPos at = view.selection.caret;
    for (auto _ : state) {
        for (int i = 0; i < CHARACTERS; ++i)
            at = doc.model.insert_text(at.block, at.offset, "x", {});
    }
    benchmark::DoNotOptimize(at);
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(state.iterations() * CHARACTERS),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::size_t block_bytes(Block const& block)
{
    return sizeof(Block) + block.text.capacity() + block.spans.capacity() * sizeof(Span);
}

// Separate edits (no coalescing): the bytes each entry holds that neither the note
// nor an older entry holds, against the size of the block the edit changed. The
// first entry holds the whole chunk tree (16 bytes a block), counted apart; the
// figure is the mean over the later ones.
void UndoEntryBytes(benchmark::State& state)
{
    constexpr int EDITS = 50;
    double per_entry = 0;
    double first_entry = 0;
    double changed = 0;
    for (auto _ : state) {
        DocView view;
        Doc doc = middle_of_note(view);
        for (int i = 0; i < EDITS; ++i) {
            auto before = doc.begin_edit(view);
            DocPos const at = view.selection.caret;
            view.selection = DocSelection::at(doc.model.insert_text(at.block, at.offset, "x", {}));
            doc.finish_edit(std::move(before), Coalesce::No);
        }
        std::unordered_set<Block const*> seen;
        for (auto const& block : doc.model.blocks)
            seen.insert(block.get());
        std::size_t total = 0;
        BlockTree const* older = nullptr;
        for (auto const& entry : doc.undo_stack) {
            std::size_t bytes = sizeof(DocSnapshot) + entry.blocks.own_bytes(older ? *older : BlockTree {});
            for (auto const& block : entry.blocks.blocks()) {
                if (seen.insert(block.get()).second)
                    bytes += block_bytes(*block);
            }
            if (older)
                total += bytes;
            else
                first_entry = static_cast<double>(bytes);
            older = &entry.blocks;
        }
        per_entry = static_cast<double>(total) / (EDITS - 1);
        changed = static_cast<double>(block_bytes(*doc.model.blocks[view.selection.caret.block]));
        benchmark::DoNotOptimize(total);
    }
    state.counters["bytes_per_entry"] = per_entry;
    state.counters["first_entry_bytes"] = first_entry;
    state.counters["changed_block_bytes"] = changed;
}

}

BENCHMARK(TypeWithUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeIntoModelOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(UndoEntryBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
