/*
 * Turns actions on a board into changes of the note's block list, and keeps the selection, the
 * card panel and the title editor in step with them. apply_action closes any open task or title
 * edit, then looks up its target by id and hands a change to edit_blocks, which wraps it in an
 * undo step and refreshes. A title edit has its own path through apply_title_edit, so that naming
 * a new card can join the step that inserted it. The board's indexes point into the blocks as they
 * were at its last rebuild, so targets are worked out before the blocks change, and ids are what
 * carries over afterwards.
 */
#include "note/board/edits.hpp"

#include "note/board/layout/geometry.hpp"
#include "note/board/model.hpp"
#include "note/board/panel.hpp"
#include "note/front_matter.hpp"
#include "note/markdown.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace note::board {

using doc::Block;
using doc::BlockKind;
using doc::Coalesce;
using doc::Doc;
using doc::DocView;
using doc::DocModel;
using doc::DocTask;
using Tag = BlockKind::Tag;

namespace {

// The order must follow the values of ColumnColor, because column_color_name uses the colour as an
// index here. The names are also what is written to the front matter.
constexpr std::array<std::string_view, 7> COLOUR_NAMES { "blue", "purple", "green", "orange", "cyan", "yellow", "red" };

bool undoable(Doc& doc, DocView& view, std::function<bool(DocModel&)> const& change) { return edit_blocks(doc, view, Coalesce::No, FromPanel::No, change); }

// Ids the board does not know are dropped and duplicates merged, so cards 7, 3, 7 give 3, 7.
// Callers rely on the rising order: for the binary search in card_insert_index, for removal from
// the back, and for taking front and back as the range.
std::vector<std::size_t> card_indexes(Board const& board, std::vector<std::uint64_t> const& ids)
{
    std::vector<std::size_t> indexes;
    for (std::uint64_t id : ids) {
        if (auto const i = card_index(board, id))
            indexes.push_back(*i);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

void remove_range(DocModel& model, std::size_t start, std::size_t end)
{
    model.blocks.erase(model.blocks.begin() + static_cast<std::ptrdiff_t>(start), model.blocks.begin() + static_cast<std::ptrdiff_t>(end));
}

// Gives the archive's column only while archived cards are shown. It is recognised by its
// heading's block index, so another column with the same title is not mistaken for it.
std::optional<std::size_t> archive_column_index(Board const& board)
{
    if (board.archive.state == ArchiveState::Missing || !board.show_archived)
        return std::nullopt;
    for (std::size_t i = 0; i < board.columns.size(); ++i) {
        if (board.columns[i].has_heading && board.columns[i].heading == board.archive.heading)
            return i;
    }
    return std::nullopt;
}

// The result is empty both when the note has no front matter and when its first block cannot be
// split.
std::string header_of(DocModel const& model)
{
    if (!doc::is_front_matter(model, 0))
        return {};
    auto const header = front_matter::split(model.blocks.front()->text);
    return header ? std::string(*header) : std::string();
}

bool flip_checked(std::vector<doc::SharedBlock>& blocks, std::size_t index)
{
    if (!blocks[index]->kind.is(Tag::Todo))
        return false;
    Block& b = doc::block_mut(blocks, index);
    b.kind.checked = !b.kind.checked;
    return true;
}

float card_centre(layout::BoardLayout const& layout, std::size_t card)
{
    layout::Rect const r = layout::card_rect(layout, card);
    return r.y + r.height / 2;
}

DocTask focus_title_editor(Doc const& doc, DocView const& view)
{
    return DocTask::batch(DocTask(kit::core::focus(view.card_editor_id)), DocTask(kit::core::move_cursor_to_end(view.card_editor_id)));
}

BlockKind new_card_kind(DocModel const& model, Board const& board, BoardColumn const& column)
{
    if (column.end_card > column.first_card) {
        BlockKind const last = model.blocks[board.cards[column.end_card - 1].start]->kind;
        switch (last.tag) {
        case Tag::Bullet:
            return BlockKind::bullet(last.marker);
        case Tag::Numbered:
            return BlockKind::numbered(last.start + 1, last.delimiter);
        case Tag::Todo:
            return BlockKind::todo(last.marker, false);
        default:
            break;
        }
    }
    return BlockKind::bullet('-');
}

}

// Runs one change of the blocks as an undoable edit and tells whether it took effect. A change
// that returns false must have left the model untouched, because the state taken by begin_edit is
// then dropped and nothing is refreshed.
bool edit_blocks(Doc& doc, DocView& view, Coalesce coalesce, FromPanel from_panel, std::function<bool(DocModel&)> const& change)
{
    if (!doc.board)
        return false;
    auto before = doc.begin_edit(view);
    if (!change(doc.model))
        return false;
    // The note never goes without a block.
    if (doc.model.blocks.empty())
        doc.model.blocks.push_back(doc::share(Block::plain(BlockKind::paragraph(), "")));
    if (!doc.finish_edit(std::move(before), coalesce))
        return false;
    // The hold is set before the refresh below, so it is already in place when the board is
    // brought up to date.
    if (from_panel == FromPanel::Yes && doc.board && doc.board->card_panel)
        doc.board->card_panel->hold = true;
    // The change may have removed blocks the selection pointed at, so the selection is clamped
    // before anything is refreshed from it.
    doc.clamp_selection(view);
    doc.refresh(view);
    return true;
}

std::string_view column_color_name(ColumnColor colour) { return COLOUR_NAMES[static_cast<std::size_t>(colour)]; }

// An index past the end appends. The id is read before the block is moved away, and callers use it
// to find the block again.
std::uint64_t insert_block(std::vector<doc::SharedBlock>& blocks, std::size_t index, Block block)
{
    std::uint64_t const id = block.id;
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(std::min(index, blocks.size())), doc::share(std::move(block)));
    return id;
}

// Replaces the text and spans of one block from typed markdown, leaving its id, kind and depth as
// they are. It fails when the id is not found or the block has no line prefix.
bool set_block_markdown(std::vector<doc::SharedBlock>& blocks, std::uint64_t id, std::string_view text)
{
    auto const it = std::find_if(blocks.begin(), blocks.end(), [&](auto const& b) { return b->id == id; });
    if (it == blocks.end())
        return false;
    auto const prefix = line_prefix(**it);
    if (!prefix)
        return false;
    std::size_t const index = static_cast<std::size_t>(it - blocks.begin());
    BlockKind const kind = (*it)->kind;
    // Parsing with the block's own prefix reads the typed text as it would be read in the note,
    // inline markup included.
    DocModel const parsed = markdown::parse(*prefix + std::string(text));
    std::vector<Block const*> found;
    for (auto const& b : parsed.blocks) {
        if (!is_blank(*b))
            found.push_back(b.get());
    }
    Block& target = doc::block_mut(blocks, index);
    // The parsed result counts only if it is a single block of the same kind at depth 0. Text that
    // would split into two blocks or turn into another kind is kept literally instead, so that a
    // title cannot change the structure of the board.
    if (found.size() == 1 && found.front()->depth == 0 && found.front()->kind == kind) {
        target.text = found.front()->text;
        target.spans = found.front()->spans;
    } else {
        Block const plain = Block::plain(kind, std::string(text));
        target.text = plain.text;
        target.spans = plain.spans;
    }
    return true;
}

// The order of the selection matters: its last id is the anchor for extending, for moving to a
// neighbour and for choosing a column.
void select_card(Board& board, std::uint64_t id, SelectMode mode)
{
    auto& selection = board.selection;
    switch (mode) {
    case SelectMode::Replace:
        selection = { id };
        return;
    case SelectMode::Toggle:
        if (contains_id(selection, id))
            std::erase(selection, id);
        else
            selection.push_back(id);
        return;
    case SelectMode::Extend: {
        if (selection.empty()) {
            selection = { id };
            return;
        }
        auto const anchor = card_index(board, selection.back());
        auto const target = card_index(board, id);
        // A range is filled only within one column. Extending from card 3 to card 6 there selects
        // 3, 4, 5 and 6; across columns just the clicked card is added.
        if (anchor && target && board.cards[*anchor].column == board.cards[*target].column) {
            std::size_t const low = std::min(*anchor, *target);
            std::size_t const high = std::max(*anchor, *target);
            for (std::size_t i = low; i <= high; ++i) {
                if (!contains_id(selection, board.cards[i].id))
                    selection.push_back(board.cards[i].id);
            }
        }
        // The clicked card is moved to the end, which makes it the anchor of the next step even if
        // it was selected before.
        std::erase(selection, id);
        selection.push_back(id);
        return;
    }
    }
}

// Gives the block index at which cards must go in to stand at the given place among the cards that
// stay. moved must be sorted. In a column of cards 0 to 3 with card 1 moved, index 1 means the
// start of card 2. An index past the end means after the last staying card.
std::size_t card_insert_index(Board const& board, std::size_t column, std::size_t index, std::vector<std::size_t> const& moved)
{
    BoardColumn const& c = board.columns[column];
    std::vector<std::size_t> remaining;
    for (std::size_t i = c.first_card; i < c.end_card; ++i) {
        if (!std::binary_search(moved.begin(), moved.end(), i))
            remaining.push_back(i);
    }
    if (index < remaining.size())
        return board.cards[remaining[index]].start;
    if (!remaining.empty())
        return board.cards[remaining.back()].end;
    // With no card left to stand beside, the place is right under the heading, or the column's
    // start if it has none.
    return c.has_heading ? c.heading + 1 : c.start;
}

// Counts places among the lane's columns without the excluded one, as card_insert_index does for
// cards. An empty excluded equals no column, so then all of them count.
std::size_t column_insert_index(Board const& board, std::size_t lane, std::size_t index, std::optional<std::size_t> excluded)
{
    BoardLane const& l = board.lanes[lane];
    std::vector<std::size_t> listed;
    for (std::size_t c = l.first_column; c < l.end_column; ++c) {
        if (c != excluded)
            listed.push_back(c);
    }
    if (listed.empty())
        return l.end;
    // A column without a heading stays first in its lane, since blocks put before it would take
    // its place at the front.
    if (!board.columns[listed.front()].has_heading)
        index = std::max<std::size_t>(index, 1);
    if (index < listed.size())
        return board.columns[listed[index]].start;
    return board.columns[listed.back()].end;
}

// Moves the cards' blocks to target and returns where the first of them ends up. indexes must be
// rising, and target is given in block positions from before the move.
std::size_t move_card_blocks(DocModel& model, std::vector<BoardCard> const& cards, std::vector<std::size_t> const& indexes, std::size_t target)
{
    std::vector<doc::SharedBlock> moved;
    // Going from the last card to the first keeps the starts of the cards still to be moved
    // correct, and inserting each at the front of moved keeps their order.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        BoardCard const& card = cards[*it];
        auto const first = model.blocks.begin() + static_cast<std::ptrdiff_t>(card.start);
        auto const last = model.blocks.begin() + static_cast<std::ptrdiff_t>(card.end);
        moved.insert(moved.begin(), first, last);
        model.blocks.erase(first, last);
        // Each card taken out before the target pulls it back by its length. With cards at blocks
        // 2 to 3 and 6, and target 8, removing block 6 gives 7 and removing blocks 2 and 3 gives
        // 5.
        if (card.start < target)
            target -= card.end - card.start;
    }
    model.blocks.insert(model.blocks.begin() + static_cast<std::ptrdiff_t>(target), moved.begin(), moved.end());
    return target;
}

