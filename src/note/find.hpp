#pragma once

#include "note/doc/editable.hpp"
#include "note/menu_messages.hpp"

#include <string_view>

// Find in a note: the find bar's query seeded from the selection, the matches in
// the page's blocks or the source's lines kept up to date while the note changes,
// stepping with wrap-around, and the current match brought into view.
namespace note::find {

[[nodiscard]] doc::DocTask update(doc::Doc& doc, doc::DocView& view, FindMessage const& message);

// Stores a new query text and its folded form; false when it is the stored one.
bool refresh(doc::FindState& find, std::string_view text);

// The longest selection that seeds the query when the bar opens.
inline constexpr std::size_t MAX_SEED_BYTES = 200;

}
