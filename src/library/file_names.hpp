#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Documents are named after their titles; these are the only places that turn one
// into the other, so the same title always gives the same name.
namespace library {

using Path = std::filesystem::path;

// A safe file name (without extension, never empty) for any title: the characters
// other systems forbid become "-", control characters and runs of white space one
// space, bidi controls go, leading dots go, and the name is cut at 80 characters.
std::string file_name_from_title(std::string_view title);

// The first free path in `folder` for `stem` and `extension` (bytes; empty: no dot):
// "stem.ext", "stem 2.ext", "stem 3.ext" ... A candidate that resolves to `own_path`
// counts as free, so a file renamed to another letter case keeps its name.
Path unique_path(Path const& folder, std::string_view stem, std::string_view extension, std::optional<Path> const& own_path = std::nullopt);

// The title of a file: its name without the last extension ("Untitled" for a path
// without a name), as text.
std::string title_from_path(Path const& path);
// The title as every list, title, notice and dialog shows it (unicode::shown_name):
// a bidi control or bytes that are not UTF-8 show as a mark (U+FFFD), so the name
// cannot disguise its extension.
std::string shown_title(Path const& path);
// The title a wiki link gives the file, which links are resolved and names searched
// by: its characters as they are, bidi marks and all, so two names that show alike
// stay two; bytes that are not UTF-8, and a control that would break a link's line,
// as the mark the lists show.
std::string link_title(Path const& path);

// An existing entry's name as the disk holds it, split at its last ".": the stem
// (the whole name when that "." is missing or first, "Untitled" for a path without
// a name) and the extension (empty then), both in the name's own bytes. Every name
// made from an existing one starts here: a move, a copy or a conflict copy numbers
// the stem (unique_path), a rename edits it (retitled_name), and the extension
// stays, so bytes that are not UTF-8 or a bidi control are never rewritten and a
// name collides only with its own bytes.
struct NameOnDisk {
    std::string stem;
    std::string extension;
};
NameOnDisk name_on_disk(Path const& path);

// The name that `name` (a stem or a whole folder name, bytes) takes when its shown
// form (unicode::shown_name) was edited to `edited`: the characters the edit left at
// either end keep their bytes, marks included, and the rest is made safe as
// file_name_from_title makes a title, so only what was typed changes.
std::string retitled_name(std::string_view name, std::string_view edited);

// The path a save dialog's answer names when the dialog suggested the shown name of
// `source` (none: a document without a file): a chosen name that holds a mark is the
// suggestion or an edit of it, and takes the source stem's bytes back through
// retitled_name, so accepting the suggestion names the source's own name; an answer
// without a mark is the user's own name and is taken as it was chosen.
Path chosen_on_disk(std::optional<Path> const& source, Path const& chosen);

// The part of `path` below `folder` (empty when they are equal), compared component
// by component; none when the path does not lie at or below the folder.
std::optional<Path> path_below(Path const& path, Path const& folder);

// Whether both paths resolve (absolute, links followed) to the same path; false when
// either cannot be resolved.
bool same_resolved_path(Path const& a, Path const& b);

// Creates something new at the first free path for the name. `create` must fail with
// the already-exists error when the path is taken; then the next free name is
// tried, so two writers that chose the same name at once never overwrite each other.
using CreateAt = std::function<base::Result<void, base::IoError>(Path const&)>;
base::Result<Path, base::IoError> create_at_unique_path(Path const& folder, std::string_view stem, std::string_view extension, CreateAt const& create);

// Moves an entry to the first free name in `folder`, never over another entry. The
// entry's own path counts as free: then it stays, or only its letter case changes.
base::Result<Path, base::IoError> move_to_free_name(Path const& path, Path const& folder, std::string_view stem, std::string_view extension);

}