bool move_cards_to_column(DocModel& model, Board const& board, std::vector<std::uint64_t> const& ids, std::uint64_t column_id, std::size_t index)
{
    auto const column = column_index(board, column_id);
    if (!column)
        return false;
    std::vector<std::size_t> const indexes = card_indexes(board, ids);
    if (indexes.empty())
        return false;
    BoardColumn const& c = board.columns[*column];
    // A run of neighbouring cards dropped where it already stands is no change and must leave no
    // undo step. If cards 12 and 13 of a column holding 10 to 13 go to index 5, two cards stay,
    // the index is cut to 2, and 12 is already at place 2.
    bool const consecutive = indexes.back() - indexes.front() + 1 == indexes.size();
    bool const inside = indexes.front() >= c.first_card && indexes.back() < c.end_card;
    if (consecutive && inside) {
        std::size_t const not_moved = (c.end_card - c.first_card) - indexes.size();
        if (indexes.front() - c.first_card == std::min(index, not_moved))
            return false;
    }
    std::size_t const target = card_insert_index(board, *column, index, indexes);
    move_card_blocks(model, board.cards, indexes, target);
    return true;
}

bool move_to_archive(DocModel& model, Board const& board, std::vector<std::uint64_t> const& ids)
{
    std::vector<std::size_t> indexes = card_indexes(board, ids);
    // Cards standing in the shown archive column are left out, so archiving them again does not
    // reorder them.
    if (auto const archive = archive_column_index(board))
        std::erase_if(indexes, [&](std::size_t i) { return board.cards[i].column == *archive; });
    if (indexes.empty())
        return false;
    if (board.archive.state != ArchiveState::Missing) {
        // Newly archived cards go to the top of the archive, directly under its heading.
        move_card_blocks(model, board.cards, indexes, board.archive.heading + 1);
        return true;
    }
    // Blank blocks at the end of the note are stepped over, so the new archive follows the last
    // block with content.
    std::size_t end = model.blocks.size();
    while (end > 0 && is_blank(*model.blocks[end - 1]))
        --end;
    std::size_t const at = move_card_blocks(model, board.cards, indexes, end);
    // Both inserts use the same index, so the later one ends up first: the result is divider,
    // heading, then the moved cards.
    insert_block(model.blocks, at, Block::plain(BlockKind::heading(board.column_level), "Archive"));
    insert_block(model.blocks, at, Block::plain(BlockKind::divider(), ""));
    return true;
}

