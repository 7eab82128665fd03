#pragma once

// What the Todos and Tags panes list, worked out from the todo index before anything
// is drawn: the filter typed into the Todos view, where a note lies, and the note
// groups with their visible todos. Pure functions of their arguments.

#include "app/indexes/todo_index.hpp"
#include "dates/dates.hpp"
#include "find/match.hpp"
#include "settings/settings.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::todos {

using library::Path;
using library::todos::Todo;
using Notebooks = std::vector<settings::Notebook>;

// One tag term of a filter: the tag or its descendants, or with `prefix` every tag
// that begins with it.
struct TagQuery {
    std::string tag;
    bool prefix { false };
    // The tag as the finds match it, which follows from the tag.
    std::optional<find::FindQuery> folded {};

    bool operator==(TagQuery const& other) const { return tag == other.tag && prefix == other.prefix; }
};

struct TodoFilter {
    std::string text; // lower-cased; empty: no text filter
    std::vector<TagQuery> tags;
    // The text as the finds match it.
    std::optional<find::FindQuery> query {};

    bool operator==(TodoFilter const&) const = default;
};

// The filter of the Todos view: the selected tag chip first, then the "#" words of
// the typed text (the last one a prefix while it is still being typed), and the other
// words as the text.
TodoFilter parse_filter(std::string_view typed, std::optional<std::string> const& chip);

// Where a note lies: its notebook's name (when several are known) and its folders
// below the notebook, joined with " / "; empty outside every notebook.
std::string location(Path const& path, Notebooks const& notebooks);

// The pane's filters as typed and picked.
struct TodosViewFilters {
    std::string const& text;
    std::optional<std::string> const& tag;
    std::optional<Path> const& note;
};

// Where a note lies, and that and its title lower-cased for the text filter.
struct NotePlace {
    std::string location;
    std::string title;
};
NotePlace place_of(indexes::NoteTodos const& note, Notebooks const& notebooks);

// The picked note while some note of the index is that path, else none.
std::optional<Path> scope_of(indexes::TodoIndex const& index, std::optional<Path> const& picked);

// One note's part of a list: the note, its location, its visible todos in note
// order, which of them show their heading above them, and the count its header shows.
struct NoteGroup {
    indexes::NoteTodos const* file { nullptr };
    std::string location;
    std::vector<Todo const*> todos;
    std::vector<bool> shows_heading;
    std::optional<std::size_t> count;
};

// The walk over the notes of a list, one group with visible todos at a time; a note
// is looked at only when the next group is asked for.
struct GroupWalk {
    indexes::TodoIndex const& index;
    Notebooks const& notebooks;
    TodoFilter const& filter;
    std::optional<Path> scope;
    bool completed { false };
    // When given, the places of the index's notes in order, worked out before.
    std::vector<NotePlace> const* places { nullptr };
    std::size_t next { 0 };
};
std::optional<NoteGroup> next_group(GroupWalk& walk);

// Whether every todo that `narrower` lets through, `wider` lets through too: then the
// lists under `narrower` are those under `wider` with some todos left out.
bool narrows(TodoFilter const& narrower, TodoFilter const& wider);

// A group of a list under a wider filter (over the same index and scope), under
// `filter`; none when no todo of it passes. `place` is the group's note's.
std::optional<NoteGroup> narrowed_group(NoteGroup const& group, NotePlace const& place, TodoFilter const& filter, bool completed);

// The line under the Todos view's title: "Nothing left to do", "1 todo", "{} todos"
// or "{} todos in {} notes", whatever the filters.
std::string open_count_text(indexes::TodoIndex const& index);

// What stands in place of the open groups: the hint when no note has todos, "No todos
// match" when none is open and a filter or a scope narrows the list, else nothing.
// `checklist_shortcut` is the display text of the checklist command's keys, if bound.
std::optional<std::string> open_list_notice(indexes::TodoIndex const& index, TodoFilter const& filter, bool scoped, bool any_open,
    std::string_view checklist_shortcut);

// An entry of the note pick list: "All Notes" without a path, then each note by its
// title, with its location when another note has the same title.
struct NoteChoice {
    std::string label;
    std::optional<Path> path;
};
std::vector<NoteChoice> note_choices(indexes::TodoIndex const& index, Notebooks const& notebooks);

}
