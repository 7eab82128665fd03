#pragma once

#include "app/sidebar/model/state.hpp"
#include "app/indexes/todo_index.hpp"
#include "app/sidebar/model/lookups.hpp"

#include <optional>
#include <string>
#include <vector>

// The group of the sidebar's Todos section, the first note with listed todos, and how
// groups and their todos come in and leave when the todos change.
namespace app::sidebar {

using library::todos::Todo;

// A value easing from `from` to `to` over the sidebar's fold time, from `start`.
struct Tween {
    Instant start {};
    float from { 1 };
    float to { 1 };
    float value { 1 };

    static Tween finished(Instant now) { return { now, 1, 1, 1 }; }
    static Tween coming_in(Instant now) { return { now, 0, 1, 0 }; }
    // Runs to 0 from where it stands.
    void leave(Instant now);
    void advance(Instant now);
    bool running() const { return value != to; }
};

struct TodoRow {
    Todo todo;
    Tween tween;
    bool leaving { false };
};

struct TodoGroup {
    Path path;
    std::string title;
    // The note's first listed todos, with the rows that are leaving among them.
    std::vector<TodoRow> rows;
    Tween tween;
    std::size_t more { 0 }; // its listed todos not shown
    bool leaving { false };
};

// Brings the groups up to date with the todos the index lists: none until the first
// scan was merged; the first groups show at rest; later only a change of the groups
// or of their shown todos moves anything, and a running motion goes on from where it
// stands.
void refresh_todo_groups(std::optional<std::vector<TodoGroup>>& groups, indexes::TodoIndex const& index, Instant now);
// Of each group, the folder of its note when another note with todos has its title
// (`shared_name_folders`), shown or not: the section shows a few notes, and one that
// takes another's place must not read the same; else empty.
std::vector<std::string> group_folders(std::vector<indexes::SharedNotebook> const& notebooks, std::vector<TodoGroup> const& groups,
    indexes::TodoIndex const& index);
// Moves every motion on to `now`; groups and rows that finished leaving go.
void advance_todo_groups(std::vector<TodoGroup>& groups, Instant now);
bool todo_groups_animate(std::vector<TodoGroup> const& groups);

}