void toggle_expanded(Board& board, DocModel const& model, std::uint64_t card)
{
    if (board.expanded.contains(card))
        board.expanded.erase(card);
    else
        board.expanded.insert(card);
    // Expanding a card changes no block, so the rebuild is forced instead of being left to notice
    // a change.
    board.force_rebuild();
    rebuild(board, model);
}

void set_subtasks_expanded(Board& board, DocModel const& model, bool expanded)
{
    board.all_subtasks_expanded = expanded;
    // The entries of single cards are dropped with the new setting, so no earlier toggle stays
    // behind to mix with it.
    board.expanded.clear();
    board.force_rebuild();
    rebuild(board, model);
}

// Changes only the board's view, outside edit_blocks, so switching the archive on or off makes no
// undo step. An open title is committed first, before the board is rebuilt.
void toggle_show_archived(Doc& doc, DocView& view)
{
    commit_title_edit(doc, view);
    if (!doc.board)
        return;
    doc.board->show_archived = !doc.board->show_archived;
    doc.board->layout_key.blocks.clear();
    rebuild(*doc.board, doc.model);
}

void set_column_color(Doc& doc, DocView& view, std::string_view key, std::optional<std::string_view> colour)
{
    // The new header is worked out on a copy first, so choosing the colour a column already has
    // adds nothing to the undo stack.
    std::string const old = header_of(doc.model);
    std::string const updated = front_matter::set_color(old, key, colour);
    if (updated == old)
        return;
    undoable(doc, view, [&](DocModel& model) {
        front_matter::replace_block(model, updated);
        return true;
    });
}

