#pragma once

#include "note/doc/editable.hpp"
#include "note/menu_messages.hpp"

// The note-link picker: its field, its rows, and the link it writes.
namespace note::picker {

[[nodiscard]] doc::DocTask update(doc::Doc& doc, doc::DocView& view, PickerMessage const& message);
// Escape: a picker opened by typing "[[" gives the brackets back with what was typed
// after them.
[[nodiscard]] doc::DocTask dismiss(doc::Doc& doc, doc::DocView& view);

}
