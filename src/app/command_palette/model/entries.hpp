#pragma once

// The palette's rows of documents and folders of the open notebooks: the entry of a
// document, the palette built from the library with its recent rows, the folder
// entries of the journal modes and which journal folders are usable.

#include "app/command_palette/model/model.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/indexes/library_model.hpp"
#include "settings/settings.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app::command_palette {

// Whether the library knows a note as one shown as a board.
using BoardLookup = std::function<bool(library::Path const&)>;

// The entry of a document: opens it; its detail names its folder, or its kind at the
// top of the only notebook open.
PaletteEntry document_entry(std::vector<indexes::SharedNotebook> const& notebooks, BoardLookup const& is_board,
    library::Path const& path, library::DocumentKind kind, std::string_view title);

using TitleCounts = std::unordered_map<std::string_view, std::uint32_t>;

// The entries of one notebook's files, in the order of its tree, and what they were
// made from.
struct NotebookEntries {
    // The notebook read (its tree is replaced when it is read again) and the count of
    // board changes when they were made.
    indexes::SharedNotebook notebook {};
    std::size_t board_changes { 0 };
    // What the details of its files were made from (`notebook_details`).
    std::string details {};
    PaletteEntries::List entries {};
    // Each entry by its path, as the tree spells it.
    std::unordered_map<std::string_view, std::size_t> by_path {};
    // The entries at the notebook's top, whose detail depends on the names of every
    // notebook's files.
    std::vector<std::size_t> tops {};
    // How many of its entries bear each title.
    TitleCounts titles {};
};

// The entries of every document of the open notebooks, a list per notebook, then of the
// recent documents outside them, and the entry indices of the recent documents, most
// recent first.
struct LibraryEntries {
    PaletteEntries entries {};
    std::vector<std::size_t> recents {};
    std::vector<NotebookEntries> notebooks {};
    // Whether a notebook of those lay in another's folder.
    bool nested { false };
    // Lists made off the main thread (`entries_ahead`), each taken over whole by the
    // first update that asks for its notebook, details and board changes.
    std::vector<NotebookEntries> ahead {};
};

// What the start panes' choosers were last refreshed from, and the entries they were
// given.
struct ChooserCache {
    std::size_t inputs { 0 };
    LibraryEntries entries {};
};

// The list of one notebook's files as `update_library_entries` makes it for a library
// where no notebook lies in another's folder and `several` notebooks are open or one
// alone: made by a notebook read's own task, which reads only the notebook's record.
NotebookEntries entries_ahead(indexes::SharedNotebook const& notebook, bool several, BoardLookup const& is_board, std::size_t board_changes);

// Brings the entries up to the library, notebook by notebook: a notebook's list is
// kept whole while its tree and the boards (`board_changes`, counted by the caller) are
// the same, and its details were made from the same (its folder and name, and whether
// several notebooks are open, with no notebook in another's folder); a notebook read
// again keeps the entries of the files whose title, kind and board flag are unchanged,
// and the others are made; a list made ahead for the same is taken over whole, and
// those made ahead for notebooks the library no longer holds are dropped. Without a
// library there are none. The recent rows are the sidebar's (`sidebar::build_model`): a
// document with unsaved changes (`unsaved`) has its entry though no notebook lists it.
void update_library_entries(LibraryEntries& library_entries, indexes::LibraryModel const* library, BoardLookup const& is_board,
    settings::Settings const& settings, sidebar::UnsavedDocuments const& unsaved = {}, std::size_t board_changes = 0);

// A palette in the mode over every document of the open notebooks, then the recent
// documents outside them, with the recent rows leading an empty query. Without a
// library it has no entries.
CommandPalette from_library(indexes::LibraryModel const* library, BoardLookup const& is_board, settings::Settings const& settings,
    PaletteMode mode, sidebar::UnsavedDocuments const& unsaved = {});

// The entry of a folder: makes a journal entry in it.
PaletteEntry folder_entry(std::vector<indexes::SharedNotebook> const& notebooks, library::Path const& folder);
// Appends the entries of every folder below the tree entries, depth first, a folder
// before its subfolders.
void folder_entries(std::vector<library::TreeEntry> const& entries, std::vector<indexes::SharedNotebook> const& notebooks, std::vector<PaletteEntry>& out);

// The settings' journal folders that lie in an open notebook's tree or are a notebook
// folder themselves, in their order; the others stay in the settings, unused.
std::vector<library::Path> usable_journal_folders(std::vector<indexes::SharedNotebook> const& notebooks, settings::Settings const& settings);

}