// Opens the title editor on a block, a card or a column heading, with the current title as both
// the typed and the initial text. Without a board, or for a block with no title, it does nothing.
DocTask begin_card_edit(Doc& doc, DocView& view, std::uint64_t block, bool is_new)
{
    if (!doc.board)
        return {};
    auto const title = card_title(doc.model.blocks, block);
    if (!title)
        return {};
    TitleEdit edit;
    edit.text = *title;
    edit.initial_text = *title;
    edit.id = block;
    edit.is_new = is_new;
    // The newest undo entry is taken to be the insertion of this block, so a call with is_new must
    // come directly after the edit that inserted it, as AddCard and AddColumn do.
    if (is_new && !doc.undo_stack.empty())
        edit.inserted_entry = doc.undo_stack.back().id;
    // The title is typed on the board, so the panel over it goes.
    doc.board->card_panel.reset();
    doc.board->title_edit = std::move(edit);
    return focus_title_editor(doc, view);
}

namespace {

// The typed title goes into its block; a blank one takes a card made for it away again.
void apply_title_edit(Doc& doc, DocView& view, TitleEdit edit)
{
    // Surrounding blanks never reach the block, and a title of nothing but blanks counts as empty.
    // For an existing card an empty title is ignored and the old one stays.
    std::string const trimmed(unicode::chars::trim(edit.text));
    if (trimmed.empty()) {
        if (edit.is_new) {
            // The block goes as it came: the cancel takes its insertion back.
            doc.board->title_edit = std::move(edit);
            // commit_title_edit had already taken the edit off the board, and this call gets only
            // the doc and the view, so the edit has to be back on the board by now.
            doc.end_card_edit(view);
        }
        return;
    }
    // The title the block holds already (the edit's start, or what a save took) is no change.
    if (!edit.is_new && (trimmed == edit.initial_text || card_title(doc.model.blocks, edit.id) == trimmed))
        return;
    auto before = doc.begin_edit(view);
    auto const index = block_index(doc.model, edit.id);
    if (!index)
        return;
    // A copy is needed because the block is rewritten in place next, while its old heading text is
    // still the key to its colour.
    Block const old = **(doc.model.blocks.begin() + static_cast<std::ptrdiff_t>(*index));
    set_block_markdown(doc.model.blocks, edit.id, trimmed);
    std::string header = header_of(doc.model);
    std::string const start_header = header;
    Block const& now = *doc.model.blocks[*index];
    if (old.kind.is(Tag::Heading) && doc::is_front_matter(doc.model, 0)) {
        std::string const old_key = heading_line(old.kind.level, heading_plain_text(old));
        auto const entries = front_matter::colors(header);
        auto const entry = std::find_if(entries.begin(), entries.end(), [&](auto const& e) { return front_matter::key_matches(e.key, old_key); });
        if (entry != entries.end()) {
            // The colour is copied out before header is replaced, so it does not depend on the old
            // header's text.
            std::string const colour = entry->color;
            header = front_matter::set_color(header, old_key, std::nullopt);
            header = front_matter::set_color(header, heading_line(now.kind.level, heading_plain_text(now)), colour);
        }
    }
    // A colour picked while a new column was still unnamed waits in the edit, because only now is
    // there a heading to store it under.
    if (edit.color && doc.board)
        header = front_matter::set_color(header, heading_line(doc.board->column_level, heading_plain_text(now)), column_color_name(*edit.color));
    if (header != start_header)
        front_matter::replace_block(doc.model, header);
    // The title of a new block makes no undo entry of its own. It belongs to the step that
    // inserted the block, so one undo removes the named card instead of first emptying its title.
    if (edit.is_new)
        doc.content_changed();
    else
        doc.finish_edit(std::move(before), Coalesce::No);
}

}

