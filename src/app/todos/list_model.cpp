#include "app/todos/list_model.hpp"

#include <algorithm>
#include <string_view>

namespace app::todos {

namespace {

// The same note as far as the lists go: its path, title and lists by identity.
bool same_note(indexes::NoteTodos const& a, indexes::NoteTodos const& b)
{
    // Lists are compared by pointer, so a new scan with equal content still counts as a change.
    // Paths are compared by their exact text, so a path spelled in another way does too.
    return a.todos == b.todos && a.tags == b.tags && a.unchecked == b.unchecked && a.name == b.name && a.path.native() == b.path.native();
}

bool same_notes(std::vector<indexes::NoteTodos> const& a, std::vector<indexes::NoteTodos> const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_note);
}

bool same_key(indexes::TodoKey const& a, indexes::TodoKey const& b)
{
    return a.second == b.second && a.first.native() == b.first.native();
}

bool same_checked(std::vector<indexes::TodoKey> const& kept, indexes::TodoIndex const& index)
{
    return std::equal(kept.begin(), kept.end(), index.recently_checked.begin(), index.recently_checked.end(),
        [](indexes::TodoKey const& a, auto const& entry) { return same_key(a, entry.first); });
}

bool same_held_out(std::optional<indexes::TodoKey> const& a, std::optional<indexes::TodoKey> const& b)
{
    // Once both are known to be set or both empty, testing `a` is enough before reading the two.
    return a.has_value() == b.has_value() && (!a || same_key(*a, *b));
}

bool same_set(NoteSet const& set, indexes::TodoIndex const& index, Notebooks const& notebooks)
{
    return set.notebooks == notebooks && same_notes(set.notes, index.notes_with_todos);
}

// Over the same notes, the same todos are open and the scope is the same.
bool same_open(ListModel const& model, indexes::TodoIndex const& index, std::optional<Path> const& picked)
{
    return model.picked == picked && same_held_out(model.held_out, index.todo_held_out) && same_checked(model.recently_checked, index);
}

std::shared_ptr<NoteSet const> note_set(indexes::TodoIndex const& index, Notebooks const& notebooks)
{
    auto set = std::make_shared<NoteSet>();
    set->notes = index.notes_with_todos;
    set->notebooks = notebooks;
    // `places` runs parallel to `notes`: the walk and `narrow` find a note's place by the note's
    // position.
    set->places.reserve(set->notes.size());
    for (auto const& note : set->notes)
        set->places.push_back(place_of(note, notebooks));
    set->choices = note_choices(index, notebooks);
    return set;
}

void add_group(NoteGroup group, std::vector<NoteGroup>& groups, std::vector<ListRow>& rows)
{
    auto const g = static_cast<std::uint32_t>(groups.size());
    rows.push_back({ ListRow::Kind::NoteHeader, g, 0 });
    rows.push_back({ ListRow::Kind::Divider, g, 0 });
    for (std::uint32_t t = 0; t < group.todos.size(); ++t) {
        if (group.shows_heading[t])
            rows.push_back({ ListRow::Kind::Heading, g, t });
        rows.push_back({ ListRow::Kind::Todo, g, t });
    }
    // Moved last, as the loop above still reads the group.
    groups.push_back(std::move(group));
}

// The groups of one list, pointing into the model's copy of the notes, and their rows.
void gather(ListModel& model, indexes::TodoIndex const& index, bool completed, std::vector<NoteGroup>& groups, std::vector<ListRow>& rows)
{
    // The walk goes over the index's notes but reads the model's places. That holds because the
    // model's notes are equal to the index's, position by position.
    GroupWalk walk { index, model.notes->notebooks, model.filter, model.scope, completed, &model.notes->places };
    while (auto group = next_group(walk)) {
        group->file = &model.notes->notes[static_cast<std::size_t>(group->file - index.notes_with_todos.data())];
        add_group(std::move(*group), groups, rows);
    }
}

// The groups of one list under a filter that narrows the one `wider` was made with:
// only the todos it listed are looked at again.
void narrow(ListModel& model, std::vector<NoteGroup> const& wider, std::size_t wider_rows, bool completed, std::vector<NoteGroup>& groups,
    std::vector<ListRow>& rows)
{
    groups.reserve(wider.size());
    rows.reserve(wider_rows);
    for (auto const& group : wider) {
        // The wider groups belong to the earlier model, so the subtraction is valid only because
        // both models share one note set.
        auto const& place = model.notes->places[static_cast<std::size_t>(group.file - model.notes->notes.data())];
        if (auto narrowed = narrowed_group(group, place, model.filter, completed))
            add_group(std::move(*narrowed), groups, rows);
    }
}

// The notes keep the order the list showed them in while clicked todos settle
// (`indexes::held_order`).
void keep_order(indexes::TodoIndex const& index, std::vector<NoteGroup>& groups, std::vector<ListRow>& rows, std::vector<NoteGroup> const& before)
{
    auto paths = [](std::vector<NoteGroup> const& list) {
        std::vector<std::string_view> out;
        out.reserve(list.size());
        for (auto const& group : list)
            out.push_back(group.file->path.native());
        return out;
    };
    auto const order = indexes::held_order(index, paths(groups), paths(before));
    // A rising order means the groups already stand right, so the rows can stay.
    if (std::ranges::is_sorted(order))
        return;
    // Rows name their groups by number, so a new order makes all of them wrong and both lists are
    // built again.
    auto taken = std::move(groups);
    groups.clear();
    rows.clear();
    for (auto i : order)
        add_group(std::move(taken[i]), groups, rows);
}

}

