#include "app/todos/lists.hpp"

#include "base/ascii.hpp"
#include "base/paths.hpp"
#include "base/shared_names.hpp"
#include "unicode/case.hpp"
#include "unicode/properties.hpp"
#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace app::todos {

namespace {

// The words of a text split at Unicode white space, and whether it ends in it.
std::vector<std::string_view> words_of(std::string_view text, bool& ends_in_space)
{
    std::vector<std::string_view> words;
    std::size_t start = 0, at = 0;
    ends_in_space = false;
    while (at < text.size()) {
        // `decode_utf8` moves `at` past the character, so its first byte is remembered for cutting
        // the word before it.
        std::size_t here = at;
        char32_t c = unicode::decode_utf8(text, at);
        if (unicode::is_white_space(c)) {
            // No word lies between two spaces in a row: " a  b " gives "a" and "b", with
            // `ends_in_space` true.
            if (here > start)
                words.push_back(text.substr(start, here - start));
            start = at;
            ends_in_space = true;
        } else {
            ends_in_space = false;
        }
    }
    // The last word has no space after it to close it in the loop. The words are views, so `text`
    // must outlive them.
    if (start < text.size())
        words.push_back(text.substr(start));
    return words;
}

// The meaningful components of a path: no empty or "." ones.
std::vector<Path> components(Path const& path)
{
    std::vector<Path> out;
    for (auto const& part : path) {
        if (part.empty() || part == ".")
            continue;
        out.push_back(part);
    }
    return out;
}

settings::Notebook const* deepest_notebook(Path const& path, Notebooks const& notebooks)
{
    settings::Notebook const* found = nullptr;
    for (auto const& notebook : notebooks) {
        if (!base::paths::starts_with(path, notebook.path))
            continue;
        // With notebooks at "/n" and "/n/work", the note "/n/work/a.md" belongs to the second. Of
        // two equally deep ones the first stays.
        if (!found || base::paths::depth(notebook.path) > base::paths::depth(found->path))
            found = &notebook;
    }
    return found;
}

bool tag_query_matches(std::vector<std::string> const& tags, TagQuery const& query)
{
    // A query made without its folded tag (the filter's own are made with it) folds it here.
    auto const folded = query.folded ? query.folded : find::fold_query(query.tag);
    // With nothing to look for, a prefix term passes whatever has a tag, and a whole-tag term
    // passes nothing.
    if (!folded)
        return query.prefix && !tags.empty();
    return std::any_of(tags.begin(), tags.end(), [&](std::string const& tag) { return find::begins_part(*folded, tag, '/', query.prefix); });
}

std::vector<std::string> const& no_tags()
{
    static std::vector<std::string> const none;
    return none;
}

// Every todo of a note passes the text when the note's title or location holds it.
bool matches_place(TodoFilter const& filter, NotePlace const& place)
{
    return !filter.query || find::holds(*filter.query, place.title) || find::holds(*filter.query, place.location);
}

bool todo_passes(TodoFilter const& filter, bool note_matches, std::vector<std::string> const& note_tags, Todo const& todo)
{
    bool tags_match = std::all_of(filter.tags.begin(), filter.tags.end(),
        [&](TagQuery const& q) { return tag_query_matches(todo.tags, q) || tag_query_matches(note_tags, q); });
    return tags_match && (note_matches || !filter.query || find::holds(*filter.query, todo.text));
}

// What follows from a group's todos: which show their heading, and its count.
void finish_group(NoteGroup& group, TodoFilter const& filter, bool completed)
{
    // A heading shows above the first todo under it; a todo without one makes the
    // next heading new again, and a heading that repeats the title never shows.
    std::string const* previous = nullptr;
    group.shows_heading.reserve(group.todos.size());
    for (auto const* todo : group.todos) {
        std::string const* heading = todo->heading ? todo->heading.get() : nullptr;
        bool is_new = heading && (!previous || (previous != heading && *previous != *heading));
        bool is_title = is_new && base::equal_ignoring_ascii_case(*heading, group.file->name);
        group.shows_heading.push_back(is_new && !is_title);
        previous = heading;
    }
    bool const filtered = !filter.text.empty() || !filter.tags.empty();
    std::size_t count = filtered
        ? static_cast<std::size_t>(std::count_if(group.todos.begin(), group.todos.end(), [](Todo const* t) { return !t->checked; }))
        : group.file->unchecked;
    // The completed list gets no count, and neither does a note with nothing unchecked.
    if (!completed && count > 0)
        group.count = count;
}

}