// Ends the open title edit, if there is one, and writes its title. The edit is taken off the board
// before it is applied, so a commit reached again meanwhile finds nothing left to do.
void commit_title_edit(Doc& doc, DocView& view)
{
    if (!doc.board || !doc.board->title_edit)
        return;
    TitleEdit edit = std::move(*doc.board->title_edit);
    doc.board->title_edit.reset();
    apply_title_edit(doc, view, std::move(edit));
    // Whatever the title came to, typing after it starts an undo step of its own.
    doc.end_edit_group();
    doc.refresh(view);
}

DocTask submit_title_edit(Doc& doc, DocView& view)
{
    if (!doc.board || !doc.board->title_edit)
        return {};
    auto const& edit = *doc.board->title_edit;
    // Read before the commit, which discards the edit. A new column also sets is_new, but its
    // heading is not among the cards, so naming a column does not start a card.
    bool const named_new_card = (edit.is_new || edit.was_new_card) && !unicode::chars::trim(edit.text).empty() && card_index(*doc.board, edit.id);
    auto const card = edit.id;
    commit_title_edit(doc, view);
    if (!named_new_card || !doc.board)
        return {};
    // The commit refreshes the board and may renumber its cards, so the card is looked up again by
    // its id.
    auto const committed = card_index(*doc.board, card);
    if (!committed)
        return {};
    // Adding the next card in the same column opens its editor in turn, so cards can be typed one
    // after another until a blank title is submitted.
    return apply_action(doc, view, BoardAction::of(BoardAction::Kind::AddCard, doc.board->columns[doc.board->cards[*committed].column].id));
}

// A blank title never counts as a change, not even for a new card, so settle_title_edit leaves
// such an editor open and untouched.
bool title_edit_changes(Doc const& doc)
{
    if (!doc.board || !doc.board->title_edit)
        return false;
    auto const& edit = *doc.board->title_edit;
    auto const trimmed = unicode::chars::trim(edit.text);
    if (trimmed.empty())
        return false;
    // After a save took the typed title the block holds it, while the edit keeps the
    // title it began with for Escape.
    return edit.is_new || trimmed != card_title(doc.model.blocks, edit.id).value_or(edit.initial_text);
}

// Writes the typed title into the note and opens the editor again on the same block, so typing can
// go on. Everything the reopened edit must remember is copied first, since the commit discards the
// old one.
DocTask settle_title_edit(Doc& doc, DocView& view)
{
    if (!title_edit_changes(doc))
        return {};
    auto const& edit = *doc.board->title_edit;
    auto const block = edit.id;
    // was_new_card carries the fact on after the first settling, because the edit is reopened with
    // is_new false.
    bool const new_card = (edit.is_new || edit.was_new_card) && card_index(*doc.board, block);
    std::string const initial = edit.initial_text;
    std::optional<std::uint64_t> entry = edit.inserted_entry;
    std::size_t const entries = doc.undo_stack.size();
    commit_title_edit(doc, view);
    // A longer stack means the commit added an entry. The first time, with 4 entries before, the
    // fifth is remembered; the next time the sixth is added right above it and is popped, so
    // undoing the fifth still leads back to the starting title. For a new card the remembered
    // entry is its insertion.
    if (doc.undo_stack.size() > entries) {
        // One undo entry goes back to the title the edit began with (or to no card),
        // however many saves took the title meanwhile.
        if (entry && entries > 0 && doc.undo_stack[entries - 1].id == *entry)
            doc.undo_stack.pop_back();
        else if (!new_card)
            entry = doc.undo_stack.back().id;
    }
    auto open = begin_card_edit(doc, view, block, false);
    if (doc.board && doc.board->title_edit) {
        // Escape still goes back to the title the edit began with.
        doc.board->title_edit->was_new_card = new_card;
        doc.board->title_edit->initial_text = initial;
        doc.board->title_edit->inserted_entry = entry;
    }
    return open;
}

// Puts back the title the edit began with after later text has reached the block. If it began as
// \"Plan\" and the block now holds \"Plan B\", the exchange makes \"Plan\" the text to write and
// \"Plan B\" the initial one, so apply_title_edit sees a real change.
void restore_title(Doc& doc, DocView& view, TitleEdit edit)
{
    std::string const current = card_title(doc.model.blocks, edit.id).value_or("");
    edit.text = std::exchange(edit.initial_text, current);
    // With is_new off, the restored title goes through the ordinary path and ends as an undoable
    // edit.
    edit.is_new = false;
    apply_title_edit(doc, view, std::move(edit));
    doc.end_edit_group();
    doc.refresh(view);
}

// A column given by the caller is returned as it is; otherwise the column of the last selected
// card is used, and nothing when no known card is selected.
std::optional<std::uint64_t> target_column(std::optional<std::uint64_t> column, Board const& board)
{
    if (column)
        return column;
    if (board.selection.empty())
        return std::nullopt;
    auto const card = card_index(board, board.selection.back());
    if (!card)
        return std::nullopt;
    return board.columns[board.cards[*card].column].id;
}

