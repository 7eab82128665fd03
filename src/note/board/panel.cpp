/*
 * Keeps a card's panel and the note in step, in both directions. refresh_card_panel copies title,
 * details and tasks from the card's blocks into the panel, while the functions that set, add,
 * toggle and remove turn the panel's input into block changes through panel_edit. What the user is
 * typing may differ from the note for a while, so a refresh leaves an editor alone where that is
 * the case. Tasks typed into the details are remembered by id in details_tasks and stay out of the
 * task list. A card's range consists of block indexes, so it must be used before the note changes
 * again.
 */
#include "note/board/panel.hpp"

#include "base/siphash.hpp"
#include "note/board/edits.hpp"
#include "note/board/model.hpp"
#include "note/doc/editable.hpp"
#include "note/markdown.hpp"
#include "unicode/chars.hpp"

#include <algorithm>

namespace note::board {

using doc::Block;
using doc::BlockKind;
using doc::Coalesce;
using doc::Doc;
using doc::DocView;
using doc::DocModel;
using Tag = BlockKind::Tag;

namespace {

// Points into the given list, so it holds only until that list changes; null if no card has the
// id.
BoardCard const* find_card(std::vector<BoardCard> const& cards, std::uint64_t id)
{
    auto const it = std::find_if(cards.begin(), cards.end(), [&](BoardCard const& c) { return c.id == id; });
    return it == cards.end() ? nullptr : &*it;
}

// A copy outside the note: fresh ids, no memos of the text it was read from.
Block fresh_copy(Block const& block, int depth_change)
{
    Block copy = Block::make(block.kind, block.text, block.spans);
    copy.info = block.info;
    // The depth stops at 0, so a shift by -1 leaves a top-level block where it is.
    copy.depth = static_cast<std::uint8_t>(std::max(0, static_cast<int>(block.depth) + depth_change));
    return copy;
}

// The end of the task at `task` with the blocks nested under it.
std::size_t task_end(DocModel const& model, std::size_t task, std::size_t card_end)
{
    // For a task at 4 with blocks of depth 2 at 5 and 6 and one of depth 1 at 7, the end is 7; a
    // task without nested blocks ends right after itself.
    std::size_t i = task + 1;
    while (i < card_end && model.blocks[i]->depth >= 2)
        ++i;
    return i;
}

// The block changes made here all go through this call, so that edit_blocks can tell them from
// edits made elsewhere.
bool panel_edit(Doc& doc, DocView& view, Coalesce coalesce, std::function<bool(DocModel&)> const& change)
{
    return edit_blocks(doc, view, coalesce, FromPanel::Yes, change);
}

// Returns a copy, which outlives a rebuild of the board's list, though its indexes fit only the
// blocks as they are now. None for a card that does not start with a list item: such a card gets
// no details or tasks from the panel.
std::optional<BoardCard> list_item_card(Doc const& doc, std::uint64_t card)
{
    if (!doc.board)
        return std::nullopt;
    BoardCard const* c = find_card(doc.board->cards, card);
    if (!c || !doc.model.blocks[c->start]->kind.is_list_item())
        return std::nullopt;
    return *c;
}

// A numbered item is written with a number and a delimiter, so its tasks take '-' in place of a
// marker.
char task_marker(BlockKind const& kind) { return kind.is(Tag::Numbered) ? '-' : kind.marker; }

bool typed_as_details(CardPanel const& panel, std::uint64_t task)
{
    return std::find(panel.details_tasks.begin(), panel.details_tasks.end(), task) != panel.details_tasks.end();
}

}

// False means that the card is not on the board any more, upon which rebuild closes the panel.
bool refresh_card_panel(CardPanel& panel, DocModel const& model, std::vector<BoardCard> const& cards)
{
    BoardCard const* card = find_card(cards, panel.card);
    if (!card)
        return false;
    std::string bytes;
    // The hash covers the revisions of the card's blocks in order, eight bytes each from the
    // lowest, so an edited, added, removed or moved block shows without comparing texts.
    for (std::size_t i = card->start; i < card->end; ++i) {
        std::uint64_t const revision = model.blocks[i]->revision;
        for (int k = 0; k < 8; ++k)
            bytes += static_cast<char>((revision >> (8 * k)) & 0xFF);
    }
    std::uint64_t const hash = base::siphash13(bytes);
    // hold keeps the editors as they are for one refresh. The hash is stored below all the same,
    // so the change passed over here is not taken for a new one next time.
    if (hash != panel.hash && !panel.hold) {
        // The editors keep their text and caret while the note says the same (a title
        // is kept without the blanks at its ends): a reload or a save meanwhile must
        // not move the caret or drop a space just typed.
        std::string const title = card_title(model.blocks, card->id).value_or("");
        if (title != unicode::chars::trim(panel.title_content.text())) {
            panel.title = title;
            panel.title_content.replace(title);
        }
        std::string const details = card_details(model.blocks, cards, card->id).value_or("");
        if (details != unicode::chars::trim_end(panel.details_content.text()))
            panel.details_content.replace(details);
        // The details come from the note again, and card_details writes no tasks, so tasks once
        // typed there go back to the task list.
        panel.details_tasks.clear();
    }
    std::vector<CardTask> tasks;
    for (std::size_t i = card->start + 1; i < card->end; ++i) {
        Block const& b = *model.blocks[i];
        if (!is_task(b) || typed_as_details(panel, b.id))
            continue;
        CardTask task { b.id, b.kind.checked, card_title(model.blocks, b.id).value_or("") };
        // The note has this task's text trimmed, and without the change that emptied it. The
        // panel's own text is carried over, so a blank just typed or an emptied field is not
        // undone.
        if (panel.mode == CardPanelMode::EditingTask && panel.editing_task == b.id) {
            auto const held = std::find_if(panel.tasks.begin(), panel.tasks.end(), [&](CardTask const& t) { return t.id == b.id; });
            if (held != panel.tasks.end())
                task.text = held->text;
        }
        tasks.push_back(std::move(task));
    }
    panel.tasks = std::move(tasks);
    panel.hash = hash;
    panel.hold = false;
    return true;
}

// A new panel is filled by the same refresh that updates it later, so both show a card in the same
// way.
std::optional<CardPanel> new_card_panel(DocModel const& model, std::vector<BoardCard> const& cards, std::uint64_t card)
{
    CardPanel panel;
    panel.card = card;
    if (!refresh_card_panel(panel, model, cards))
        return std::nullopt;
    return panel;
}

// None says that the card cannot have details, an empty text that it has none yet. The copies move
// up one level, so a block at depth 1 is written as a top-level one; set_card_details moves them
// down again.
std::optional<std::string> card_details(std::vector<doc::SharedBlock> const& blocks, std::vector<BoardCard> const& cards, std::uint64_t card)
{
    BoardCard const* c = find_card(cards, card);
    if (!c || !blocks[c->start]->kind.is_list_item())
        return std::nullopt;
    std::vector<Block> details;
    for (std::size_t i : detail_blocks(blocks, c->start, c->end))
        details.push_back(fresh_copy(*blocks[i], -1));
    if (details.empty())
        return std::string();
    return markdown::blocks_to_text(std::move(details));
}

// Serves cards and tasks alike, as the block is found by its id.
void set_card_text(Doc& doc, DocView& view, std::uint64_t block, std::string_view text)
{
    std::string const trimmed(unicode::chars::trim(text));
    panel_edit(doc, view, Coalesce::Yes, [&](DocModel& model) { return set_block_markdown(model.blocks, block, trimmed); });
}

// Replaces the card's details by the blocks parsed from the text and leaves the tasks of the task
// list as they are. It reuses old blocks that did not change, builds the card's new nested blocks
// in full, and edits the note only if they differ from the old ones.
void set_card_details(Doc& doc, DocView& view, bool typing, std::uint64_t card, std::string_view text)
{
    auto const c = list_item_card(doc, card);
    if (!c)
        return;
    // A leading line keeps "---" from opening front matter; headings become paragraphs
    // of the same text, so nothing typed here splits the column or leaves the card.
    DocModel const parsed = markdown::parse("\n" + std::string(text));
    std::vector<doc::SharedBlock> details;
    for (auto const& b : parsed.blocks) {
        if (is_blank(*b))
            continue;
        Block copy = fresh_copy(*b, 1);
        if (copy.kind.is(Tag::Heading))
            copy.kind = BlockKind::paragraph();
        if (copy.kind.is(Tag::Raw) && unicode::chars::trim(copy.text).starts_with("---"))
            copy.kind = BlockKind::paragraph();
        details.push_back(doc::share(std::move(copy)));
    }
    // The tasks the editor's text made are its details again: the text writes them anew.
    CardPanel* const panel = doc.board->card_panel && doc.board->card_panel->card == card ? &*doc.board->card_panel : nullptr;
    auto const from_text = [&](std::size_t i) { return panel && is_task(*doc.model.blocks[i]) && typed_as_details(*panel, doc.model.blocks[i]->id); };
    // A detail typed as it was is the block it was, in order, so that its lines are
    // written as they were read.
    std::vector<std::size_t> old_details;
    // Collects the indexes of the old details. A task typed there counts with what is nested under
    // it, while another task is skipped whole. Both branches leave i on the last block they
    // covered, as the loop adds one.
    for (std::size_t i = c->start + 1; i < c->end; ++i) {
        if (from_text(i)) {
            std::size_t const end = task_end(doc.model, i, c->end);
            for (; i < end; ++i)
                old_details.push_back(i);
            --i;
        } else if (!is_task(*doc.model.blocks[i])) {
            old_details.push_back(i);
        } else {
            i = task_end(doc.model, i, c->end) - 1;
        }
    }
    // The search goes on after the last match, so no old block is used twice and the order holds.
    // With old details A, B, C and new ones A, C, the first takes block A and the second block C;
    // B is left out. A detail without a match stays a new block and does not move the start.
    std::size_t next_old = 0;
    for (auto& detail : details) {
        for (std::size_t k = next_old; k < old_details.size(); ++k) {
            auto const& old = doc.model.blocks[old_details[k]];
            if (Block::same_content(*detail, *old) && detail->depth == old->depth) {
                detail = old;
                next_old = k + 1;
                break;
            }
        }
    }
    // The card's lines keep their order: the details stand where its first detail
    // stood (before its tasks where it had none), each task with what nests under it.
    std::vector<doc::SharedBlock> nested;
    bool details_placed = false;
    // For a task T1, a detail D and a task T2, new details N give T1, N, T2. Later details add
    // nothing, since all new ones were placed at the first.
    for (std::size_t i = c->start + 1; i < c->end; ++i) {
        bool const typed = from_text(i);
        if (!is_task(*doc.model.blocks[i]) || typed) {
            if (!details_placed)
                nested.insert(nested.end(), details.begin(), details.end());
            details_placed = true;
            if (typed)
                i = task_end(doc.model, i, c->end) - 1;
            continue;
        }
        std::size_t const end = task_end(doc.model, i, c->end);
        nested.insert(nested.end(), doc.model.blocks.begin() + static_cast<std::ptrdiff_t>(i), doc.model.blocks.begin() + static_cast<std::ptrdiff_t>(end));
        i = end - 1;
    }
    if (!details_placed)
        nested.insert(nested.begin(), details.begin(), details.end());
    // The same details typed again change nothing.
    std::size_t const old_count = c->end - c->start - 1;
    // The counts are compared first, which also keeps k inside both lists in the loop.
    bool same = nested.size() == old_count;
    for (std::size_t k = 0; same && k < old_count; ++k) {
        Block const& old = *doc.model.blocks[c->start + 1 + k];
        same = nested[k].get() == &old || (Block::same_content(*nested[k], old) && nested[k]->depth == old.depth);
    }
    if (same)
        return;
    // A task line typed into the details is one task, held as text while it is typed.
    if (panel) {
        // Noted before the edit, so that a refresh caused by it already leaves these tasks out of
        // the task list. Reused blocks keep their ids and are noted again.
        panel->details_tasks.clear();
        for (auto const& detail : details)
            if (is_task(*detail))
                panel->details_tasks.push_back(detail->id);
    }
    // The range still fits, as the note has not changed since it was read. The place to insert is
    // computed anew because the erase makes the iterator invalid.
    panel_edit(doc, view, typing ? Coalesce::Yes : Coalesce::No, [&](DocModel& model) {
        auto const first = model.blocks.begin() + static_cast<std::ptrdiff_t>(c->start + 1);
        model.blocks.erase(first, model.blocks.begin() + static_cast<std::ptrdiff_t>(c->end));
        model.blocks.insert(model.blocks.begin() + static_cast<std::ptrdiff_t>(c->start + 1), nested.begin(), nested.end());
        return true;
    });
}

void add_task(Doc& doc, DocView& view, std::uint64_t card, std::string_view text)
{
    auto const c = list_item_card(doc, card);
    if (!c)
        return;
    std::string const trimmed(unicode::chars::trim(text));
    Block task = Block::plain(BlockKind::todo(task_marker(doc.model.blocks[c->start]->kind), false), "");
    task.depth = 1;
    // Read before the block is moved into the list, to find it there when its text is set.
    std::uint64_t const id = task.id;
    // The empty block and its text go in as one change, after the card's last nested block.
    panel_edit(doc, view, Coalesce::No, [&](DocModel& model) {
        insert_block(model.blocks, c->end, std::move(task));
        set_block_markdown(model.blocks, id, trimmed);
        return true;
    });
}

std::optional<std::uint64_t> insert_task_after(Doc& doc, DocView& view, std::uint64_t card, std::uint64_t task)
{
    auto const c = list_item_card(doc, card);
    if (!c)
        return std::nullopt;
    std::optional<std::size_t> at;
    for (std::size_t i = c->start + 1; i < c->end; ++i) {
        if (doc.model.blocks[i]->id == task) {
            if (!doc.model.blocks[i]->kind.is(Tag::Todo))
                return std::nullopt;
            // Behind the blocks nested under the task, which would otherwise end up under the new
            // one.
            at = task_end(doc.model, i, c->end);
            break;
        }
    }
    if (!at)
        return std::nullopt;
    Block fresh = Block::plain(BlockKind::todo('-', false), "");
    // The new task takes the marker of the task it follows.
    for (std::size_t i = c->start + 1; i < c->end; ++i) {
        if (doc.model.blocks[i]->id == task)
            fresh.kind.marker = doc.model.blocks[i]->kind.marker;
    }
    fresh.depth = 1;
    std::uint64_t const id = fresh.id;
    if (!panel_edit(doc, view, Coalesce::No, [&](DocModel& model) {
            insert_block(model.blocks, *at, std::move(fresh));
            return true;
        }))
        return std::nullopt;
    return id;
}

void toggle_task_done(Doc& doc, DocView& view, std::uint64_t block)
{
    auto const index = block_index(doc.model, block);
    if (!index || !doc.model.blocks[*index]->kind.is(Tag::Todo))
        return;
    panel_edit(doc, view, Coalesce::No, [&](DocModel& model) {
        Block& b = doc::block_mut(model.blocks, *index);
        b.kind.checked = !b.kind.checked;
        return true;
    });
}

void remove_task(Doc& doc, DocView& view, std::uint64_t block)
{
    panel_edit(doc, view, Coalesce::No, [&](DocModel& model) { return model.remove_block_by_id(block); });
}

// Ends the running edit, unless keep is set and the block is the task being edited. Does nothing
// without a panel or an edit, so apply can call it ahead of many messages.
void finish_task_edit(Doc& doc, DocView& view, bool keep, std::uint64_t block)
{
    if (!doc.board || !doc.board->card_panel)
        return;
    CardPanel& panel = *doc.board->card_panel;
    if (panel.mode != CardPanelMode::EditingTask || (keep && panel.editing_task == block))
        return;
    // The mode is reset and the id copied first, because the removal below may rebuild or close
    // the panel.
    panel.mode = CardPanelMode::Shown;
    std::uint64_t const task = panel.editing_task;
    auto const it = std::find_if(panel.tasks.begin(), panel.tasks.end(), [&](CardTask const& t) { return t.id == task; });
    // The panel's text decides, not the note's: for a task emptied key by key the note may still
    // say "m", as blank texts are not written, yet the task is removed.
    if (it != panel.tasks.end() && unicode::chars::is_blank(it->text))
        remove_task(doc, view, task);
}

}
