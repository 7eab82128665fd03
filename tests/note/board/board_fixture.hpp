/*
 * Turns Markdown text into a board document and turns the document back into Markdown or a
 * one-line outline, so a test can state a board before and after an edit as plain strings.
 * board_of makes the document; card_id and heading_id then look up blocks in it by their text and
 * give the ids that board actions take.
 */
#pragma once

#include "note/board/edits.hpp"
#include "note/board/model.hpp"
#include "note/doc/editable.hpp"
#include "note/markdown.hpp"

#include "../shown_note.hpp"

#include <gtest/gtest.h>

#include <string>

// Board notes as the pane holds them: read from Markdown, shown as boards, on a
// fixed day, laid out with the estimate of fixed advances.
namespace board_test {

using namespace note::doc;
using namespace note::board;
using namespace std::chrono;

inline constexpr dates::Date TODAY { year(2026), December, day(17) };

inline std::string const FRONT = "---\nview: board\n---\n\n";

// The destructor passes nullopt, not the day set before, so a fixed day set by the caller does not
// outlive a call of board_of.
struct FixedDay {
    FixedDay() { set_fixed_today(TODAY); }
    ~FixedDay() { set_fixed_today(std::nullopt); }
};

// The text needs front matter that makes it a board. A failed check is only recorded, and the
// document is still returned.
inline Doc board_of(std::string text)
{
    FixedDay day;
    Doc doc = Doc::create({ "board.md", std::move(text), std::nullopt });
    EXPECT_TRUE(doc.board);
    return doc;
}

inline std::string markdown(Doc const& doc) { return note::markdown::write(doc.model); }

// Lanes, columns and cards in one line: "Plan{To do[a|b] Done[]}", an untitled
// lane or column without its name.
inline std::string shape(Doc const& doc)
{
    Board const& board = *doc.board;
    std::string out;
    for (BoardLane const& lane : board.lanes) {
        if (!out.empty())
            out += " ";
        if (lane.has_heading)
            out += doc.model.blocks[lane.heading]->text;
        out += "{";
        // Lanes and columns hold half-open index ranges into the board's flat lists, so an empty
        // column has first_card equal to end_card and prints "[]".
        for (std::size_t c = lane.first_column; c < lane.end_column; ++c) {
            BoardColumn const& column = board.columns[c];
            if (c > lane.first_column)
                out += " ";
            if (column.has_heading)
                out += doc.model.blocks[column.heading]->text;
            out += "[";
            for (std::size_t k = column.first_card; k < column.end_card; ++k) {
                if (k > column.first_card)
                    out += "|";
                out += card_title(doc.model.blocks, board.cards[k].id).value_or("?");
            }
            out += "]";
        }
        out += "}";
    }
    return out;
}

// The first card with this title wins, so titles should be unique within a test. A miss records a
// failure and returns 0, and the test runs on.
inline std::uint64_t card_id(Doc const& doc, std::string_view title)
{
    for (auto const& card : doc.board->cards) {
        if (card_title(doc.model.blocks, card.id) == title)
            return card.id;
    }
    ADD_FAILURE() << "no card " << title;
    return 0;
}

inline std::uint64_t heading_id(Doc const& doc, std::string_view text)
{
    for (auto const& b : doc.model.blocks) {
        if (b->kind.is(BlockKind::Tag::Heading) && b->text == text)
            return b->id;
    }
    ADD_FAILURE() << "no heading " << text;
    return 0;
}

}
