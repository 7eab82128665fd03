#pragma once

#include "note/board/layout/layout.hpp"
#include "note/doc.hpp"

#include <string_view>

namespace note::board {
struct Board;
struct BoardCard;
struct Surroundings;
}

namespace note::board::layout {

// Lays the board out again in place, measuring only texts whose blocks changed.
void build(BoardLayout& layout, doc::DocModel const& model, Board const& board, Surroundings const& around);

// The rich title of a card block, `width` wide.
TextRef card_parts(doc::Block const& block, float width, std::uint8_t theme);
// The details of the card over blocks [start, end).
TextRef card_text(std::vector<doc::SharedBlock> const& blocks, std::size_t start, std::size_t end, float width);
// A card counts in its column once it has a name or details: the empty card a new
// card's editor waits on does not.
bool is_named(doc::DocModel const& model, BoardCard const& card);
// The byte length of the text without the tags and date tokens at its end.
std::size_t trim_trailing_tokens(std::string_view text, tags::LinkRanges links = {});

}
