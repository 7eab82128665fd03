#pragma once

// The palette's rows of documents and folders of the open notebooks: the entry of a
// document, the palette built from the library with its recent rows, the folder
// entries of the journal modes and which journal folders are usable.

#include "app/command_palette/model/model.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/indexes/library_model.hpp"
#include "settings/settings.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace app::sidebar {

// Whether the library knows a note as one shown as a board.
using BoardLookup = std::function<bool(library::Path const&)>;

// The entry of a document: opens it; its detail names its folder, or its kind at the
// top of the only notebook open.
command_palette::PaletteEntry document_entry(std::vector<SharedNotebook> const& notebooks, BoardLookup const& is_board,
    library::Path const& path, library::DocumentKind kind, std::string_view title);

}

namespace app::command_palette {

// The entries of every document of the open notebooks, then of the recent documents
// outside them, and the entry indices of the recent documents, most recent first.
struct LibraryEntries {
    std::vector<PaletteEntry> entries {};
    std::vector<std::size_t> recents {};
    // What the details of each notebook's files were made from (`notebook_details`).
    std::vector<std::string> notebooks {};
    // Whether a notebook of those lay in another's folder.
    bool nested { false };
};

// What the start panes' choosers were last refreshed from, and the entries they were
// given.
struct ChooserCache {
    std::size_t inputs { 0 };
    LibraryEntries entries {};
};

// Brings the entries up to the library, file by file: an entry of the same file under
// the same title, kind and board flag is kept where its notebook's details were made
// from the same (its folder and name, and whether several notebooks are open, with no
// notebook in another's folder), the others are made. Without a library
// there are none. The recent rows are the sidebar's (`sidebar::build_model`): a document
// with unsaved changes (`unsaved`) has its entry though no notebook lists it.
void update_library_entries(LibraryEntries& library_entries, LibraryModel const* library, sidebar::BoardLookup const& is_board,
    settings::Settings const& settings, sidebar::UnsavedDocuments const& unsaved = {});

// A palette in the mode over every document of the open notebooks, then the recent
// documents outside them, with the recent rows leading an empty query. Without a
// library it has no entries.
CommandPalette from_library(LibraryModel const* library, sidebar::BoardLookup const& is_board, settings::Settings const& settings,
    PaletteMode mode, sidebar::UnsavedDocuments const& unsaved = {});

// The entry of a folder: makes a journal entry in it.
PaletteEntry folder_entry(std::vector<SharedNotebook> const& notebooks, library::Path const& folder);
// Appends the entries of every folder below the tree entries, depth first, a folder
// before its subfolders.
void folder_entries(std::vector<library::TreeEntry> const& entries, std::vector<SharedNotebook> const& notebooks, std::vector<PaletteEntry>& out);

// The settings' journal folders that lie in an open notebook's tree or are a notebook
// folder themselves, in their order; the others stay in the settings, unused.
std::vector<library::Path> usable_journal_folders(std::vector<SharedNotebook> const& notebooks, settings::Settings const& settings);

}