// Moves the selection to one card beside the last selected one, or to the first card when nothing
// is selected. At the edge of a column or lane the selection stays as it is.
void select_neighbour(Doc& doc, DocView& view, Direction direction)
{
    commit_title_edit(doc, view);
    if (!doc.board)
        return;
    Board& board = *doc.board;
    auto const& layout = board.layout;
    std::optional<std::size_t> found;
    if (board.selection.empty()) {
        if (!layout.cards.empty())
            found = 0;
    } else {
        auto const start = card_index(board, board.selection.back());
        // The board's card index is used on the layout's cards as well, so it is checked against
        // their number first.
        if (!start || *start >= layout.cards.size())
            return;
        std::size_t const column = layout.cards[*start].column;
        auto const& c = layout.columns[column];
        switch (direction) {
        case Direction::Up:
            if (*start > c.first_card)
                found = *start - 1;
            break;
        case Direction::Down:
            if (*start + 1 < c.end_card)
                found = *start + 1;
            break;
        case Direction::Left:
        case Direction::Right: {
            auto const& lane = layout.lanes[c.lane];
            float const centre = card_centre(layout, *start);
            bool const left = direction == Direction::Left;
            // Looks outwards one column at a time within the lane, passing over empty columns,
            // until one has cards.
            for (std::size_t step = 1;; ++step) {
                // The bounds are written as sums because the indexes are unsigned and column -
                // step could wrap around. From column 2 in a lane starting at 0, steps 1 and 2
                // reach columns 1 and 0, and step 3 stops.
                if (left ? column < lane.first_column + step : column + step >= lane.end_column)
                    break;
                auto const& other = layout.columns[left ? column - step : column + step];
                if (other.first_card == other.end_card)
                    continue;
                std::size_t best = other.first_card;
                for (std::size_t k = other.first_card; k < other.end_card; ++k) {
                    // The card whose centre is nearest in height wins; on a tie the upper one is
                    // kept, because only a strictly smaller distance replaces it.
                    if (std::abs(card_centre(layout, k) - centre) < std::abs(card_centre(layout, best) - centre))
                        best = k;
                }
                found = best;
                break;
            }
            break;
        }
        }
    }
    if (!found)
        return;
    board.selection = { layout.cards[*found].id };
    layout::scroll_to_card(board, layout.cards[*found].id);
}

// Moves the selected cards together, one place up or down or into the next column of the lane. The
// place is measured from the first selected card in board order, so scattered cards are gathered
// there.
void move_selected_cards(Doc& doc, DocView& view, Direction direction)
{
    commit_title_edit(doc, view);
    if (!doc.board || doc.board->selection.empty())
        return;
    std::vector<std::uint64_t> const ids = doc.board->selection;
    std::vector<std::size_t> const indexes = card_indexes(*doc.board, ids);
    if (!indexes.empty()) {
        Board const& board = *doc.board;
        std::size_t const first = indexes.front();
        std::size_t const column = board.cards[first].column;
        std::size_t const p = first - board.columns[column].first_card;
        std::optional<std::pair<std::size_t, std::size_t>> to;
        switch (direction) {
        case Direction::Up:
            if (p > 0)
                to = { column, p - 1 };
            break;
        case Direction::Down:
            // Positions count only the cards that stay, so for A, B, C with A moved, 1 means
            // between B and C. At the bottom the index runs past the end, and move_cards_to_column
            // finds nothing to change.
            to = { column, p + 1 };
            break;
        case Direction::Left:
        case Direction::Right: {
            bool const left = direction == Direction::Left;
            if (left ? column == 0 : column + 1 >= board.columns.size())
                break;
            std::size_t const other = left ? column - 1 : column + 1;
            // Cards do not cross into another lane this way, nor into a column without a heading.
            if (board.columns[other].lane == board.columns[column].lane && board.columns[other].has_heading)
                to = { other, p };
            break;
        }
        }
        if (to) {
            std::uint64_t const target_id = board.columns[to->first].id;
            std::size_t const position = to->second;
            undoable(doc, view, [&](DocModel& model) { return move_cards_to_column(model, *doc.board, ids, target_id, position); });
        }
    }
    // The last selected card is scrolled to even when no card could move.
    if (doc.board)
        layout::scroll_to_card(*doc.board, ids.back());
}

void delete_cards(Doc& doc, DocView& view, std::vector<std::uint64_t> const& ids)
{
    if (!doc.board)
        return;
    std::vector<std::size_t> const indexes = card_indexes(*doc.board, ids);
    // The block ranges are copied, so the change works from the board as it was when the indexes
    // were found.
    std::vector<BoardCard> const cards = doc.board->cards;
    undoable(doc, view, [&](DocModel& model) {
        // Removing from the last card to the first keeps the ranges of the earlier cards correct.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            remove_range(model, cards[*it].start, cards[*it].end);
        return !indexes.empty();
    });
}

