#pragma once

#include <cstdint>
#include <optional>

// What the editable note holds of a board while its note is shown as one. The
// board's columns, cards and layout are built over the note's blocks by the board
// code; the note itself only creates the state, drops it, and ends a card edit.
namespace note::board {

// An in-place edit of a card's text, opened on a card block of the note.
struct CardEdit {
    std::uint64_t block_id { 0 };
    // Set when the edit is to be dropped: the card was new and stayed empty.
    bool discard { false };
    // The undo entry pushed when the card's block was inserted for this edit, if
    // it was: only while that entry is the newest may ending the edit take it back.
    std::optional<std::uint64_t> inserted_entry;
};

struct Board {
    std::optional<CardEdit> card_edit;
};

}
