#pragma once

// The sidebar's state that every window shows alike: its slide in or out, the Recent
// list with its motion, and the groups of the Todos section.

#include "app/sidebar/model/recent_list.hpp"
#include "app/sidebar/model/state.hpp"
#include "app/sidebar/model/todo_groups.hpp"

#include <optional>
#include <vector>

namespace app::sidebar {

struct SharedSidebar {
    // The sidebar sliding in or out; none at rest.
    std::optional<FoldAnimation> slide {};
    RecentList recent {};
    // None until the first scan was merged.
    std::optional<std::vector<TodoGroup>> todo_groups {};
};

// One frame of the slide, of the Recent list's rows and of the Todos groups.
void advance(SharedSidebar& sidebar, Instant now);
// Whether the slide, the Recent list or a Todos group moves.
bool animates(SharedSidebar const& sidebar);
// How much of the sidebar shows: 0 hidden, 1 shown, between while it slides; `hidden`
// is where the setting puts it at rest.
float reveal(SharedSidebar const& sidebar, bool hidden);

}
