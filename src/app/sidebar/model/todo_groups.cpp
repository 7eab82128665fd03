#include "app/sidebar/model/todo_groups.hpp"

#include "app/sidebar/model/rules.hpp"

#include <algorithm>
#include <string_view>

namespace app::sidebar {

void Tween::leave(Instant now)
{
    start = now;
    from = value;
    to = 0;
}

void Tween::advance(Instant now)
{
    if (running())
        value = eased_fraction(from, to, now - start);
}

namespace {

// One note's listed todos as the index has them now: the first few and how many more.
struct Listed {
    indexes::NoteTodos const* file { nullptr };
    std::vector<Todo const*> shown;
    std::size_t more { 0 };
};

// Fills `out` with the note's listed todos; false when it has none. `out` keeps its
// storage between notes, as this runs over every note after every message.
bool listed_todos(indexes::TodoIndex const& index, indexes::NoteTodos const& file, Listed& out)
{
    out.file = &file;
    out.shown.clear();
    out.more = 0;
    for (auto const& todo : *file.todos) {
        if (!index.is_open(file.path, todo.mark, todo.checked))
            continue;
        if (out.shown.size() < TODOS_SHOWN)
            out.shown.push_back(&todo);
        else
            ++out.more;
    }
    return !out.shown.empty();
}

// The section shows the first note with listed todos: a group for every note would
// build tens of thousands of rows after every message in a large notebook.
constexpr std::size_t GROUPS_SHOWN = 1;

// The notes the groups show, but those leaving; copies, as the groups may move.
std::vector<std::string> shown_paths(std::vector<TodoGroup> const& groups)
{
    std::vector<std::string> paths;
    for (auto const& group : groups)
        if (!group.leaving)
            paths.push_back(group.path.native());
    return paths;
}

// Calls `visit` with each note the section shows, in the index's order; while todos
// clicked a moment ago settle, the notes it showed (`held`) keep their places
// (`indexes::held_order`), so the group under the pointer stays.
template<typename Visit>
void for_each_shown(indexes::TodoIndex const& index, std::vector<std::string> const& held, Visit const& visit)
{
    Listed item;
    if (index.recently_checked.empty() || held.empty()) {
        std::size_t shown = 0;
        for (auto const& file : index.notes_with_todos) {
            if (shown == GROUPS_SHOWN)
                return;
            if (!listed_todos(index, file, item))
                continue;
            ++shown;
            if (!visit(item))
                return;
        }
        return;
    }
    std::vector<Listed> items;
    std::vector<std::string_view> paths;
    std::size_t others = 0;
    std::size_t held_found = 0;
    for (auto const& file : index.notes_with_todos) {
        if (others == GROUPS_SHOWN && held_found == held.size())
            break;
        bool const was_shown = std::ranges::find(held, file.path.native()) != held.end();
        if (!was_shown && others == GROUPS_SHOWN)
            continue;
        if (!listed_todos(index, file, item))
            continue;
        (was_shown ? held_found : others) += 1;
        items.push_back(item);
        paths.push_back(file.path.native());
    }
    auto const order = indexes::held_order(index, paths, { held.begin(), held.end() });
    for (std::size_t k = 0; k < order.size() && k < GROUPS_SHOWN; ++k)
        if (!visit(items[order[k]]))
            return;
}

bool same_todo(Todo const& a, Todo const& b)
{
    bool const same_heading = a.heading == b.heading || (a.heading && b.heading && *a.heading == *b.heading);
    return a.text == b.text && a.tags == b.tags && a.mark == b.mark && a.index == b.index && same_heading && a.due == b.due
        && a.checked == b.checked && a.depth == b.depth;
}

bool shows(TodoGroup const& group, Listed const& item)
{
    if (!base::paths::same(group.path, item.file->path) || group.title != item.file->name || group.more != item.more)
        return false;
    auto next = item.shown.begin();
    for (auto const& row : group.rows) {
        if (row.leaving)
            continue;
        if (next == item.shown.end() || !same_todo(row.todo, **next))
            return false;
        ++next;
    }
    return next == item.shown.end();
}

// The groups that are not leaving show the listed todos one to one.
bool unchanged(std::vector<TodoGroup> const& groups, indexes::TodoIndex const& index)
{
    auto group = groups.begin();
    auto skip_leaving = [&] {
        while (group != groups.end() && group->leaving)
            ++group;
    };
    bool same = true;
    for_each_shown(index, shown_paths(groups), [&](Listed const& item) {
        skip_leaving();
        same = group != groups.end() && shows(*group, item);
        if (same)
            ++group;
        return same;
    });
    skip_leaving();
    return same && group == groups.end();
}

// A group is at rest when the list is first shown, and comes in when it joins a shown list.
enum class Arrival : std::uint8_t { AtRest, ComingIn };

TodoGroup new_group(Listed const& item, Instant now, Arrival arrival)
{
    auto const tween = arrival == Arrival::AtRest ? Tween::finished(now) : Tween::coming_in(now);
    TodoGroup group { .path = item.file->path, .title = item.file->name, .rows = {}, .tween = tween, .more = item.more, .leaving = false };
    for (auto const* todo : item.shown)
        group.rows.push_back({ .todo = *todo, .tween = tween, .leaving = false });
    return group;
}

void leave(TodoRow& row, Instant now)
{
    if (row.leaving)
        return;
    row.tween.leave(now);
    row.leaving = true;
}

// The group's rows for the todos listed now: a row that shows the same text, else the
// row that stood at the same place, hands its motion on, so an edited todo keeps it;
// the rest leave where they stood.
std::vector<TodoRow> merge_rows(std::vector<TodoRow> old, Listed const& item, Instant now)
{
    std::vector<bool> taken(old.size(), false);
    std::vector<TodoRow> rows;
    std::vector<std::size_t> unmatched;
    for (auto const* todo : item.shown) {
        auto match = std::find_if(old.begin(), old.end(), [&](TodoRow const& row) {
            return !taken[static_cast<std::size_t>(&row - old.data())] && !row.leaving && row.todo.text == todo->text;
        });
        if (match != old.end()) {
            taken[static_cast<std::size_t>(match - old.begin())] = true;
            rows.push_back({ .todo = *todo, .tween = match->tween, .leaving = false });
        } else {
            unmatched.push_back(rows.size());
            rows.push_back({ .todo = *todo, .tween = Tween::coming_in(now), .leaving = false });
        }
    }
    for (auto k : unmatched) {
        if (k < old.size() && !taken[k] && !old[k].leaving) {
            taken[k] = true;
            rows[k].tween = old[k].tween;
        }
    }
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (taken[i])
            continue;
        leave(old[i], now);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(i, rows.size())), std::move(old[i]));
    }
    return rows;
}

