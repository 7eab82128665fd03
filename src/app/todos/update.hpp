#pragma once

// The messages of the Todos and Tags views and of the sidebar's Todos and Tags
// sections: checking todos (the index at once, then the open note or the file),
// opening notes, showing the views and their filters, folding sections.

#include "app/base/loaded.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "app/todos/model/message.hpp"

#include <chrono>
#include <cstddef>
#include <variant>

namespace note::doc {
struct Doc;
}

namespace app {
struct App;
}

namespace app::todos {

// A checked todo stays in the open lists this long after its last check.
inline constexpr std::chrono::milliseconds SETTLE_TIME { 1500 };

// After a message: what each Todos view lists, made again only where the todo index or
// its pane's filters changed; a pane that shows no Todos view keeps none.
void refresh_lists(App& app);

Task update(App& app, PaneAddress address, TodosMessage message);

// The answer of a checkbox written to the file: a failure reads the file again and
// reports "Could not change the todo".
Task on_todo_changed(App& app, Path const& path, FileResult<std::monostate> const& result);

// The todo leaves the open lists once its last check is SETTLE_TIME old.
void on_todo_settled(App& app, Path const& path, std::size_t mark, std::chrono::steady_clock::time_point now);

}
