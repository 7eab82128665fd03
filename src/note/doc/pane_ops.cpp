// What the note pane does to a note besides editing its text: several carets,
// the next occurrence, todos, the todo sort and folded sections.
#include "note/doc/editable.hpp"
#include "unicode/segment.hpp"

#include <algorithm>

namespace note::doc {

namespace {

// Both ends count, so an empty selection holds its own caret position.
bool holds(DocSelection const& selection, DocPos p)
{
    return selection.start() <= p && p <= selection.end();
}

// Lets match_in pass over occurrences that are already selected, whether by the main selection or
// an extra one.
bool starts_a_selection(Doc const& doc, DocView const& view, DocPos p)
{
    if (view.selection.start() == p)
        return true;
    return std::any_of(view.extra_selections.begin(), view.extra_selections.end(), [&](DocSelection const& s) { return s.start() == p; });
}

// The first non-overlapping match of the needle in the block from `from` on
// that no selection starts at, and that starts before `before`.
std::optional<DocSelection> match_in(Doc const& doc, DocView const& view, std::uint64_t block, std::uint64_t from, std::uint64_t before, std::string_view needle)
{
    std::string_view const text = doc.model.blocks[block]->text;
    std::size_t at = from;
    // The needle must not be empty, or the step below would not advance; the only caller returns
    // early on an empty selection. In "aaaa" the needle "aa" is tried at 0 and 2, never at 1.
    while (at <= text.size()) {
        std::size_t const found = text.find(needle, at);
        if (found == std::string_view::npos || found >= before)
            return std::nullopt;
        DocPos const start { block, found };
        if (!starts_a_selection(doc, view, start))
            return DocSelection { start, { block, found + needle.size() } };
        at = found + needle.size();
    }
    return std::nullopt;
}

}

void Doc::add_selection(DocView& view, DocPos from, DocPos to)
{
    from = clamp(model, from);
    DocPos const p = clamp(model, to);
    DocSelection const main = view.selection;
    // Outside the main selection, a place inside an extra selection removes that one, and any
    // other place starts a new main selection while the old one becomes an extra.
    if (p < main.start() || main.end() < p || view.extra_selections.empty()) {
        auto const hit = std::find_if(view.extra_selections.begin(), view.extra_selections.end(), [&](DocSelection const& s) { return holds(s, p); });
        if (hit != view.extra_selections.end()) {
            view.extra_selections.erase(hit);
        } else {
            view.extra_selections.push_back(main);
            view.selection = { from, p };
        }
    } else {
        // A place inside the main selection drops it, and the extra added last takes over as main.
        view.selection = view.extra_selections.back();
        view.extra_selections.pop_back();
    }
    view.pending_style.reset();
    end_edit_group();
}

// The first call at a bare caret only selects the word there. Later calls look for the selected
// text and add one occurrence each.
void Doc::select_next_occurrence(DocView& view)
{
    view.selection = clamp(model, view.selection);
    if (view.selection.is_empty()) {
        DocPos const caret = view.selection.caret;
        std::string_view const text = model.blocks[caret.block]->text;
        for (auto const& segment : unicode::word_segments(text)) {
            // Takes the first segment that ends after the caret, so a caret between two takes the
            // one behind it: in "ab cd", offset 3 selects "cd". At the end of the text no segment
            // ends later, so the last one is taken.
            if (segment.end > caret.offset || segment.end == text.size()) {
                if (segment.end > segment.start)
                    view.selection = { { caret.block, segment.start }, { caret.block, segment.end } };
                break;
            }
        }
        return;
    }
    DocPos const start = view.selection.start();
    DocPos const end = view.selection.end();
    // Matches are searched block by block, so text that spans blocks cannot be found again.
    if (start.block != end.block)
        return;
    std::string const needle(model.blocks[start.block]->text.substr(start.offset, end.offset - start.offset));
    std::uint64_t const count = model.blocks.size();
    constexpr std::uint64_t ANYWHERE = ~std::uint64_t { 0 };
    // The search runs from the end of the selection to the end of its block, then through the
    // other blocks, then through the start of its own block.
    std::optional<DocSelection> found = match_in(*this, view, start.block, end.offset, ANYWHERE, needle);
    // Wraps past the last block: with 4 blocks and the selection in block 2, it visits 3, 0 and 1.
    for (std::uint64_t step = 1; !found && step < count; ++step)
        found = match_in(*this, view, (start.block + step) % count, 0, ANYWHERE, needle);
    // The limit stops this last pass at the selection, since the part behind it was searched
    // first.
    if (!found)
        found = match_in(*this, view, start.block, 0, start.offset, needle);
    if (!found)
        return;
    // The new match becomes the main selection, so the next call goes on from there.
    view.extra_selections.push_back(view.selection);
    view.selection = *found;
    retain_folded(view);
}

void Doc::toggle_todo_at(DocView& view, std::uint64_t index)
{
    view.extra_selections.clear();
    if (index >= model.blocks.size() || !model.blocks[index]->kind.is(BlockKind::Tag::Todo))
        return;
    auto before = begin_edit(view);
    Block& block = block_mut(model.blocks, index);
    block.kind.checked = !block.kind.checked;
    clamp_selection(view);
    finish_edit(std::move(before), Coalesce::No);
}

void Doc::sort_todos(DocView& view, bool descending)
{
    if (mode.is_source())
        return;
    view.extra_selections.clear();
    std::vector<std::size_t> order;
    order.reserve(model.blocks.size());
    sort_todo_runs(model, 0, model.blocks.size(), descending, order);
    // order[i] is the old index of the block that goes to place i. If it is still ascending,
    // nothing would move, so no edit is begun.
    bool const unchanged = std::is_sorted(order.begin(), order.end());
    if (unchanged)
        return;
    auto before = begin_edit(view);
    std::vector<SharedBlock> sorted;
    sorted.reserve(order.size());
    // The inverse of order, from old index to new: order 2, 0, 1 gives 1, 2, 0. The selection
    // needs this direction.
    std::vector<std::uint64_t> new_index(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(model.blocks[order[i]]);
        new_index[order[i]] = i;
    }
    std::vector<std::uint64_t> moved;
    // Lists every block whose index changed, including those that only made room for another.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != i)
            moved.push_back(sorted[i]->id);
    }
    model.reorder(std::move(sorted));
    // Only the block index is mapped; the offset stays, as the block's text is the same in its new
    // place.
    view.selection.anchor.block = new_index[clamp(model, view.selection.anchor).block];
    view.selection.caret.block = new_index[clamp(model, view.selection.caret).block];
    clamp_selection(view);
    finish_edit(std::move(before), Coalesce::No);
    moved_blocks = std::move(moved);
    motion_generation = next_counter();
}

