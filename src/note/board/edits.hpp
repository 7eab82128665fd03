#pragma once

#include "note/board/action.hpp"
#include "note/board/state.hpp"
#include "note/doc/editable.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// Every board edit changes the note's blocks through the note's edit transaction
// and rebuilds the board; an edit that changes nothing leaves no undo entry.
namespace note::board {

[[nodiscard]] doc::DocTask apply_action(doc::Doc& doc, doc::DocView& view, BoardAction const& action);

// One undoable edit of the blocks: the change answers whether it did anything; the
// board is rebuilt when the blocks changed. An edit from the card panel holds the
// panel's editors, so their texts and carets stay.
enum class FromPanel : bool { No, Yes };
bool edit_blocks(doc::Doc& doc, doc::DocView& view, doc::Coalesce coalesce, FromPanel from_panel, std::function<bool(doc::DocModel&)> const& change);

void select_neighbour(doc::Doc& doc, doc::DocView& view, Direction direction);
void move_selected_cards(doc::Doc& doc, doc::DocView& view, Direction direction);
void delete_cards(doc::Doc& doc, doc::DocView& view, std::vector<std::uint64_t> const& ids);
void delete_column(doc::Doc& doc, doc::DocView& view, std::uint64_t column);
void archive_cards(doc::Doc& doc, doc::DocView& view, std::vector<std::uint64_t> const& ids);
void archive_column(doc::Doc& doc, doc::DocView& view, std::uint64_t column);
void toggle_cards_done(doc::Doc& doc, doc::DocView& view, std::vector<std::uint64_t> const& ids);
void set_subtasks_expanded(Board& board, doc::DocModel const& model, bool expanded);
void toggle_show_archived(doc::Doc& doc, doc::DocView& view);
void toggle_expanded(Board& board, doc::DocModel const& model, std::uint64_t card);

[[nodiscard]] doc::DocTask begin_card_edit(doc::Doc& doc, doc::DocView& view, std::uint64_t block, bool is_new);
// Commits the in-place title edit (Enter, and first thing of most board input).
void commit_title_edit(doc::Doc& doc, doc::DocView& view);
// Enter in the title editor: the edit is committed, and after a new card named there
// the next new card opens below it, so cards are typed one after another.
[[nodiscard]] doc::DocTask submit_title_edit(doc::Doc& doc, doc::DocView& view);
// Committing the open title edit would change the note.
bool title_edit_changes(doc::Doc const& doc);
// A save takes the title being typed: it goes into its block, and the editor opens on
// it again, so that typing goes on.
[[nodiscard]] doc::DocTask settle_title_edit(doc::Doc& doc, doc::DocView& view);
// A title edit that a save took, cancelled after other edits: its block gets back the
// title the edit began with, as an edit of its own.
void restore_title(doc::Doc& doc, doc::DocView& view, TitleEdit edit);
// The given column, else the column of the last selected card.
std::optional<std::uint64_t> target_column(std::optional<std::uint64_t> column, Board const& board);

void select_card(Board& board, std::uint64_t id, SelectMode mode);
bool move_cards_to_column(doc::DocModel& model, Board const& board, std::vector<std::uint64_t> const& ids, std::uint64_t column,
    std::size_t index);
std::size_t card_insert_index(Board const& board, std::size_t column, std::size_t index, std::vector<std::size_t> const& moved);
std::size_t column_insert_index(Board const& board, std::size_t lane, std::size_t index, std::optional<std::size_t> excluded);
// Moves the cards' blocks (indexes ascending) to `target`; gives where they went in.
std::size_t move_card_blocks(doc::DocModel& model, std::vector<BoardCard> const& cards, std::vector<std::size_t> const& indexes,
    std::size_t target);
bool move_to_archive(doc::DocModel& model, Board const& board, std::vector<std::uint64_t> const& ids);
std::uint64_t insert_block(std::vector<doc::SharedBlock>& blocks, std::size_t index, doc::Block block);
// The block's text from one typed line of Markdown, keeping its kind, id and depth.
bool set_block_markdown(std::vector<doc::SharedBlock>& blocks, std::uint64_t id, std::string_view text);
void set_column_color(doc::Doc& doc, doc::DocView& view, std::string_view key, std::optional<std::string_view> colour);
std::string_view column_color_name(ColumnColor colour);

}
