#pragma once

#include "note/doc/editable.hpp"
#include "note/edit/action.hpp"

// The edit dispatcher of the rendered page: one `EditAction` applied to the note
// as one undoable step, at every caret.
namespace note::edit {

// `now` is the instant typing is coalesced by.
[[nodiscard]] doc::DocTask apply(doc::Doc& doc, doc::DocView& view, EditAction action, doc::Instant now);
[[nodiscard]] doc::DocTask apply(doc::Doc& doc, doc::DocView& view, EditAction action);

}
