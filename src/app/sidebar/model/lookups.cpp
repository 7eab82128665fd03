/*
 * Answers what the sidebar asks about a path: which notebook folders lie above it, how they are
 * worded, which tree entry it is, and what kind and title its row gets. A notebook's tree decides
 * for paths inside it, the file name for paths outside, and an unsaved document's kind overrides
 * both. Returned pointers and references lead into the arguments, so they hold only while those
 * live. The recent files of the library model are picked from the same trees.
 */
#include "app/sidebar/model/lookups.hpp"

#include "base/shared_names.hpp"
#include "library/file_names.hpp"
#include "unicode/shown_name.hpp"

#include <algorithm>
#include <tuple>

namespace app::sidebar {

// Lists the folders between `folder` and the file, outermost first: /a/b/c/x.md has the parent
// parts /, a, b, c, and skipping the two of /a leaves b and c. A file directly in `folder` gives
// an empty list, one outside it nullopt.
std::optional<std::vector<std::string>> folders_below(Path const& path, Path const& folder)
{
    if (!path.has_parent_path() || !base::paths::starts_with(path.parent_path(), folder))
        return std::nullopt;
    std::vector<std::string> parts;
    for (auto const& part : path.parent_path())
        if (!part.empty() && part != ".")
            parts.push_back(unicode::shown_name(part.native()));
    std::size_t skip = 0;
    // Counted by the same rule as the parts above; otherwise a trailing separator, which yields an
    // empty part, would shift the cut.
    for (auto const& part : folder)
        if (!part.empty() && part != ".")
            ++skip;
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(std::min(skip, parts.size())));
    return parts;
}

std::string notebook_label(library::NotebookIndex const& notebook)
{
    if (!notebook.name.empty())
        return notebook.name;
    Path const& folder = notebook.folder;
    // A path ending in a separator has an empty `filename()`, so /home/notes/ takes the name notes
    // from its parent path.
    auto folder_name = folder.filename().empty() ? folder.parent_path().filename() : folder.filename();
    // A notebook at the root has no name of its own; its path stands for it, so that the
    // label still tells it from the others.
    return unicode::shown_name((folder_name.empty() ? folder : folder_name).native());
}

bool names_notebook(std::vector<indexes::SharedNotebook> const& notebooks, NotebookName name)
{
    return name == NotebookName::Shown || (name == NotebookName::WhenSeveral && notebooks.size() > 1);
}

// For a file in a/b of the notebook Work this gives a/b, or "Work / a/b" where the notebook is
// named. At the top of the notebook it gives an empty text or Work.
std::string folder_label(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path, NotebookName notebook_name)
{
    auto const* notebook = indexes::notebook_for_path(notebooks, path);
    if (!notebook)
        return {};
    std::string relative;
    for (auto const& part : folders_below(path, notebook->folder).value_or(std::vector<std::string> {})) {
        if (!relative.empty())
            relative += static_cast<char>(Path::preferred_separator);
        relative += part;
    }
    if (!names_notebook(notebooks, notebook_name))
        return relative;
    auto name = notebook_label(*notebook);
    return relative.empty() ? name : name + " / " + relative;
}

std::string shared_name_folder(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path)
{
    // Outside every notebook the row's end shows its whole folder already, right-aligned
    // so that the folder's own name stays in view.
    if (!indexes::notebook_for_path(notebooks, path))
        return {};
    auto folder = folder_label(notebooks, path, NotebookName::WhenSeveral);
    // With a single notebook, a file at its top has no folder text, so the notebook's name is
    // shown after all to tell the row from its namesake.
    return folder.empty() ? folder_label(notebooks, path, NotebookName::Shown) : folder;
}

