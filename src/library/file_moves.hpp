#pragma once

#include "library/file_job.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Moving, renaming, duplicating and recycling notebook entries on the user's request,
// and finding where open documents went that another program moved. No operation
// ever replaces an entry that is there already.
namespace library {

// Moves an entry into another folder under its own name, or the first free numbered
// one when that is taken.
MoveResult move_entry(Path const& path, Path const& folder);
// Renames an entry after a title. A file (a link to a file too) keeps its extension;
// a folder takes the bare name. A name that another entry has is refused.
MoveResult rename_entry(Path const& path, std::string_view title);
// Copies a file beside itself under the first free numbered name; with `shown`, the
// copy holds those bytes instead of the file's (a document's unsaved text).
FileResult duplicate_file(Path const& path, std::optional<std::string> const& shown = std::nullopt);

// The Recycle Bin, given to the library by the platform layer: the entry goes there
// or the error says why it could not. It never deletes anything for good.
using Trash = std::function<base::Result<void, base::IoError>(Path const&)>;

kit::core::Task<MoveResult> move_file(Path path, Path folder);
kit::core::Task<MoveResult> rename_file(Path path, std::string title);
kit::core::Task<FileResult> duplicate(Path path, std::optional<std::string> shown = std::nullopt);
kit::core::Task<DoneResult> move_to_trash(Path path, Trash trash);

// A document shown in a pane: its file and the content hash of the version it holds.
struct OpenDocument {
    Path path;
    std::uint64_t hash { 0 };
};
using ChangedPaths = std::shared_ptr<std::vector<Path> const>;

// For every open document whose file is gone: the (vanished changed path, existing
// changed path) under which the same bytes now lie, at most one pair per old path.
std::vector<PathPair> check_paths_job(std::vector<Path> const& changed, std::vector<OpenDocument> const& documents);
// For every open document whose file is gone and followed by no move: the outermost
// changed path that went with it, when it is still gone after `settle` (the wait).
std::vector<Path> gone_paths_job(std::vector<Path> const& changed, std::vector<OpenDocument> const& documents, std::vector<PathPair> const& moved, std::function<void()> const& settle);
struct CheckedPaths {
    std::vector<PathPair> moved;
    std::vector<Path> gone;
};
// A path still gone `settle` after the check is gone. A job that fails or never runs
// finds nothing.
kit::core::Task<CheckedPaths> check_paths(ChangedPaths changed, std::vector<OpenDocument> documents, std::chrono::milliseconds settle);

}
