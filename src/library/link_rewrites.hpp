#pragma once

#include "library/file_job.hpp"
#include "library/rewritten.hpp"
#include "note/wiki.hpp"

#include <string>
#include <vector>

// Files that follow a note or map that got a new name, changed on disk without
// being opened: the note links of a map, the wiki links of a note, and a map
// renamed through its main topic. A file is written only when something in it
// changed, in its write turn, which is taken when the task is made, so a save of
// the same file started earlier lands first and is the text rewritten.
namespace library {

// The files written; an unchanged file is not among them.
using RewriteResult = base::Result<std::vector<Rewritten>, MapFileError>;

// The map's node links to `old_name` point to `new_name`; an unchanged map keeps
// its bytes and time.
RewriteResult update_map_links(Path const& map_path, std::string_view old_name, std::string_view new_name);
// The note's wiki links to the note that left `old_folder` under `old_name`; with
// `keys`, only the links whose key (library/link_keys.hpp) is one of them.
RewriteResult update_note_links(Path const& note_path, std::string_view old_name, std::string_view new_name, Path const& old_folder,
    std::vector<std::string> const& keys = {}, std::optional<note::wiki::MovedTo> const& moved = std::nullopt);
// The map's main topic becomes the title and its file follows that name.
MoveResult rename_map(Path const& map_path, std::string_view new_title);

// A note of a notebook in which something moved: where it lies now, and the folder
// it was read from before the move.
struct MovedNote {
    Path path;
    Path old_folder;
};
// The note's relative Markdown links and images reach the same files as before the
// move of `moved` (old path, new path). A note that did not move itself is read only
// when it names the moved entry.
RewriteResult update_relative_links(MovedNote const& note, PathPair const& moved);

kit::core::Task<RewriteResult> update_map_file(Path map_path, std::string old_name, std::string new_name);
// With `moved`, the note went to another folder (note/wiki.hpp).
kit::core::Task<RewriteResult> rewrite_links_task(Path note_path, std::string old_name, std::string new_name, Path old_folder,
    std::vector<std::string> keys = {}, std::optional<note::wiki::MovedTo> moved = std::nullopt);
kit::core::Task<MoveResult> resave_map(Path map_path, std::string new_title);
// `update_relative_links` for each note in turn, in one job: a notebook may hold many.
// The first failure is the result; the other notes are still done.
kit::core::Task<RewriteResult> follow_relative_links(std::vector<MovedNote> notes, PathPair moved);

}