void Doc::toggle_fold(DocView& view, std::uint64_t index)
{
    if (index >= model.blocks.size() || !model.blocks[index]->kind.is(BlockKind::Tag::Heading))
        return;
    std::uint64_t const id = model.blocks[index]->id;
    // erase tells whether the heading was folded: if so, it is now open and the work is done.
    // Folds are kept by block id, so they stay with a heading when blocks before it come or go.
    if (view.folded.erase(id) > 0)
        return;
    view.folded.insert(id);
    // Needed only on folding, when the caret may have ended up in the hidden part.
    move_caret_out_of_fold(view);
}

void Doc::fold_all(DocView& view, bool fold)
{
    if (!fold) {
        view.folded.clear();
        return;
    }
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        // Skips a block whose section is just itself, as a fold there would have nothing to hide.
        if (section_end(model.blocks, i) > i + 1)
            view.folded.insert(model.blocks[i]->id);
    }
    move_caret_out_of_fold(view);
}

std::optional<std::size_t> enclosing_heading(std::vector<SharedBlock> const& blocks, std::size_t caret)
{
    // Walks back from the caret, so the nearest heading wins over the ones around it. The bound
    // brings a caret past the end down to the last block, and an empty list gives no heading.
    for (std::size_t i = std::min(caret + 1, blocks.size()); i-- > 0;) {
        // A heading encloses itself; one further up counts only if its section reaches past the
        // caret.
        if (blocks[i]->kind.is(BlockKind::Tag::Heading) && (i == caret || caret < section_end(blocks, i)))
            return i;
    }
    return std::nullopt;
}

}
