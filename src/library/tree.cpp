#include "library/tree.hpp"

#include "library/file_names.hpp"
#include "kit/core/task.hpp"
#include "storage/storage.hpp"
#include "storage/temp_files.hpp"
#include "unicode/case.hpp"
#include "unicode/shown_name.hpp"
#include "unicode/utf8.hpp"

#include <map>
#include <set>
#include <utility>

namespace library {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view ATTACHMENTS = "attachments";

base::IoError io_error(std::error_code const& error)
{
    return base::IoError::from_errno(error.value());
}

unsigned count_files(std::vector<TreeEntry> const& children)
{
    unsigned count = 0;
    for (auto const& child : children)
        count += child.folder() ? child.folder()->file_count : 1;
    return count;
}

// The names met so far for each file, while one notebook is listed: a file reached by
// two names (a link to a note beside it, a hard link) is one document, so only one
// name stays in the tree, the same one whatever order the folder lists them in.
struct Names {
    struct Kept {
        Path path;
        bool is_link { false };
    };
    std::map<storage::Metadata::Id, Kept> kept;
    std::set<Path> dropped;

    void meet(storage::Metadata::Id id, Path const& path, bool is_link)
    {
        auto [it, added] = kept.try_emplace(id, Kept { path, is_link });
        if (added)
            return;
        // The file's own name over a link's; among equals, the first path.
        bool wins = it->second.is_link != is_link ? !is_link : path < it->second.path;
        dropped.insert(wins ? std::exchange(it->second, Kept { path, is_link }).path : path);
    }
};

base::Result<std::vector<TreeEntry>, base::IoError> list_folder(Path const& folder, Names& names);

// Appends the entry for one listed item, if the tree keeps it.
void add_entry(fs::directory_entry const& entry, std::vector<TreeEntry>& out, Names& names);

// Removes the names `dropped` holds, counting the folders' files again.
void drop_names(std::vector<TreeEntry>& entries, std::set<Path> const& dropped)
{
    std::erase_if(entries, [&](TreeEntry& entry) {
        if (auto const* file = entry.file())
            return dropped.contains(file->path);
        auto& folder = std::get<TreeEntry::Folder>(entry.value);
        drop_names(folder.children, dropped);
        folder.file_count = count_files(folder.children);
        return folder.file_count == 0 && folder.name == ATTACHMENTS;
    });
}

}

void collect_files(std::vector<TreeEntry> const& entries, std::vector<TreeEntry::File const*>& out)
{
    for (auto const& entry : entries) {
        if (auto const* file = entry.file())
            out.push_back(file);
        else
            collect_files(entry.folder()->children, out);
    }
}

base::Result<std::vector<TreeEntry>, base::IoError> read_tree(Path const& folder)
{
    Names names;
    auto tree = list_folder(folder, names);
    if (tree && !names.dropped.empty())
        drop_names(*tree, names.dropped);
    return tree;
}

namespace {

base::Result<std::vector<TreeEntry>, base::IoError> list_folder(Path const& folder, Names& names)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return base::Err { io_error(error) };
    std::vector<TreeEntry> entries;
    for (fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return base::Err { io_error(error) };
        add_entry(*it, entries, names);
    }
    if (error)
        return base::Err { io_error(error) };
    return entries;
}

void add_entry(fs::directory_entry const& entry, std::vector<TreeEntry>& out, Names& names)
{
    auto const& path = entry.path();
    auto name = unicode::shown_name(path.filename().native());
    if (name.starts_with('.')) {
        // A save killed midway left it; reading the notebook is when it is seen.
        (void)storage::remove_stale_temp(path);
        return;
    }
    std::error_code error;
    bool is_link = entry.is_symlink(error);
    if (!is_link && entry.is_directory(error)) {
        // A subfolder that cannot be listed stays, without children.
        auto children = list_folder(path, names).value_or(std::vector<TreeEntry> {});
        unsigned file_count = count_files(children);
        if (file_count == 0 && name == ATTACHMENTS)
            return;
        out.push_back({ TreeEntry::Folder { path, std::move(name), std::move(children), file_count } });
        return;
    }
    auto kind = document_kind(path);
    if (!kind)
        return;
    // One query gives the time; for a link it follows to what the link points to,
    // and a broken link or a link to a folder is skipped.
    auto info = storage::metadata(path);
    if (!info || info->is_folder)
        return;
    names.meet(info->id, path, is_link);
    auto title = shown_title(path);
    auto lower = unicode::to_lower(link_title(path));
    out.push_back({ TreeEntry::File { path, std::move(title), std::move(lower), info->modified, *kind, info->id } });
}

}

std::optional<DocumentKind> document_kind(Path const& path)
{
    auto name = path.filename().native();
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    std::string_view extension = std::string_view(name).substr(dot + 1);
    if (extension == "md")
        return DocumentKind::Note;
    if (extension == "tovra")
        return DocumentKind::Map;
    return std::nullopt;
}

DocumentKind kind_by_name(Path const& path)
{
    return document_kind(path) == DocumentKind::Note ? DocumentKind::Note : DocumentKind::Map;
}

TreeRead read_notebook_folder(Path const& folder)
{
    auto tree = read_tree(folder);
    if (!tree)
        return { folder, base::Err { base::share(std::move(tree).error()) } };
    return { folder, std::move(tree).value() };
}

TreeRead unfinished_read(Path folder)
{
    return { std::move(folder), base::Err { base::share(base::IoError::other("the notebook listing did not finish")) } };
}

kit::core::Task<TreeRead> list_tree(Path folder)
{
    return kit::core::blocking<TreeRead>([folder] { return read_notebook_folder(folder); }).map([folder](std::variant<TreeRead, kit::core::Incomplete> outcome) {
        if (auto* read = std::get_if<TreeRead>(&outcome))
            return std::move(*read);
        return unfinished_read(folder);
    });
}

}
