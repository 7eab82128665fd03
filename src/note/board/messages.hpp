#pragma once

#include "note/doc/editable.hpp"

namespace note {
struct NoteMessage;
}

// The note pane's board messages: the canvas's actions, the in-place title editor,
// the board commands and the card panel.
namespace note::board {

// The widget ids the card panel's fields carry, so that the update can focus them.
inline constexpr std::string_view NEW_TASK_FIELD = "board-subtask";
inline constexpr std::string_view CARD_TITLE_FIELD = "board-card-title";
inline constexpr std::string_view CARD_DETAILS_FIELD = "board-card-details";
kit::core::Id task_field(std::uint64_t task);

[[nodiscard]] doc::DocTask update(doc::Doc& doc, doc::DocView& view, NoteMessage& message);

}
