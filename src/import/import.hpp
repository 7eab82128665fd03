#pragma once

// Import: an outline kept in another program's file (OPML, FreeMind, XMind, a
// Markdown outline), or the outline of an open note, becomes a new map of the
// notebook. The file is read and parsed on the blocking pool, the map saved as a
// new file of the target folder, and the task ends in one `Imported`.

#include "base/result.hpp"
#include "error.hpp"
#include "readers.hpp"
#include "library/documents.hpp"
#include "mindmap/mindmap.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit::core {
template<typename M>
class Task;
}

namespace import_ {

using Path = std::filesystem::path;

// A file larger than this is refused unread ("it’s too large"), as no outline
// needs it and reading it whole could exhaust memory.
inline constexpr std::uint64_t MAX_IMPORT_FILE = 1ull << 30;

// A map read from an outline, and where it was saved, when it was.
struct ImportedMap {
    mindmap::Map map;
    std::optional<library::SavedFile> saved; // none without a target folder
};

using ImportResult = base::Result<ImportedMap, ImportError>;

// The end of an import task, with the name its messages show.
struct Imported {
    ImportResult result;
    std::string name;
};

// The part of the file name after its last ".", when that is not its first
// character; ".." and names without such a dot have none.
std::optional<std::string> extension_of(Path const& path);

// By the file name's extension in any ASCII case: opml, mm, xmind. Never Markdown,
// which the callers that offer it choose themselves.
std::optional<ImportFormat> format_from_extension(Path const& path);

// The file name without its last extension, as text (U+FFFD for what is not UTF-8).
std::string file_title(Path const& path);

// Without a folder the map stays unsaved; with one it goes to a new file named
// after its main topic (or after the file `named_after`, library::save_new_map).
ImportResult save_imported_map(mindmap::Map map, std::optional<Path> const& folder, std::optional<Path> const& named_after = std::nullopt);

kit::core::Task<Imported> import_file(std::string name, Path path, std::optional<Path> folder, ImportFormat format);
kit::core::Task<Imported> import_markdown(std::string name, std::string text, std::string title, std::optional<Path> folder,
    std::optional<Path> named_after = std::nullopt);

}