// Removes a column with its heading and all its blocks. A column without a heading cannot be
// deleted this way.
void delete_column(Doc& doc, DocView& view, std::uint64_t column)
{
    if (!doc.board)
        return;
    auto const index = column_index(*doc.board, column);
    if (!index || !doc.board->columns[*index].has_heading)
        return;
    BoardColumn const c = doc.board->columns[*index];
    // The column's colour goes with it, in the same undo step.
    Block const& heading = *doc.model.blocks[c.heading];
    std::string const header = header_of(doc.model);
    std::string const uncoloured = front_matter::set_color(header, heading_line(heading.kind.level, heading_plain_text(heading)), std::nullopt);
    undoable(doc, view, [&](DocModel& model) {
        // The column goes first, while its range still matches the blocks; rewriting the front
        // matter before it could shift them.
        remove_range(model, c.start, c.end);
        if (uncoloured != header)
            front_matter::replace_block(model, uncoloured);
        return true;
    });
}

void archive_cards(Doc& doc, DocView& view, std::vector<std::uint64_t> const& ids)
{
    if (!doc.board)
        return;
    // The change reads the board as it stood before the edit, from a copy of its own.
    Board const snapshot_board = *doc.board;
    undoable(doc, view, [&](DocModel& model) { return move_to_archive(model, snapshot_board, ids); });
}

// Archives the column's cards but keeps its heading, so the emptied column stays on the board.
void archive_column(Doc& doc, DocView& view, std::uint64_t column)
{
    if (!doc.board)
        return;
    auto const index = column_index(*doc.board, column);
    if (!index)
        return;
    std::vector<std::uint64_t> ids;
    BoardColumn const& c = doc.board->columns[*index];
    for (std::size_t i = c.first_card; i < c.end_card; ++i)
        ids.push_back(doc.board->cards[i].id);
    archive_cards(doc, view, ids);
}

void toggle_cards_done(Doc& doc, DocView& view, std::vector<std::uint64_t> const& ids)
{
    if (!doc.board)
        return;
    std::vector<std::size_t> todo;
    for (std::size_t i : card_indexes(*doc.board, ids)) {
        std::size_t const start = doc.board->cards[i].start;
        if (doc.model.blocks[start]->kind.is(Tag::Todo))
            todo.push_back(start);
    }
    bool const any_open = std::any_of(todo.begin(), todo.end(), [&](std::size_t b) { return !doc.model.blocks[b]->kind.checked; });
    undoable(doc, view, [&](DocModel& model) {
        for (std::size_t b : todo) {
            if (model.blocks[b]->kind.checked != any_open)
                flip_checked(model.blocks, b);
        }
        return !todo.empty();
    });
}

