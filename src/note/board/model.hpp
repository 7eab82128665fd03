#pragma once

#include "dates/dates.hpp"
#include "note/board/state.hpp"
#include "note/doc.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading a board out of a note's blocks.
namespace note::board {

// What a rebuild reads from the world: the theme, today's date, the fonts.
struct Surroundings {
    std::uint8_t theme { 0 };
    dates::Date today {};
    std::uint32_t font_version { 0 };
    layout::Instant now {};

    static Surroundings current();
};

// Today's local date; tests set a fixed day (none goes back to the clock).
dates::Date local_today();
void set_fixed_today(std::optional<dates::Date> day);

// Rebuilds lanes, columns, cards and the layout unless nothing the board shows
// changed; then trims the selection, refreshes the card panel, clamps the scroll.
void rebuild(Board& board, doc::DocModel const& model);
void rebuild(Board& board, doc::DocModel const& model, Surroundings const& around);

// Appends the columns and cards of one lane's blocks, and the lane.
void sections(Board& board, doc::DocModel const& model, std::optional<std::size_t> lane_heading, std::size_t start, std::size_t end);

// A top-level paragraph, quote or front matter holding only white space.
bool is_blank(doc::Block const& block);

// A task: a todo item nested one level under its card.
bool is_task(doc::Block const& block);
// The indexes of a card's details: its nested blocks without the tasks and what is
// nested under them.
std::vector<std::size_t> detail_blocks(std::vector<doc::SharedBlock> const& blocks, std::size_t start, std::size_t end);

// The Markdown line prefix of a block; none for code, dividers and raw blocks.
std::optional<std::string> line_prefix(doc::Block const& block);
// The inline Markdown of the block with that id, line breaks as blanks.
std::optional<std::string> card_title(std::vector<doc::SharedBlock> const& blocks, std::uint64_t id);
// The text of a heading without inline markup: the key of its colour entry.
std::string heading_plain_text(doc::Block const& block);

// Lookups by id; an untitled column shares its lane's id, and the first wins.
std::optional<std::size_t> card_index(Board const& board, std::uint64_t id);
std::optional<std::size_t> column_index(Board const& board, std::uint64_t id);
std::optional<std::size_t> lane_index(Board const& board, std::uint64_t id);
std::optional<std::size_t> block_index(doc::DocModel const& model, std::uint64_t id);
bool contains_id(std::vector<std::uint64_t> const& ids, std::uint64_t id);

// The content size and the clamped scroll offset on both axes.
std::pair<float, float> clamp_scroll(Board const& board, std::pair<float, float> scroll);

}