std::vector<TodoGroup> merge_groups(std::vector<TodoGroup> old, indexes::TodoIndex const& index, Instant now)
{
    std::vector<bool> taken(old.size(), false);
    std::vector<TodoGroup> groups;
    for_each_shown(index, shown_paths(old), [&](Listed const& item) {
        std::optional<std::size_t> found;
        for (std::size_t i = 0; i < old.size() && !found; ++i)
            if (!taken[i] && base::paths::same(old[i].path, item.file->path))
                found = i;
        if (found)
            taken[*found] = true;
        // A group still leaving is dropped; the note comes in afresh.
        if (!found || old[*found].leaving) {
            groups.push_back(new_group(item, now, Arrival::ComingIn));
            return true;
        }
        auto& kept = old[*found];
        kept.title = item.file->name;
        kept.more = item.more;
        kept.rows = merge_rows(std::move(kept.rows), item, now);
        groups.push_back(std::move(kept));
        return true;
    });
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (taken[i])
            continue;
        auto& group = old[i];
        if (!group.leaving) {
            group.tween.leave(now);
            for (auto& row : group.rows)
                leave(row, now);
            group.leaving = true;
        }
        groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(std::min(i, groups.size())), std::move(group));
    }
    return groups;
}

}

void refresh_todo_groups(std::optional<std::vector<TodoGroup>>& groups, indexes::TodoIndex const& index, Instant now)
{
    if (!index.scanned_once) {
        groups.reset();
        return;
    }
    if (!groups) {
        groups.emplace();
        for_each_shown(index, {}, [&](Listed const& item) {
            groups->push_back(new_group(item, now, Arrival::AtRest));
            return true;
        });
        return;
    }
    if (unchanged(*groups, index))
        return;
    *groups = merge_groups(std::exchange(*groups, {}), index, now);
}

void advance_todo_groups(std::vector<TodoGroup>& groups, Instant now)
{
    auto gone = [](auto const& x) { return x.leaving && !x.tween.running(); };
    for (auto& group : groups) {
        group.tween.advance(now);
        for (auto& row : group.rows)
            row.tween.advance(now);
        std::erase_if(group.rows, gone);
    }
    std::erase_if(groups, gone);
}

bool todo_groups_animate(std::vector<TodoGroup> const& groups)
{
    return std::any_of(groups.begin(), groups.end(), [](TodoGroup const& group) {
        return group.tween.running() || std::any_of(group.rows.begin(), group.rows.end(), [](TodoRow const& row) { return row.tween.running(); });
    });
}

std::vector<std::string> group_folders(std::vector<indexes::SharedNotebook> const& notebooks, std::vector<TodoGroup> const& groups,
    indexes::TodoIndex const& index)
{
    std::vector<DocumentRow> rows;
    rows.reserve(groups.size());
    for (auto const& group : groups)
        rows.push_back({ group.title, &group.path });
    // The notes not shown that read as a shown one does, after the groups.
    for (auto const& note : index.notes_with_todos) {
        if (std::ranges::none_of(groups, [&](TodoGroup const& g) { return g.title == note.name; }))
            continue;
        if (std::ranges::none_of(groups, [&](TodoGroup const& g) { return base::paths::same(g.path, note.path); }))
            rows.push_back({ note.name, &note.path });
    }
    auto folders = shared_name_folders(notebooks, rows);
    folders.resize(groups.size());
    return folders;
}

}
