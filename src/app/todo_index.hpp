#pragma once

#include "base/paths.hpp"
#include "library/todos.hpp"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {

using TodoList = std::shared_ptr<std::vector<library::todos::Todo> const>;
using TagList = std::shared_ptr<std::vector<std::string> const>;

// One note of the todo index: a note with at least one todo.
struct TodoFile {
    library::Path path;
    std::string title;
    TodoList todos;
    TagList tags; // the note's own tags, without "#"
    std::size_t open_count { 0 }; // its todos that are not checked
};

// A todo by its note and the offset of its checkbox mark.
using TodoKey = std::pair<library::Path, std::size_t>;
struct TodoKeyLess {
    bool operator()(TodoKey const& a, TodoKey const& b) const
    {
        if (auto order = base::paths::compare(a.first, b.first); order != 0)
            return order < 0;
        return a.second < b.second;
    }
};

// The application's todos by note.
struct TodoIndex {
    std::vector<TodoFile> todo_files; // in index order
    std::unordered_map<library::Path, std::size_t, base::paths::Hash, base::paths::Equal> by_path; // into todo_files
    // When each todo checked from a list was last checked.
    std::map<TodoKey, std::chrono::steady_clock::time_point, TodoKeyLess> recently_checked;
    // The todo the caret of an edited note stands in, while it was empty as the caret came.
    std::optional<TodoKey> edited_todo;
    // The tags met in the notes, in index order, and each one's count by its lower-cased text.
    std::vector<std::string> tags;
    std::unordered_map<std::string, std::size_t> tag_counts;

    TodoFile const* file(library::Path const& path) const;
    // An unchecked todo is open unless it is the edited one; a checked one only while it
    // was checked a moment ago (and is not the edited one).
    bool is_open(library::Path const& note, std::size_t mark, bool checked) const;
    // Puts a note's record in or replaces it, keeping `by_path` in step.
    void set_file(TodoFile file);
};

}
