#include "app/todo_index.hpp"

namespace app {

TodoFile const* TodoIndex::file(library::Path const& path) const
{
    auto it = by_path.find(path);
    return it == by_path.end() ? nullptr : &todo_files[it->second];
}

bool TodoIndex::is_open(library::Path const& note, std::size_t mark, bool checked) const
{
    auto is_edited = edited_todo && edited_todo->second == mark && base::paths::same(edited_todo->first, note);
    if (is_edited)
        return false;
    return !checked || recently_checked.contains(TodoKey { note, mark });
}

void TodoIndex::set_file(TodoFile file)
{
    if (auto it = by_path.find(file.path); it != by_path.end()) {
        todo_files[it->second] = std::move(file);
        return;
    }
    by_path.emplace(file.path, todo_files.size());
    todo_files.push_back(std::move(file));
}

}
