#pragma once

// Notebooks built in memory, as a read of their folders would give them.

#include "app/indexes/library_model.hpp"
#include "app/indexes/todo_index.hpp"
#include "library/file_names.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace fixture {

using library::Path;
using library::TreeEntry;
using namespace std::chrono_literals;

// Minutes past a day's 1440 run on into the next day, so large counts still sort in order;
// at(601min) is 10:01.
inline library::Time at(std::chrono::minutes since_midnight)
{
    return library::Time(std::chrono::sys_days(std::chrono::year(2026) / 3 / 1)) + since_midnight;
}

inline std::string lower(std::string text)
{
    // Taking unsigned char matters: tolower is undefined for a negative char, which bytes outside
    // ASCII can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Only an exact .md makes a note; another extension, .MD included, makes a map. Files made without
// a time all tie at midnight.
inline TreeEntry file(Path path, library::Time modified = at(0min))
{
    // Named as a notebook's read names it: shown with its marks, matched by its characters.
    auto kind = path.extension() == ".md" ? library::DocumentKind::Note : library::DocumentKind::Map;
    return TreeEntry { TreeEntry::File { path, library::shown_title(path), lower(library::link_title(path)), modified, kind } };
}

inline TreeEntry folder(Path path, std::vector<TreeEntry> children)
{
    // Counts files at every depth, since a child folder already carries its own total: b.md beside
    // a folder holding c.md gives 1 + 1 = 2. It must run before children is moved from below.
    unsigned count = 0;
    for (auto const& child : children)
        count += child.folder() ? child.folder()->file_count : 1;
    auto name = path.filename().string();
    return TreeEntry { TreeEntry::Folder { path, name, std::move(children), count } };
}

inline app::indexes::SharedNotebook notebook(Path root, std::vector<TreeEntry> tree)
{
    return std::make_shared<library::NotebookIndex const>(library::NotebookIndex { std::move(root), std::move(tree) });
}

inline library::todos::Todo todo(std::string text, std::size_t mark, std::vector<std::string> tags = {}, bool checked = false)
{
    library::todos::Todo t;
    t.text = text;
    t.text_lower = lower(text);
    t.tags = std::move(tags);
    t.mark = mark;
    t.checked = checked;
    return t;
}

// Puts a note with these todos and tags into the index as its scan and its entry of the
// notes with todos would.
inline void set_file(app::indexes::TodoIndex& index, Path path, std::vector<library::todos::Todo> todos, std::vector<std::string> tags = {})
{
    for (std::size_t i = 0; i < todos.size(); ++i)
        todos[i].index = i;
    auto unchecked = static_cast<std::size_t>(std::count_if(todos.begin(), todos.end(), [](auto const& t) { return !t.checked; }));
    app::indexes::FileScan scan;
    scan.todos = std::make_shared<std::vector<library::todos::Todo> const>(std::move(todos));
    scan.tags = std::make_shared<std::vector<std::string> const>(std::move(tags));
    scan.checklist_count = scan.todos->size();
    // The entry and the scan share the same lists. The path is copied here and moved only on the
    // next line. A second call for one path would replace its scan but add another entry here.
    index.notes_with_todos.push_back(app::indexes::NoteTodos { path, path.stem().string(), scan.todos, scan.tags, unchecked });
    index.files.insert_or_assign(std::move(path), std::move(scan));
}

}