// Carries out one action on the board and returns the follow-up task, such as focusing the title
// editor. The order at the top matters: scrolling and resizing leave open edits alone, while other
// actions first end the task edit and then, except for colouring an unnamed new column, the title
// edit.
DocTask apply_action(Doc& doc, DocView& view, BoardAction const& action)
{
    using Kind = BoardAction::Kind;
    if (action.kind != Kind::Scroll && action.kind != Kind::Resize)
        finish_task_edit(doc, view, false, 0);
    if (!doc.board)
        return {};
    if (action.kind == Kind::Scroll) {
        Board& board = *doc.board;
        // A NaN step counts as no movement, since adding it would turn the stored scroll into NaN
        // as well.
        auto const dx = std::isnan(action.x) ? 0.0f : action.x;
        auto const dy = std::isnan(action.y) ? 0.0f : action.y;
        board.scroll = clamp_scroll(board, { board.scroll.first + dx, board.scroll.second + dy });
        return {};
    }
    if (action.kind == Kind::Resize) {
        Board& board = *doc.board;
        board.viewport = { action.x, action.y };
        board.scroll = clamp_scroll(board, board.scroll);
        rebuild(board, doc.model);
        return {};
    }
    // A new column still being named has no title to store a colour under, so the colour waits in
    // the edit for apply_title_edit. The editor stays open and gets the focus back.
    if (action.kind == Kind::SetColumnColor && doc.board->title_edit && doc.board->title_edit->is_new && doc.board->title_edit->id == action.id) {
        doc.board->title_edit->color = action.color;
        return DocTask(kit::core::focus(view.card_editor_id));
    }
    // Committing may rename or remove the block being edited and refreshes the board, so the
    // lookups below come after it.
    commit_title_edit(doc, view);
    if (!doc.board)
        return {};
    Board& board = *doc.board;
    switch (action.kind) {
    case Kind::ClearSelection:
        board.selection.clear();
        board.card_panel.reset();
        return {};
    case Kind::MoveCards:
        undoable(doc, view, [&](DocModel& model) { return move_cards_to_column(model, board, action.ids, action.target, action.index); });
        return {};
    case Kind::SelectCard:
        select_card(board, action.id, action.mode);
        return {};
    case Kind::OpenCard:
        board.selection = { action.id };
        board.card_panel = new_card_panel(doc.model, board.cards, action.id);
        return {};
    case Kind::MoveColumn: {
        auto const column = column_index(board, action.id);
        auto const lane = lane_index(board, action.target);
        if (!column || !lane || !board.columns[*column].has_heading)
            return {};
        BoardColumn const c = board.columns[*column];
        std::size_t target = column_insert_index(board, *lane, action.index, *column);
        // A target at either end of the column's own range, or inside it, leaves it where it is,
        // so no undo step is made.
        if (target >= c.start && target <= c.end)
            return {};
        undoable(doc, view, [&](DocModel& model) {
            std::vector<doc::SharedBlock> const moved(model.blocks.begin() + static_cast<std::ptrdiff_t>(c.start),
                model.blocks.begin() + static_cast<std::ptrdiff_t>(c.end));
            remove_range(model, c.start, c.end);
            // The target was counted with the column still in place. For blocks 4 to 6 moving to
            // 12, three blocks are gone before it, so they go in at 9.
            if (target > c.start)
                target -= c.end - c.start;
            model.blocks.insert(model.blocks.begin() + static_cast<std::ptrdiff_t>(target), moved.begin(), moved.end());
            return true;
        });
        return {};
    }
    case Kind::ToggleCardDone: {
        auto const card = card_index(board, action.id);
        if (!card)
            return {};
        std::size_t const start = board.cards[*card].start;
        undoable(doc, view, [&](DocModel& model) { return flip_checked(model.blocks, start); });
        return {};
    }
    case Kind::ToggleTaskDone: {
        auto const index = block_index(doc.model, action.id);
        if (index)
            undoable(doc, view, [&](DocModel& model) { return flip_checked(model.blocks, *index); });
        return {};
    }
    case Kind::EditTitle:
        board.card_panel.reset();
        return begin_card_edit(doc, view, action.id, false);
    case Kind::AddCard: {
        auto const column = column_index(board, action.id);
        if (!column)
            return {};
        BoardColumn const& c = board.columns[*column];
        Block card = Block::plain(new_card_kind(doc.model, board, c), "");
        std::uint64_t const id = card.id;
        // The largest index means after the last card. The place and the card's id are taken now,
        // because the insertion moves the card away and refreshes the board.
        std::size_t const at = card_insert_index(board, *column, SIZE_MAX, {});
        if (!undoable(doc, view, [&](DocModel& model) {
                insert_block(model.blocks, at, std::move(card));
                return true;
            }))
            return {};
        return begin_card_edit(doc, view, id, true);
    }
    case Kind::AddColumn: {
        auto const lane = lane_index(board, action.id);
        if (!lane)
            return {};
        // The heading starts empty and gets its text from the title editor opened below; if that
        // is left blank, the column is taken back.
        Block heading = Block::plain(BlockKind::heading(board.column_level), "");
        std::uint64_t const id = heading.id;
        std::size_t const at = column_insert_index(board, *lane, SIZE_MAX, std::nullopt);
        if (!undoable(doc, view, [&](DocModel& model) {
                insert_block(model.blocks, at, std::move(heading));
                return true;
            }))
            return {};
        return begin_card_edit(doc, view, id, true);
    }
    case Kind::SetColumnColor: {
        // The id here is that of the heading's block, not of a lane or card, and any other kind of
        // block is refused.
        auto const index = block_index(doc.model, action.id);
        if (!index || !doc.model.blocks[*index]->kind.is(Tag::Heading))
            return {};
        Block const& heading = *doc.model.blocks[*index];
        std::string const key = heading_line(heading.kind.level, heading_plain_text(heading));
        // Left empty, it asks for the column's colour to be removed. A set value points into
        // COLOUR_NAMES, which lives as long as the program.
        std::optional<std::string_view> value;
        if (action.color)
            value = column_color_name(*action.color);
        set_column_color(doc, view, key, value);
        return {};
    }
    case Kind::ToggleExpanded:
        toggle_expanded(board, doc.model, action.id);
        return {};
    case Kind::CardMenu:
        // A menu opened on a selected card keeps the whole selection, so it can act on several
        // cards; on any other card the selection becomes that card alone.
        if (!contains_id(board.selection, action.id))
            board.selection = { action.id };
        return {};
    // Scrolling and resizing have already returned above, and a column's menu changes nothing on
    // the board.
    case Kind::ColumnMenu:
    case Kind::Scroll:
    case Kind::Resize:
        return {};
    }
    return {};
}

}
