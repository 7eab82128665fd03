#pragma once

// Going back and forward: each pane's trail follows what it shows.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "app/trail/model/trail.hpp"

#include <optional>
#include <vector>

namespace app {
struct App;
struct Pane;
}

namespace app::trail {

// The document a pane counts as showing: none for a view or a map without a file.
std::optional<Path> pane_place(Pane const& pane);
// Appends a place that exists and is not the list's last; the oldest goes past the limit.
void record(std::vector<Path>& list, std::optional<Path> place);
// Moves every pane's trail after a message by what the pane shows now.
void refresh(App& app);
// go-back and go-forward in the pane: the step is announced, the document opened. No
// step goes nowhere.
Task go(App& app, PaneAddress address, TrailStep step);

}
