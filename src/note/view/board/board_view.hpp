#pragma once

#include "kit/element.hpp"
#include "note/doc/editable.hpp"
#include "settings/settings.hpp"

// The view of a note shown as a board: the canvas, and over it the card panel with
// its backdrop and the in-place title editor. Its messages are `NoteMessage`s.
namespace note::view::board {

kit::Element view_board(doc::Doc const& doc, doc::DocView const& view, note::board::Board const& board, float zoom, settings::NoteFont font);

}
