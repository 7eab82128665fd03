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

}
