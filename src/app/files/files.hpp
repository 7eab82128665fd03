#pragma once

// What the application does with the files of its notebooks and from outside them:
// notebooks added and removed, files dropped, opened or imported, new notes and
// boards, the moves to another folder or the Recycle Bin, and the sidebar's renames.

#include "app/base/loaded.hpp"
#include "app/base/message.hpp"
#include "app/base/msg/imported.hpp"
#include "app/base/pane_address.hpp"
#include "import/error.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {
struct App;
}

namespace app::files {

// ---- Notebooks added and removed ----

// Makes the folder a listed notebook and the current one; a new user's first
// folder gets the example documents before it is read.
Task add_notebook(App& app, Path const& folder);
Task examples_added(App& app, Path const& folder, FileResult<std::optional<Path>> result);
// Takes the notebook out of the settings and the library; no file is touched.
Task remove_notebook(App& app, Path const& folder);

// ---- Files from outside ----

// A file dropped on the window: an outline of an import format becomes a new map, a map
// or a note opens in the focused pane, an image goes to that pane's note as an
// attachment, and anything else is refused with a word.
Task file_dropped(App& app, WindowId window, Path path);
// A file chosen in the Open dialog: imported, opened as a note or read as a map.
Task open_paths(App& app, std::optional<Path> path, std::optional<PaneAddress> target);
// A map loaded for no pane: into `into` or else the focused pane when free, else a new window.
Task add_document(App& app, LoadedMap loaded, std::optional<PaneAddress> into = std::nullopt, ImportOpens opens = ImportOpens::InPane);
// The outline of the pane's note becomes a new map beside the note; nothing for a pane
// without a note.
Task map_from_note(App& app, PaneAddress target);

// The file name's extension in ASCII lower case; none without one.
std::optional<std::string> lower_extension(std::filesystem::path const& path);

// The Import dialog's formats: the import extensions, then "md" and "markdown" in
// any ASCII case as a Markdown outline.
std::optional<import_::ImportFormat> import_format_for_path(std::filesystem::path const& path);

// ---- New files, moves and the Recycle Bin ----

// An untitled note or board in the folder, else in the pane's notebook, else in Drafts.
Task new_note(App& app, PaneAddress address, std::optional<Path> folder);
Task new_board(App& app, PaneAddress address, std::optional<Path> folder);
// A map or note at or under the path is being saved: moving or recycling it waits.
bool is_saving_under(App const& app, Path const& path);
// To the Trash; when a document at or under the path has unsaved changes the user is
// asked first (`recycle_question`), and Cancel leaves everything as it was.
Task recycle(App& app, Path const& path);
std::string recycle_question(App const& app, Path const& path);
// A copy beside the file under a free name, holding what its document shows.
Task duplicate(App& app, Path const& path);
Task move_entry(App& app, Path source, Path folder);

// ---- The sidebar's entries ----

// Whether a sidebar entry to rename is already in a tree the sidebar lists, or only
// will be after the next read.
enum class Listing : std::uint8_t {
    Listed,
    NotYet,
};

// With Ctrl held in a new tab, else in the pane.
Task open_path_by_modifier(App& app, PaneAddress address, Path path);
// Opens the entry's name for editing in the window's sidebar; its name field takes
// the keyboard now, or, for an entry no tree lists yet, after the read that lists it.
Task begin_sidebar_rename(App& app, PaneAddress address, Path path, Listing listing);
// The same after the folders above the entry were unfolded, the fold state saved.
Task start_sidebar_rename(App& app, PaneAddress address, Path path, Listing listing);
// Commits the window's sidebar rename.
Task rename_document(App& app, WindowId window);

}
