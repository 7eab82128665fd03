#pragma once

#include "note/doc.hpp"

#include <cstdint>

namespace note::edit {

enum class DeleteUnit : std::uint8_t {
    Grapheme = 0,
    Word = 1,
    Line = 2,
};

// Backspace at the selection: a range is deleted; before a caret the unit is; at a
// block's start its structure goes first (nesting, kind), and only a top-level
// paragraph joins the block above. Returns the new caret.
doc::DocPos delete_backward(doc::DocModel& model, doc::DocSelection selection, DeleteUnit unit);

// Delete at the selection: a range is deleted; after a caret the unit is; at a
// block's end an empty block or a following divider goes, else the next block
// joins (never into or out of raw Markdown). The selection returned is empty.
doc::DocSelection delete_forward(doc::DocModel& model, doc::DocSelection selection, DeleteUnit unit);

}
