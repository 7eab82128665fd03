#pragma once

#include "note/doc/editable.hpp"
#include "note/menu_messages.hpp"

#include <string>

// The due menu opened by "@" in a todo item: its phrase, its rows, its calendar,
// and the due token it writes.
namespace note::due_menu {

[[nodiscard]] doc::DocTask update(doc::Doc& doc, doc::DocView& view, DueMenuMessage const& message);

// "@due(2025-03-07)".
std::string due_token(dates::Date date);

}
