#include "app/sidebar/model/rules.hpp"

#include "base/ascii.hpp"
#include "unicode/case.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace app::sidebar {

std::optional<std::size_t> guide_level(std::optional<Path> const& active, Path const& row, std::size_t depth)
{
    if (!active || !active->has_parent_path())
        return std::nullopt;
    return guide_level_in(active->parent_path(), row, depth);
}

std::optional<std::size_t> guide_level_in(std::optional<Path> const& folder, Path const& row, std::size_t depth)
{
    if (!folder || depth == 0)
        return std::nullopt;
    // The row lies k levels below the active document's folder: that folder's column
    // is the k-th counted back from the row's innermost.
    if (!base::paths::starts_with(row, *folder))
        return std::nullopt;
    // The prefix test above comes first, so this difference cannot drop below zero. At 0 the row
    // is the folder itself, and beyond `depth` the folder lies above the row's outermost column;
    // neither has a guide.
    auto below = base::paths::depth(row) - base::paths::depth(*folder);
    if (below < 1 || below > depth)
        return std::nullopt;
    // On a row at depth 3, a folder one level up lights column 2, and one three levels up lights
    // column 0.
    return depth - below;
}

bool is_drop_target(SidebarState const& state, Path const& folder)
{
    if (!state.pressed || !state.pressed->dragging || !state.is_hovered(folder, SidebarSection::Tree))
        return false;
    auto const& dragged = state.pressed->path;
    if (base::paths::starts_with(folder, dragged))
        return false; // a dragged folder never goes into itself
    // An entry without a parent path has no folder to compare, so it already lies in none.
    return !dragged.has_parent_path() || !base::paths::same(dragged.parent_path(), folder);
}

FolderTrailing folder_trailing(bool hovered, bool open, unsigned file_count)
{
    // Closed is tested before hover: a closed row keeps its disclosure with or without the
    // pointer, while on an open row the pointer swaps the count for it.
    if (!open)
        return FolderTrailing::DisclosureClosed;
    if (hovered)
        return FolderTrailing::DisclosureOpen;
    return file_count == 0 ? FolderTrailing::Nothing : FolderTrailing::FileCount;
}

TodoToggle todo_toggle(bool hovered, bool folded)
{
    if (folded)
        return TodoToggle::CountAndButton;
    return hovered ? TodoToggle::Button : TodoToggle::Nothing;
}

std::string notebook_name(settings::Settings const& settings, Path const& root)
{
    for (auto const& notebook : settings.notebooks) {
        if (base::paths::same(notebook.path, root))
            return notebook.name;
    }
    // A path ending in a separator has an empty file name: for "/a/notes/" the parent is
    // "/a/notes", which gives "notes".
    auto name = root.filename();
    if (name.empty())
        name = root.parent_path().filename();
    return unicode::from_utf8_lossy(file_stem(name));
}

unsigned notebook_file_count(std::vector<TreeEntry> const& tree)
{
    unsigned count = 0;
    // A folder adds its stored count, so the tree is not walked below the top level.
    for (auto const& entry : tree)
        count += entry.folder() ? entry.folder()->file_count : 1;
    return count;
}

std::optional<std::string> display_path_text(settings::Settings const& settings, Path const& path)
{
    settings::Notebook const* best = nullptr;
    std::size_t best_depth = 0;
    for (auto const& notebook : settings.notebooks) {
        if (!base::paths::starts_with(path, notebook.path))
            continue;
        auto depth = base::paths::depth(notebook.path);
        // Of nested notebooks the deepest one holding the path wins; at equal depth the later in
        // the settings does.
        if (!best || depth >= best_depth) {
            best = &notebook;
            best_depth = depth;
        }
    }
    if (best) {
        if (settings.notebooks.size() < 2)
            return std::nullopt;
        return best->name;
    }
    // The root directory is its own parent, so it has no folder to show.
    if (!path.has_parent_path() || path.parent_path() == path)
        return std::nullopt;
    return unicode::from_utf8_lossy(path.parent_path().string());
}

namespace {

// Splits a tag at its slashes and lowers each part, so "Work/Plans" gives "work", "plans".
// Comparing part by part keeps a tag's children right after it: "a", "a/b", "a-b", where plain
// text order would put "a-b" before "a/b".
std::vector<std::string> sort_key(std::string_view tag)
{
    std::vector<std::string> key;
    std::size_t start = 0;
    while (true) {
        auto slash = tag.find('/', start);
        key.push_back(unicode::to_lower(tag.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)));
        if (slash == std::string_view::npos)
            return key;
        start = slash + 1;
    }
}

}

std::vector<std::string> tag_paths(std::vector<std::string> const& tags)
{
    std::vector<std::string> paths;
    auto add = [&](std::string_view candidate) {
        bool known = std::any_of(paths.begin(), paths.end(), [&](auto const& p) { return base::equal_ignoring_ascii_case(p, candidate); });
        if (!known)
            paths.emplace_back(candidate);
    };
    for (auto const& tag : tags) {
        // For "a/b/c" this adds "a" and "a/b" before the whole tag, so parents exist even when no
        // document carries them alone.
        for (auto slash = tag.find('/'); slash != std::string::npos; slash = tag.find('/', slash + 1))
            add(std::string_view(tag).substr(0, slash));
        add(tag);
    }
    if (paths.size() < 2)
        return paths;
    std::vector<std::pair<std::vector<std::string>, std::string>> keyed;
    keyed.reserve(paths.size());
    // Each key is built once instead of in every comparison. The string is moved only when the
    // pair is constructed, after `sort_key` has read it.
    for (auto& path : paths)
        keyed.emplace_back(sort_key(path), std::move(path));
    // Keys can be equal for tags that differ only in the case of non-ASCII letters, which `add`
    // keeps apart; stable sorting leaves those in the order met.
    std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    paths.clear();
    for (auto& [key, path] : keyed)
        paths.push_back(std::move(path));
    return paths;
}

std::size_t open_todo_count(indexes::TodoIndex const& index)
{
    std::size_t sum = 0;
    for (auto const& file : index.notes_with_todos)
        sum += file.unchecked;
    // The sum is unsigned, so without the test for zero it would wrap to a huge count.
    if (index.todo_held_out && sum > 0)
        --sum;
    return sum;
}

std::vector<Todo const*> open_todos(indexes::TodoIndex const& index, Path const& note)
{
    std::vector<Todo const*> open;
    auto const* scan = index.scan(note);
    if (!scan)
        return open;
    for (auto const& todo : *scan->todos) {
        if (index.is_open(note, todo.mark, todo.checked))
            open.push_back(&todo);
    }
    return open;
}

}