std::vector<std::string> shared_name_folders(std::vector<indexes::SharedNotebook> const& notebooks, std::span<DocumentRow const> rows)
{
    std::vector<std::string_view> names;
    names.reserve(rows.size());
    for (auto const& row : rows)
        names.push_back(row.name);
    // A folder's label is made only for the rows that show it.
    auto const shared = base::shared_names(names);
    // Rows with a name of their own keep an empty text, for which `document_label` falls back to
    // the display path.
    std::vector<std::string> folders(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (shared[i])
            folders[i] = shared_name_folder(notebooks, *rows[i].path);
    return folders;
}

// Finds the path under which the trees list the file that `path` reaches, by comparing file
// identities, and falls back to `path` itself. The disk is asked only when the tree does not list
// the path and there are notebooks to search.
Path own_name(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path)
{
    if (auto const* notebook = indexes::notebook_for_path(notebooks, path); notebook && find_tree_entry(path, notebook->tree))
        return path;
    if (notebooks.empty())
        return path;
    auto const info = storage::metadata(path);
    if (!info || info->is_folder || info->id == storage::Metadata::Id {})
        return path;
    std::vector<FileEntry const*> files;
    for (auto const& notebook : notebooks)
        collect_files(notebook->tree, files);
    // The tree's identities are those of its read: a file saved over since then freed
    // its old one, which a file made later may be given, so the entry's file must still
    // be this one now.
    for (auto const* file : files)
        if (file->id == info->id)
            if (auto const now = storage::metadata(file->path); now && now->id == info->id)
                return file->path;
    return path;
}

FileEntry const* find_tree_entry(Path const& path, TreeEntry const& entry)
{
    if (auto const* folder = entry.folder()) {
        // Passes over a whole subtree that cannot hold the path. Only files are found; a folder's
        // own path gives null.
        if (!base::paths::starts_with(path, folder->path))
            return nullptr;
        return find_tree_entry(path, folder->children);
    }
    auto const* file = entry.file();
    return base::paths::same(file->path, path) ? file : nullptr;
}

FileEntry const* find_tree_entry(Path const& path, std::vector<TreeEntry> const& entries)
{
    for (auto const& child : entries) {
        if (auto const* hit = find_tree_entry(path, child))
            return hit;
    }
    return nullptr;
}

std::string file_stem(Path const& path)
{
    return path.filename().stem().string();
}

std::string rename_text(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path)
{
    if (auto known = document_kind(notebooks, path); known.title)
        return *known.title;
    if (path.filename().extension() == ".md")
        return library::shown_title(path);
    return unicode::shown_name(path.filename().native());
}

KindAndTitle document_kind(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path)
{
    if (auto const* notebook = indexes::notebook_for_path(notebooks, path)) {
        if (auto const* entry = find_tree_entry(path, notebook->tree))
            return { entry->kind, &entry->name };
        // Inside a notebook but not in its tree: without a kind, `build_model` and `favorite_rows`
        // leave the row out.
        return {};
    }
    return { library::kind_by_name(path), nullptr };
}

bool is_unsaved(UnsavedDocuments const& unsaved, Path const& path)
{
    return unsaved_kind(unsaved, path).has_value();
}

std::optional<DocumentKind> unsaved_kind(UnsavedDocuments const& unsaved, Path const& path)
{
    auto found = std::ranges::find_if(unsaved, [&](UnsavedDocument const& document) { return base::paths::same(document.path, path); });
    if (found == unsaved.end())
        return std::nullopt;
    return found->kind;
}

// The result refers to the unsaved set or to `name` itself, so a temporary passed as `name` must
// not be relied on after the calling expression.
std::string const& listed_name(UnsavedDocuments const& unsaved, Path const& path, std::string const& name)
{
    auto found = std::ranges::find_if(unsaved, [&](UnsavedDocument const& document) { return document.name && base::paths::same(document.path, path); });
    return found == unsaved.end() ? name : *found->name;
}

KindAndTitle row_kind(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path, std::optional<DocumentKind> unsaved)
{
    auto found = document_kind(notebooks, path);
    // This also gives a kind to an unsaved document the tree does not list, which keeps its row;
    // its title stays null.
    if (unsaved)
        found.kind = unsaved;
    return found;
}

}

namespace app {

indexes::LibraryModel indexes::LibraryModel::of(std::vector<indexes::SharedNotebook> notebooks, std::vector<library::Rewritten> const& own_writes)
{
    std::vector<sidebar::FileEntry const*> files;
    for (auto const& notebook : notebooks)
        sidebar::collect_files(notebook->tree, files);
    // Time and path must both match, so a file written here and changed again later still counts
    // as recent.
    std::erase_if(files, [&](auto const* file) {
        return std::ranges::any_of(own_writes, [&](auto const& own) { return own.modified == file->modified && base::paths::same(own.path, file->path); });
    });
    // Only the newest eight are put in order, or all of them when there are fewer; the rest stay
    // unsorted and unused.
    auto count = std::min<std::size_t>(files.size(), 8);
    std::partial_sort(files.begin(), files.begin() + static_cast<std::ptrdiff_t>(count), files.end(),
        [](auto const* a, auto const* b) {
            // Files of the same time keep one order, by name, from one read to the next.
            if (a->modified != b->modified)
                return a->modified > b->modified;
            return std::tie(a->name_lower, a->path) < std::tie(b->name_lower, b->path);
        });
    indexes::LibraryModel model;
    for (std::size_t i = 0; i < count; ++i)
        model.recent_files.push_back(*files[i]);
    model.notebooks = std::move(notebooks);
    return model;
}

}
