#pragma once

#include "note/board/state.hpp"
#include "note/doc.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace note::doc {
struct Doc;
struct DocView;
}

// The card panel: one card's title, details and tasks, edited in the note's blocks.
namespace note::board {

std::optional<CardPanel> new_card_panel(doc::DocModel const& model, std::vector<BoardCard> const& cards, std::uint64_t card);
// False when the panel's card is gone.
bool refresh_card_panel(CardPanel& panel, doc::DocModel const& model, std::vector<BoardCard> const& cards);
// The card's nested blocks without its tasks, as Markdown; none unless a list item.
std::optional<std::string> card_details(std::vector<doc::SharedBlock> const& blocks, std::vector<BoardCard> const& cards, std::uint64_t card);

void set_card_text(doc::Doc& doc, doc::DocView& view, std::uint64_t block, std::string_view text);
void set_card_details(doc::Doc& doc, doc::DocView& view, bool typing, std::uint64_t card, std::string_view text);
void add_task(doc::Doc& doc, doc::DocView& view, std::uint64_t card, std::string_view text);
std::optional<std::uint64_t> insert_task_after(doc::Doc& doc, doc::DocView& view, std::uint64_t card, std::uint64_t task);
void toggle_task_done(doc::Doc& doc, doc::DocView& view, std::uint64_t block);
void remove_task(doc::Doc& doc, doc::DocView& view, std::uint64_t block);
// Ends the typing into a task's field (unless `keep` and it is that task), removing
// the task when it was left empty.
void finish_task_edit(doc::Doc& doc, doc::DocView& view, bool keep, std::uint64_t block);

}
