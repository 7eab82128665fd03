#pragma once

// What the sidebar lists under its sections, worked out after a message and kept while
// nothing it lists changed: the rows of every open notebook's tree, or, while the search
// field holds text, the matching files and todos. The view pass only reads it and makes
// elements for the rows in sight; a row is a plain record, and how it looks (hovered,
// pressed, renamed, the active document) is read from the context when it is made.

#include "app/indexes/todo_index.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/sidebar/model/search.hpp"
#include "app/sidebar/model/state.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app::sidebar {

// The height of a document row: 13 px text at line height 1.3 and 4 px above and below.
inline constexpr float ROW_HEIGHT = 24.9f;
// A todo row or the show-all row of a note in the tree: 12 px text at line height 1.3
// and 6 px of padding.
inline constexpr float TREE_TODO_ROW_HEIGHT = 21.6f;
// A caption: 12 px text at line height 1.3 and 4 px above and below.
inline constexpr float CAPTION_HEIGHT = 23.6f;
// Between two notebooks.
inline constexpr float NOTEBOOK_GAP = 10;

struct TreeRow {
    enum class Kind : std::uint8_t {
        Gap, // between two notebooks
        Notebook, // its header
        NoNotes, // the caption of an empty notebook
        Folder,
        File,
        Todo, // an open todo under its note
        ShowAll, // the show-all row under a note's todos
        Fold, // the rows after it, `count` of them, folding or unfolding together
    };
    Kind kind { Kind::Gap };
    // Notebook, Folder: open. File: its todo list folded. ShowAll: all shown. Fold: open
    // once the fold comes to rest.
    bool flag { false };
    FoldKind fold { FoldKind::Entry };
    std::uint16_t depth { 0 };
    // File, ShowAll: the note's open todos. Fold: the rows inside it, nested folds and
    // their rows included.
    std::uint32_t count { 0 };
    library::NotebookIndex const* notebook { nullptr };
    TreeEntry::Folder const* folder { nullptr };
    FileEntry const* file { nullptr }; // File, and the note of Todo and ShowAll
    library::todos::Todo const* todo { nullptr };

    // The notebook's folder, the folder's or the file's path.
    Path const& path() const;
    // What a fold's fraction is kept under.
    FoldKey fold_key() const;
};

// The height a row lays out to; a fold's depends on its fraction, so the view works it out.
float row_height(TreeRow::Kind kind);

struct SearchTodo {
    Path note;
    std::string title;
    library::todos::Todo const* todo { nullptr };
    // The note's folder when another listed note has its title; else empty.
    std::string folder {};
};

// A note's todo list, by the note's place among its notebook's files (`collect_files`).
struct NoteTodoList {
    std::uint32_t order { 0 };
    indexes::TodoList todos;

    // The same list of the same note: nothing its rows show changed.
    bool operator==(NoteTodoList const& other) const { return order == other.order && todos == other.todos; }
};

// The rows of one notebook, made from its record and the todo lists of its notes, and
// kept while both are the same and nothing the model was made from besides changed.
struct NotebookRows {
    indexes::SharedNotebook notebook;
    // The notebook's files in `collect_files` order, shared by its blocks.
    std::shared_ptr<std::vector<FileEntry const*> const> files;
    // Every note of the notebook with a todo, in file order; keeps the todos the rows
    // point at.
    std::vector<NoteTodoList> todos;
    // Its header and the rows under it, those inside a fold right after it.
    std::vector<TreeRow> rows;
    // Of `rows`, those outside every fold, in order.
    std::vector<std::uint32_t> top;
    // Of `top`: the row whose name is being edited.
    std::optional<std::size_t> kept;
};

struct TreeModel {
    // What it was made from.
    std::vector<indexes::SharedNotebook> notebooks;
    std::uint64_t index_revision { 0 };
    std::optional<indexes::TodoKey> held_out;
    std::vector<indexes::TodoKey> recently_checked;
    std::set<Path, settings::PathLess> folded;
    std::set<Path, base::paths::Less> show_all;
    std::vector<FoldKey> folding; // the running folds of folders, notes and show-alls
    std::optional<Path> renaming;
    std::string search; // the query trimmed and lower-cased
    settings::SortOrder sort { settings::SortOrder::Modified };

    // The notebooks' rows, a block each, shared with the models made before and after
    // while the notebook's rows stay the same.
    std::vector<std::shared_ptr<NotebookRows const>> blocks;
    // The rows outside every fold, in order, a gap between two notebooks: the column's
    // rows. A fold's rows follow it in its block.
    std::vector<TreeRow const*> top;
    // Of `top`: the row whose name is being edited, made wherever it lies.
    std::optional<std::size_t> kept;

    // While the search field holds text, in place of the rows.
    std::vector<FileEntry const*> file_matches;
    // Of each file match, its folder when another match shows its name (lookups.hpp); else empty.
    std::vector<std::string> match_folders;
    std::vector<SearchTodo> todo_matches;
    // Keeps the todos that the matches point at.
    std::vector<indexes::TodoList> lists;
};

// Makes the model again when the library, the todo index, the folds, the notes showing
// all their todos, the rename, the search or its sort order differ from what it was
// made from; otherwise keeps it. When only notebooks or todo lists changed, a notebook
// whose record and notes' todo lists are the same keeps its block; one whose lists
// changed while no fold runs has its block copied with those notes' rows made again.
void refresh(std::shared_ptr<TreeModel const>& model, indexes::LibraryModel const& library, indexes::TodoIndex const& index,
    settings::Settings const& settings, SidebarState const& state);

}
