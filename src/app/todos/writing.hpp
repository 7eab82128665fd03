#pragma once

// The todo being written in a note: the Todos lists leave it out until the caret
// leaves it, so a half-typed item does not show there.

#include "app/indexes/todo_index.hpp"

#include <optional>

namespace app {
struct App;
}

namespace app::todos {

// The first pane, windows in order, whose note keeps the caret in a todo item it
// entered while empty.
std::optional<indexes::TodoAtCaret> todo_being_written(App const& app);

// Stores it and resolves the todo held out, when it changed.
void refresh_todo_being_written(App& app);

}
