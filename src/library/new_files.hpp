#pragma once

#include "library/file_job.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// New notes, boards, folders and titled notes (journal entries, quick notes, notes
// made for a link), and a note saved under a newly chosen path. Names chosen from
// the folder's free names are created exclusively, so two of these started at once
// never pick and write the same file.
//
// Each operation is a blocking function and its task on the blocking pool; the
// application maps the task's result into its own message.
namespace library {

// The folder of notes that belong to no notebook: "Drafts" in the local data folder.
std::optional<Path> drafts_folder();
// Whether the path lies in the Drafts folder (false when it is unknown).
bool is_draft(Path const& path);

// The file still holds exactly what a new note or board of its name was made with.
bool is_as_made(Path const& path);
// Deletes a draft that was never written to since it was made; true when it went.
// A draft saved in place keeps its file.
bool remove_draft_as_made(Path const& path);

// The whole text of a new note and of a new board titled `title`.
std::string new_note_text(std::string_view title);
std::string new_board_text(std::string_view title);
// The text of a note made for a link's title: its heading.
std::string titled_note_text(std::string_view title, Path const& path);

// "Untitled.md", "Untitled 2.md" ... in the folder, made with its missing parents.
FileResult make_new_note(Path const& folder);
// "Untitled Board.md", "Untitled Board 2.md" ...
FileResult make_new_board(Path const& folder);
// "New Folder", "New Folder 2" ... in the parent, made with its missing parents.
FileResult make_new_folder(Path const& parent);
// The note named after the title; an existing one is left as it is and given back.
FileResult make_titled_file(Path const& folder, std::string_view title, std::string_view text);
FileResult make_note_for_title(Path const& folder, std::string_view title);
// A new note named after the title, under the first free name ("… 2", "… 3" …): no
// file on disk has it, nor any of `taken` (the notes open or kept, whose files may be
// gone), so a new note never opens one that is already there.
FileResult make_new_titled_file(Path const& folder, std::string_view title, std::string_view text, std::vector<Path> const& taken);
// Writes the note's text to the new path. A draft's old file then goes, unless the
// new path is that same file.
FileResult write_note_as(Path const& previous_path, Path const& new_path, std::string_view text);

kit::core::Task<FileResult> new_note(Path folder);
kit::core::Task<FileResult> new_board(Path folder);
kit::core::Task<FileResult> new_folder(Path parent);
kit::core::Task<FileResult> create_titled_file(Path folder, std::string title, std::string text);
kit::core::Task<FileResult> create_new_titled_file(Path folder, std::string title, std::string text, std::vector<Path> taken);
kit::core::Task<FileResult> create_note_for_title(Path folder, std::string title);
// The write turn of the new path is taken when the task is made, so it lands after
// every earlier save of that file. `text` makes the note's text on the blocking pool.
kit::core::Task<FileResult> save_note_as(Path previous_path, Path new_path, std::function<std::string()> text);

}
