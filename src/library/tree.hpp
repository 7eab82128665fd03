#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"
#include "storage/storage.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kit::core {
template<typename M>
class Task;
}

namespace library {

using Path = std::filesystem::path;
using Time = std::chrono::system_clock::time_point;

enum class DocumentKind : std::uint8_t {
    Map = 0, // "tovra"
    Note = 1, // "md"
};

// One entry of a notebook's folder tree: only maps, notes and the folders that lead
// to them (or that the user made and left empty).
struct TreeEntry {
    struct File {
        Path path;
        std::string name; // the title
        std::string name_lower;
        Time modified; // for a link, of the file it points to
        DocumentKind kind { DocumentKind::Note };
        // The file itself (for a link, what it points to), so that another name of it
        // opens as this entry.
        storage::Metadata::Id id {};
    };
    struct Folder {
        Path path;
        std::string name;
        std::vector<TreeEntry> children; // in listing order
        unsigned file_count { 0 }; // files anywhere below
    };

    std::variant<File, Folder> value;

    File const* file() const { return std::get_if<File>(&value); }
    Folder const* folder() const { return std::get_if<Folder>(&value); }
};

// One open notebook: its folder and its folder tree, shared between the application's
// record of the notebooks and its readers, who never change it.
struct NotebookIndex {
    Path folder;
    std::vector<TreeEntry> tree;
    // The settings' sort order (its byte) that the tree is sorted by; none: as listed.
    std::optional<std::uint8_t> sort_order {};
    // The name the settings give the notebook, as its header in the sidebar reads, so
    // that every label names it so; empty: its folder's name stands for it.
    std::string name {};
};

// Appends every file entry below `entries` to `out`, depth first in stored order.
// Nothing is cleared first, so several notebooks can be collected into one list.
void collect_files(std::vector<TreeEntry> const& entries, std::vector<TreeEntry::File const*>& out);

// Lists a folder recursively. Hidden names are skipped, links to folders are not
// followed, and an "attachments" folder without maps or notes is dropped. A file
// reached by several names is listed once: by its own name rather than a link's, else
// by the first path. Only the folder itself failing to list is an error; a subfolder
// that fails is left empty.
base::Result<std::vector<TreeEntry>, base::IoError> read_tree(Path const& folder);

// What the listing task answers: the notebook folder and its tree or the error.
struct TreeRead {
    Path folder;
    base::Result<std::vector<TreeEntry>, base::SharedIoError> tree;
};

// `read_tree` of a notebook folder, its error shared.
TreeRead read_notebook_folder(Path const& folder);
// The answer of a listing job that threw or never ran: an error of the kind other.
TreeRead unfinished_read(Path folder);
// `read_notebook_folder` as a task on the blocking pool, `unfinished_read` when its job
// does not finish.
kit::core::Task<TreeRead> list_tree(Path folder);

// The kind that a file name's extension gives, if it is a map or a note.
std::optional<DocumentKind> document_kind(Path const& path);
// What a path is opened as when nothing else tells: a note for exactly the extension
// "md", anything else a map.
DocumentKind kind_by_name(Path const& path);

}
