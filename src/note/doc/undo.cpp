// Undo and redo of a note, and the edit transaction every change of its content
// runs. Snapshots share the model's blocks; edits copy only the blocks they write.
#include "note/doc/editable.hpp"

#include "base/heap.hpp"
#include "note/board/edits.hpp"
#include "note/markdown.hpp"

#include <algorithm>
#include <numeric>

namespace note::doc {

namespace {

using namespace std::chrono_literals;

// Typing joins the open group while pauses stay under a second and the group
// under five.
constexpr auto GROUP_PAUSE = 1s;
constexpr auto GROUP_SPAN = 5s;

// An undo or redo that takes this many bytes of text out of the note frees what the
// page and the edits made of them, megabytes for a large paste, which the heap would
// otherwise keep from the system.
constexpr std::size_t LARGE_DROP = 256 * 1024;

std::size_t text_bytes(DocModel const& model)
{
    return std::accumulate(model.blocks.begin(), model.blocks.end(), std::size_t(0),
        [](std::size_t sum, SharedBlock const& block) { return sum + block->text.size(); });
}

// A clock that reads earlier than the stored instant counts as no time elapsed.
std::chrono::nanoseconds elapsed(Instant from, Instant now)
{
    return now > from ? now - from : std::chrono::nanoseconds(0);
}

// Content taken back from a snapshot keeps the file's own form: how its lines end and
// its byte order mark belong to the file, not to an edit.
DocModel with_file_form(DocModel restored, DocModel const& current)
{
    restored.line_ending = current.line_ending;
    restored.byte_order_mark = current.byte_order_mark;
    return restored;
}

}

DocSnapshot Doc::snapshot(DocSelection selection) const
{
    if (mode.is_source()) {
        DocModel const parsed = markdown::parse(mode.source->text());
        return { BlockTree(parsed.blocks, {}), parsed.source, {}, next_counter() };
    }
    last_snapshot_blocks = BlockTree(model.blocks, last_snapshot_blocks);
    return { last_snapshot_blocks, model.source, std::move(selection), next_counter() };
}

DocTask Doc::restore(DocView& view, DocSnapshot snapshot)
{
    end_edit_group();
    view.extra_selections.clear();
    std::size_t const bytes_before = text_bytes(model);
    model = with_file_form(snapshot.model(), model);
    view.selection = clamp(model, snapshot.selection);
    retain_folded(view);
    view.pending_style.reset();
    refresh(view);
    if (!board && mode.is_source())
        mode.source->replace(markdown::write(model));
    content_changed();
    if (bytes_before > text_bytes(model) + LARGE_DROP)
        base::give_back_free_memory();
    refresh_find(view);
    if (board || mode.is_source())
        return {};
    return scroll_to_caret(view);
}

DocTask Doc::undo(DocView& view)
{
    if (board && board->title_edit) {
        end_card_edit(view);
        return {};
    }
    if (undo_stack.empty())
        return {};
    DocSnapshot taken = std::move(undo_stack.back());
    undo_stack.pop_back();
    redo_stack.push_back(snapshot(view.selection));
    return restore(view, std::move(taken));
}

DocTask Doc::redo(DocView& view)
{
    end_card_edit(view);
    if (redo_stack.empty())
        return {};
    DocSnapshot taken = std::move(redo_stack.back());
    redo_stack.pop_back();
    undo_stack.push_back(snapshot(view.selection));
    return restore(view, std::move(taken));
}

void Doc::push_undo(DocSnapshot entry)
{
    if (undo_stack.size() >= UNDO_LIMIT)
        undo_stack.erase(undo_stack.begin());
    undo_stack.push_back(std::move(entry));
    redo_stack.clear();
}

bool Doc::joins_edit_group(Instant now) const
{
    return edit_group && elapsed(edit_group->last, now) < GROUP_PAUSE && elapsed(edit_group->start, now) < GROUP_SPAN;
}

bool Doc::finish_edit(DocSnapshot before, Coalesce coalesce, Instant now)
{
    if (before.blocks.same_as(model.blocks, last_difference))
        return false;
    if (coalesce == Coalesce::Yes) {
        if (joins_edit_group(now)) {
            edit_group->last = now;
        } else {
            edit_group = EditGroup { now, now };
            push_undo(std::move(before));
        }
    } else {
        end_edit_group();
        push_undo(std::move(before));
    }
    content_changed();
    return true;
}

bool Doc::finish_edit(DocSnapshot before, Coalesce coalesce)
{
    return finish_edit(std::move(before), coalesce, std::chrono::steady_clock::now());
}

void Doc::end_card_edit(DocView& view)
{
    if (!board || !board->title_edit)
        return;
    board::TitleEdit const edit = *board->title_edit;
    board->title_edit.reset();
    // The entry pushed when the card's block went in, or when a save took the typed
    // title, is taken back only while it is still the newest; after any other edit the
    // card alone is removed, or its title put back, as an edit of its own, so that the
    // other change stays.
    bool const new_card = edit.is_new || edit.was_new_card;
    bool const own_entry_newest = edit.inserted_entry && !undo_stack.empty() && undo_stack.back().id == *edit.inserted_entry;
    if ((new_card || edit.inserted_entry) && own_entry_newest) {
        model = with_file_form(undo_stack.back().model(), model);
        undo_stack.pop_back();
        clamp_selection(view);
        content_changed();
    } else if (new_card) {
        auto before = begin_edit(view);
        model.remove_block_by_id(edit.id);
        finish_edit(std::move(before), Coalesce::No);
    } else if (edit.inserted_entry) {
        board::restore_title(*this, view, edit);
        return;
    }
    refresh(view);
}

std::vector<Block> Doc::copy_range(DocModel const& model, DocPos start, DocPos end)
{
    start = clamp(model, start);
    end = clamp(model, end);
    std::vector<Block> blocks;
    if (end.block < start.block)
        return blocks;
    for (std::uint64_t i = start.block; i <= end.block; ++i)
        blocks.push_back(copy_block_part(model, start, end, i));
    return blocks;
}

std::string Doc::copy_text(DocModel const& model, DocPos start, DocPos end)
{
    auto blocks = copy_range(model, start, end);
    if (blocks.size() == 1) {
        Block& part = blocks.front();
        // Code and verbatim Markdown are their text; other blocks' text goes as a paragraph's.
        if (part.kind.is(BlockKind::Tag::Code) || part.kind.is(BlockKind::Tag::Raw))
            return part.text;
        part.kind = BlockKind::paragraph();
        part.depth = 0;
    }
    return markdown::blocks_to_text(std::move(blocks));
}

Block copy_block_part(DocModel const& model, DocPos start, DocPos end, std::size_t index)
{
    Block const& from = *model.blocks[index];
    std::uint64_t const cut_start = index == start.block ? start.offset : 0;
    std::uint64_t const cut_end = std::max(cut_start, index == end.block ? end.offset : from.text.size());
    Block block = Block::make(from.kind, from.text.substr(cut_start, cut_end - cut_start),
        spans_between(from, cut_start, cut_end));
    block.depth = from.depth;
    block.info = from.info;
    return block;
}

}