float row_height(ListRow::Kind kind)
{
    // The layout's own sums in f32: padding, then the tallest item of the row.
    switch (kind) {
    case ListRow::Kind::NoteHeader:
        return 32 + (5 + 15 * 1.3f + 5); // the title
    case ListRow::Kind::Divider:
        return 2 + (2 + 1 + 2);
    case ListRow::Kind::Heading:
        return 2 + (10 + 12 * 1.3f + 2);
    case ListRow::Kind::Todo:
        return 2 + (6 + (1.5f + 18) + 6); // the checkbox
    }
    return 0;
}

void refresh(std::shared_ptr<ListModel const>& model, indexes::TodoIndex const& index, Notebooks const& notebooks, TodosViewFilters const& filters)
{
    // Each flag includes the one before it, so a true value also means that `model` is not null.
    bool const notes_kept = model && same_set(*model->notes, index, notebooks);
    bool const open_kept = notes_kept && same_open(*model, index, filters.note);
    if (open_kept && model->typed == filters.text && model->tag == filters.tag)
        return;
    auto made = std::make_shared<ListModel>();
    made->held_out = index.todo_held_out;
    for (auto const& entry : index.recently_checked)
        made->recently_checked.push_back(entry.first);
    made->typed = filters.text;
    made->tag = filters.tag;
    made->picked = filters.note;
    made->notes = notes_kept ? model->notes : note_set(index, notebooks);
    made->scope = scope_of(index, filters.note);
    made->filter = parse_filter(filters.text, filters.tag);
    if (open_kept && narrows(made->filter, model->filter)) {
        narrow(*made, model->open, model->open_rows.size(), false, made->open, made->open_rows);
        narrow(*made, model->completed, model->completed_rows.size(), true, made->completed, made->completed_rows);
    } else {
        gather(*made, index, false, made->open, made->open_rows);
        gather(*made, index, true, made->completed, made->completed_rows);
    }
    // Under changed filters the old order means nothing, so the notes then take the index's order.
    bool const same_filters = model && model->typed == filters.text && model->tag == filters.tag && model->picked == filters.note;
    if (same_filters && !index.recently_checked.empty()) {
        keep_order(index, made->open, made->open_rows, model->open);
        keep_order(index, made->completed, made->completed_rows, model->completed);
    }
    made->open_count = open_count_text(index);
    // Replaced at the very end, as the earlier model is read up to here. Others holding it keep it
    // whole.
    model = std::move(made);
}

}
