#pragma once

#include "app/indexes/library_model.hpp"
#include "base/paths.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Which notebook, tree entry and kind a path is: the answers every part of the program
// takes for the same file and for inside this folder. All read only and never fail.
namespace app::sidebar {

using library::DocumentKind;
using library::Path;
using library::TreeEntry;
using FileEntry = TreeEntry::File;


// The name an open notebook's tree keeps for the file at `path`, so that a file
// reached by another name (a link, a hard link) opens as the one document it is:
// `path` itself when a tree lists it or none lists the file now. Reads metadata only
// for a path no tree lists: the file's, and that of an entry with the file's identity.
Path own_name(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path);

// The meaningful components of the folder of `path` below `folder`; none when it is
// not below it.
std::optional<std::vector<std::string>> folders_below(Path const& path, Path const& folder);
// The notebook's name as its header in the sidebar reads: the settings' name, else its
// folder's name (its path for a notebook at the root).
std::string notebook_label(library::NotebookIndex const& notebook);
// The folder of a document below its notebook's, its names joined by the platform's
// separator; with the notebook's name, after `notebook_label` and " / ". Names that are
// not UTF-8 show U+FFFD where a byte is not. Empty outside every notebook.
// Whether a folder label names the notebook: Left out, Shown, or WhenSeveral notebooks
// are open (with one, its name tells nothing).
enum class NotebookName : std::uint8_t { Left, Shown, WhenSeveral };
bool names_notebook(std::vector<indexes::SharedNotebook> const& notebooks, NotebookName name);
std::string folder_label(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path, NotebookName name);

// A row of a list of documents: the name it shows and the document's path.
struct DocumentRow {
    std::string_view name;
    Path const* path { nullptr };
};
// For each row, the folder that tells it apart where another row of the list shows the
// same name, else empty: its `folder_label` (with the notebook's name while several
// notebooks are open), and the notebook's name at the notebook's top. Outside every
// notebook it is empty too: such a row shows its whole folder anyway (`display_path`).
std::vector<std::string> shared_name_folders(std::vector<indexes::SharedNotebook> const& notebooks, std::span<DocumentRow const> rows);
// The folder that tells a row of the path apart in `shared_name_folders`.
std::string shared_name_folder(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path);

// The file entry at or below `entry` whose path is `path`; folders the path is not in
// are not entered.
FileEntry const* find_tree_entry(Path const& path, TreeEntry const& entry);
FileEntry const* find_tree_entry(Path const& path, std::vector<TreeEntry> const& entries);

// A document's kind and, when a notebook tree lists it, that entry's title. Inside an
// open notebook whose tree lacks it: none. Outside every notebook: by the extension
// alone, "md" a note and anything else a map.
struct KindAndTitle {
    std::optional<DocumentKind> kind;
    std::string const* title { nullptr };
};
KindAndTitle document_kind(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path);
// A document with unsaved changes, shown or kept, and what it is: the lists show it as
// that, whatever its path names now (its file may have gone or become a folder).
struct UnsavedDocument {
    Path path;
    DocumentKind kind { DocumentKind::Map };
    // The name its next save gives a map whose file follows its main topic.
    std::optional<std::string> name {};

    bool operator==(UnsavedDocument const&) const = default;
};
using UnsavedDocuments = std::vector<UnsavedDocument>;
// The document has unsaved changes: it is in `unsaved`, component by component.
bool is_unsaved(UnsavedDocuments const& unsaved, Path const& path);
// Its kind while it has unsaved changes; none when it has none.
std::optional<DocumentKind> unsaved_kind(UnsavedDocuments const& unsaved, Path const& path);
// The name a row shows for the document listed as `name`: the name its next save gives
// it while that follows the main topic being typed, else `name`.
std::string const& listed_name(UnsavedDocuments const& unsaved, Path const& path, std::string const& name);

// The same for a row of Favorites or Recent, where a document with unsaved changes
// (`unsaved`, its kind) keeps its row as what it is until it is saved or discarded:
// the tree may lack it because its file went or became a folder.
KindAndTitle row_kind(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path, std::optional<DocumentKind> unsaved);
// The file name without its extension (".md" keeps its whole name).
std::string file_stem(Path const& path);
// What a rename field starts with: the tree entry's name when a notebook lists the
// file, else the stem of a note and the whole name of anything else, so a folder
// "2024.01" keeps its dot.
std::string rename_text(std::vector<indexes::SharedNotebook> const& notebooks, Path const& path);

// Appends every file entry below `entries`, depth first in stored order.
using library::collect_files;

}
