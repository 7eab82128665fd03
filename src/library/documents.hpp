#pragma once

#include "base/io_error.hpp"
#include "base/result.hpp"
#include "mindmap/file.hpp"
#include "mindmap/mindmap.hpp"

#include <chrono>
#include <functional>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit::core {
template<typename M>
class Task;
}

// Loading maps and notes, and saving them without ever overwriting a change made to
// their file elsewhere: a map then goes to a numbered conflict copy, a note is merged
// line by line (or goes to a conflict copy when the merge fails).
//
// Every operation blocks; the document layer runs them as tasks on the pool, each save
// through `save_in_background` so that a later save never loses to an older one still
// in flight.
namespace library {

using Path = std::filesystem::path;
using Time = std::chrono::system_clock::time_point;
using mindmap::MapFileError;

struct LoadedMap {
    Path path;
    mindmap::Map map;
    std::uint64_t hash { 0 }; // of exactly the bytes read
    std::optional<Time> modified; // read just before the file
};

struct LoadedText {
    Path path;
    std::string text;
    std::optional<Time> modified;
};

struct SavedFile {
    Path path; // the file that now holds the content
    std::optional<Path> previous_path; // set when the content went to a conflict copy
    std::optional<std::string> merged_text; // set when a note was merged; the note takes it over
    std::uint64_t hash { 0 }; // of the bytes the file now holds
    std::optional<Time> modified; // read after the save
};

using SaveResult = base::Result<SavedFile, MapFileError>;

base::Result<LoadedMap, MapFileError> load_map(Path const& path);
// Not valid UTF-8 is the invalid-data error.
base::Result<LoadedText, base::SharedIoError> read_text(Path const& path);

// `known_hash` is the hash of the version the document last read or wrote. With
// `rename_to_title` (a map inside a notebook) the file follows the main topic's name.
SaveResult save_map(std::optional<std::uint64_t> known_hash, Path const& path, mindmap::Map const& map, bool rename_to_title);
// Into a new file named after the main topic, the folder made first. A map made from
// the file `named_after` takes that name retitled to its topic (retitled_name), so a
// topic that shows the name as titles do keeps the name's bytes.
SaveResult save_new_map(Path const& folder, mindmap::Map const& map, std::optional<Path> const& named_after = std::nullopt);
// `base_text` is the text the note last read from or wrote to its file.
SaveResult save_note(Path const& path, std::string_view text, std::shared_ptr<std::string const> const& base_text);

// The last step of every save: writes (unless `write` is false) and stamps.
SaveResult write_checked(Path const& path, std::string_view bytes, bool write);
// A numbered copy beside `path`, created so that it never replaces a file.
SaveResult save_to_unique_path(Path const& path, std::string_view bytes, std::string_view stem, std::string_view extension);

// Runs a save of `path` as a task on the blocking pool, in the path's write turn,
// which is taken now: saves of one file run one at a time in the order they were
// started. A job that throws or never runs gives an access error.
kit::core::Task<SaveResult> save_in_background(Path const& path, std::function<SaveResult()> save);

}