TodoFilter parse_filter(std::string_view typed, std::optional<std::string> const& chip)
{
    TodoFilter filter;
    // The chip stands for a whole tag, so it is never taken as a prefix.
    if (chip)
        filter.tags.push_back({ .tag = *chip, .prefix = false, .folded = find::fold_query(*chip) });
    bool ends_in_space = false;
    auto words = words_of(typed, ends_in_space);
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto word = words[i];
        if (word.starts_with('#')) {
            // A lone "#" is dropped and does not narrow the list yet. The last word is a prefix
            // while no space follows it: "#wo" can still become "#work", but "#wo " asks for "wo"
            // itself.
            if (word.size() > 1)
                filter.tags.push_back({ .tag = std::string(word.substr(1)), .prefix = i + 1 == words.size() && !ends_in_space, .folded = find::fold_query(word.substr(1)) });
            continue;
        }
        // Words are joined by single spaces, with the tags taken out: "buy  #home milk" becomes
        // the text "buy milk" and the tag "home".
        if (!text.empty())
            text += ' ';
        text += word;
    }
    // The lower-cased text serves `narrows` and the tests for an empty filter; matching goes
    // through `query`.
    filter.text = unicode::to_lower(text);
    filter.query = find::fold_query(text);
    return filter;
}

std::string location(Path const& path, Notebooks const& notebooks)
{
    auto const* notebook = deepest_notebook(path, notebooks);
    if (!notebook)
        return {};
    std::vector<std::string> parts;
    // A sole notebook goes unnamed, since its name would be the same for all notes.
    if (notebooks.size() >= 2)
        parts.push_back(notebook->name);
    if (path.has_parent_path() && base::paths::starts_with(path.parent_path(), notebook->path)) {
        auto folders = components(path.parent_path());
        // The notebook's own components are skipped. For a notebook "/n" those are "/" and "n", so
        // "/n/a/b/x.md" gives "a / b", with the notebook's name in front if there are several. A
        // note right in a sole notebook gives an empty text.
        auto skip = components(notebook->path).size();
        for (std::size_t i = skip; i < folders.size(); ++i)
            parts.push_back(unicode::shown_name(folders[i].native()));
    }
    return fmt::format("{}", fmt::join(parts, " / "));
}

NotePlace place_of(indexes::NoteTodos const& note, Notebooks const& notebooks)
{
    return { location(note.path, notebooks), note.name };
}

std::optional<Path> scope_of(indexes::TodoIndex const& index, std::optional<Path> const& picked)
{
    // A note whose scan no longer has a todo no longer narrows the lists.
    if (picked && std::ranges::any_of(index.notes_with_todos, [&](indexes::NoteTodos const& file) { return base::paths::same(file.path, *picked); }))
        return picked;
    return std::nullopt;
}

std::optional<NoteGroup> next_group(GroupWalk& walk)
{
    auto const& filter = walk.filter;
    while (walk.next < walk.index.notes_with_todos.size()) {
        // Advanced before any test, so each `continue` moves on and the next call starts behind
        // the note returned. The current note is therefore at `next - 1` from here on.
        auto const& file = walk.index.notes_with_todos[walk.next++];
        if (walk.scope && !base::paths::starts_with(file.path, *walk.scope))
            continue;
        if (!file.todos || file.todos->empty())
            continue;
        // Only checked todos are completed, and one unticked there a moment ago; most
        // notes have none.
        if (walk.completed && file.unchecked == file.todos->size() && walk.index.recently_checked.empty())
            continue;
        NoteGroup group { &file, {}, {}, {}, {} };
        bool note_matches = false;
        // `places`, when given, must match `notes_with_todos` position by position; without it the
        // location is worked out here for each note.
        auto const* place = walk.places ? &(*walk.places)[walk.next - 1] : nullptr;
        if (place) {
            note_matches = matches_place(filter, *place);
        } else {
            group.location = location(file.path, walk.notebooks);
            note_matches = matches_place(filter, { group.location, file.name });
        }
        auto const& note_tags = file.tags ? *file.tags : no_tags();
        for (auto const& todo : *file.todos) {
            // Not open is not yet completed: the todo being written is in neither list.
            bool const listed = walk.completed ? walk.index.is_completed(file.path, todo.mark, todo.checked)
                                               : walk.index.is_open(file.path, todo.mark, todo.checked);
            if (!listed)
                continue;
            if (todo_passes(filter, note_matches, note_tags, todo))
                group.todos.push_back(&todo);
        }
        if (group.todos.empty())
            continue;
        // Copied only now: most notes show no todo under a filter.
        if (place)
            group.location = place->location;
        finish_group(group, filter, walk.completed);
        return group;
    }
    // `next` stays at the end, so further calls return nothing as well.
    return std::nullopt;
}

