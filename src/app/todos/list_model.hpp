#pragma once

// What a pane's Todos view lists, worked out after a message from the todo index and the
// pane's filters and kept while neither changed: the view pass then only looks it up, and
// builds rows only for the part in sight. Each row of the lists stays one line, so its
// height is known before anything is laid out.

#include "app/todos/lists.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app::todos {

// One row of the lists below the view's header.
struct ListRow {
    enum class Kind : std::uint8_t { NoteHeader, Divider, Heading, Todo };
    Kind kind { Kind::Todo };
    std::uint32_t group { 0 };
    std::uint32_t todo { 0 }; // in the group's todos: of a heading, the todo below it
};

// The height a row lays out to, with the gap above it: a note's header stands 32 below
// what comes before it, the rest of the note 2 below each other.
float row_height(ListRow::Kind kind);

// What follows from the notes with todos and the notebooks alone, so a filter typed
// over the same notes takes it over from the model before.
struct NoteSet {
    std::vector<indexes::NoteTodos> notes; // the index's, shared lists and all
    Notebooks notebooks;
    // Of each of `notes`: where it lies, and that and its title lower-cased.
    std::vector<NotePlace> places;
    std::vector<NoteChoice> choices;
};

struct ListModel {
    // What it was made from, besides its notes.
    std::optional<indexes::TodoKey> held_out;
    std::vector<indexes::TodoKey> recently_checked;
    std::string typed;
    std::optional<std::string> tag;
    std::optional<Path> picked;

    std::shared_ptr<NoteSet const> notes;
    std::optional<Path> scope;
    TodoFilter filter;
    // The groups point into `notes`.
    std::vector<NoteGroup> open;
    std::vector<NoteGroup> completed;
    std::vector<ListRow> open_rows;
    std::vector<ListRow> completed_rows;
    std::string open_count;
};

// Makes the model again when the index, the notebooks or the filters differ from what
// it was made from; its note set is kept while the notes and notebooks stay.
void refresh(std::shared_ptr<ListModel const>& model, indexes::TodoIndex const& index, Notebooks const& notebooks, TodosViewFilters const& filters);

}
