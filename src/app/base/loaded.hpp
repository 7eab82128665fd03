#pragma once

// What file tasks deliver: documents read for a pane, and the results of file work,
// each a value or the error an error report shows.

#include "base/result.hpp"
#include "mindmap/file.hpp"
#include "note/doc/editable.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace app {

// A map file as read: its path, the map, and the content hash of the bytes read.
struct LoadedMap {
    std::filesystem::path path {};
    std::shared_ptr<mindmap::Map const> map {};
    std::optional<std::uint64_t> known {};
};

// A note file as read: its path, its text and when it was last changed.
using LoadedNote = note::doc::LoadedNote;

using MapResult = base::Result<LoadedMap, mindmap::MapFileError>;
using NoteResult = base::Result<LoadedNote, mindmap::MapFileError>;
template<typename T>
using FileResult = base::Result<T, mindmap::MapFileError>;
// (old path, new path), or (new path, old path) where a message says so.
using PathPair = std::pair<std::filesystem::path, std::filesystem::path>;

}
