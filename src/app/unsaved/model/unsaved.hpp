#pragma once

// The unsaved-work file, unsaved.json: its records, its reader, and the copy kept
// aside before boot drops any of its content.

#include "base/io_error.hpp"
#include "base/result.hpp"
#include "mindmap/mindmap.hpp"
#include "storage/write_place.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::unsaved {

inline constexpr std::string_view FILE_NAME = "unsaved.json";

struct KeptNote {
    std::filesystem::path path;
    // The file text the edits started from.
    std::string base;
    std::string text;
    bool operator==(KeptNote const&) const = default;
};

struct KeptMap {
    // Empty for a map that has no file yet: every reader of the file takes it.
    std::filesystem::path path;
    std::optional<std::uint64_t> known;
    // The whole map file text of the edited map.
    std::string map;
    bool operator==(KeptMap const&) const = default;
};

struct Backup {
    std::vector<KeptNote> notes;
    std::vector<KeptMap> maps;
    std::vector<std::filesystem::path> windows;
};

// A kept map as boot restores it: read, and counted as never saved.
struct RestoredMap {
    std::filesystem::path path;
    std::optional<std::uint64_t> known;
    std::shared_ptr<mindmap::Map const> map;
};

// The file's text as a backup, in the object or the array form; any fault anywhere
// fails the whole reading (the reason is never shown).
base::Result<Backup, std::string> read_backup(std::string_view text);

// Moves the file aside as "<name>.bak", or "<name> 2.bak" and so on when that is
// taken, without replacing anything, so a file that could not be taken is met once.
// The error says why it could not be moved, after the file's name.
base::Result<std::filesystem::path, base::IoError> move_aside(std::filesystem::path const& file);

}

namespace app::unsaved {

// The backup in the object form the reader takes. A record or a window whose path is
// not valid UTF-8 keeps its exact bytes beside a "path" as the name shows.
std::string write_text(Backup const& backup);
// Some note or map of the backup can be written.
bool holds_work(Backup const& backup);
using StoreResult = base::Result<void, storage::FailedWrite>;

// Writes unsaved.json, or deletes it when no note or map is unsaved and no window is
// remembered; when the write failed, why, said as what happened in the file's folder,
// and what it met there (a failed delete counts as done).
StoreResult write_backup(std::filesystem::path const& file, Backup const& backup);

// The writes of the file happen one at a time, and a collection is never written over
// a later one: each takes the next generation when it is collected.
std::uint64_t next_generation();
StoreResult write_in_turn(std::uint64_t generation, std::filesystem::path const& file, Backup const& backup);

}