bool narrows(TodoFilter const& narrower, TodoFilter const& wider)
{
    if (narrower.text.find(wider.text) == std::string::npos)
        return false;
    // Each tag term of the wider filter holds wherever some term of the narrower one does.
    return std::all_of(wider.tags.begin(), wider.tags.end(), [&](TagQuery const& wide) {
        return std::any_of(narrower.tags.begin(), narrower.tags.end(), [&](TagQuery const& narrow) {
            // The prefix "wo" covers "work", as tags beginning with the longer text also begin
            // with the shorter. A whole-tag term is covered only by an equal one. A false answer
            // merely costs a full walk.
            return narrow == wide || (wide.prefix && unicode::to_lower(narrow.tag).starts_with(unicode::to_lower(wide.tag)));
        });
    });
}

std::optional<NoteGroup> narrowed_group(NoteGroup const& group, NotePlace const& place, TodoFilter const& filter, bool completed)
{
    NoteGroup narrowed { group.file, {}, {}, {}, {} };
    narrowed.todos.reserve(group.todos.size());
    bool const note_matches = matches_place(filter, place);
    auto const& note_tags = group.file->tags ? *group.file->tags : no_tags();
    for (auto const* todo : group.todos) {
        if (todo_passes(filter, note_matches, note_tags, *todo))
            narrowed.todos.push_back(todo);
    }
    if (narrowed.todos.empty())
        return std::nullopt;
    narrowed.location = group.location;
    finish_group(narrowed, filter, completed);
    return narrowed;
}

std::string open_count_text(indexes::TodoIndex const& index)
{
    std::size_t open = 0, notes = 0;
    for (auto const& file : index.notes_with_todos) {
        open += file.unchecked;
        notes += file.unchecked > 0 ? 1 : 0;
    }
    if (index.todo_held_out && open > 0)
        --open;
    if (open == 0)
        return "Nothing left to do";
    if (open == 1)
        return "1 todo";
    if (notes == 1)
        return fmt::format("{} todos", open);
    return fmt::format("{} todos in {} notes", open, notes);
}

std::optional<std::string> open_list_notice(indexes::TodoIndex const& index, TodoFilter const& filter, bool scoped, bool any_open,
    std::string_view checklist_shortcut)
{
    if (index.notes_with_todos.empty()) {
        auto alternative = checklist_shortcut.empty() ? std::string() : fmt::format(" or {}", checklist_shortcut);
        return fmt::format("Add a checklist to any note with “- [ ]”{}, and its todos gather here.", alternative);
    }
    bool narrows = !filter.text.empty() || !filter.tags.empty() || scoped;
    // An empty list without filter or scope gets no notice.
    if (!any_open && narrows)
        return "No todos match";
    return std::nullopt;
}

std::vector<NoteChoice> note_choices(indexes::TodoIndex const& index, Notebooks const& notebooks)
{
    // The first choice has no path and so lifts the scope.
    std::vector<NoteChoice> choices { { "All Notes", std::nullopt } };
    std::vector<std::string> locations;
    for (auto const& file : index.notes_with_todos)
        locations.push_back(location(file.path, notebooks));
    std::vector<base::NamedRow> rows;
    for (std::size_t i = 0; i < locations.size(); ++i)
        rows.push_back({ index.notes_with_todos[i].name, locations[i] });
    // One text per note in the same order, so `i` finds both the note and its folder text.
    auto const folders = base::shared_name_folders(rows);
    for (std::size_t i = 0; i < folders.size(); ++i) {
        auto const& file = index.notes_with_todos[i];
        // An empty folder text leaves the bare name; "Plan" with "Work" reads "Plan – Work".
        choices.push_back({ folders[i].empty() ? file.name : fmt::format("{} – {}", file.name, folders[i]), file.path });
    }
    return choices;
}

}
