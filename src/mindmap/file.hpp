#pragma once

// The map file (extension "tovra"): one JSON object, read here with every
// check of the format, in a fixed order, into a `Map`. The writer is in
// mindmap/writer.hpp.

#include "base/io_error.hpp"
#include "base/result.hpp"
#include "json/json.hpp"
#include "mindmap/mindmap.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mindmap::file {

// The newest format this program reads; the writer always writes it.
inline constexpr std::uint32_t FORMAT_VERSION = 1;

// A first-level node's "color" of this or more reads as no colour.
inline constexpr std::uint64_t NO_COLOR_FROM = 65536;

// Why a map file could not be read (or written). Copied freely: what it
// carries is shared.
class MapFileError {
public:
    enum class Kind : std::uint8_t {
        Access, // the file system failed
        Invalid, // not a valid map file
        Newer, // made by a newer version
    };

    static MapFileError access(base::SharedIoError error);
    // A JSON reader error, its position included.
    static MapFileError invalid(json::Error const& error);
    // One of the reader's own checks, which carry no position.
    static MapFileError invalid(std::string reason);
    static MapFileError newer(std::uint32_t version);

    Kind kind() const { return m_kind; }
    // The format number of a `Newer` file.
    std::uint32_t version() const { return m_version; }
    // The system's error of an `Access` failure.
    base::SharedIoError const& io_error() const { return m_io_error; }
    // The file the error is about, empty when it names none.
    std::filesystem::path const& file() const;

    // The same error, naming the file it is about unless it names one already.
    MapFileError about(std::filesystem::path const& file) const;
    // The error of reading the file at `file` as a map, as its user reads it: a text
    // that is no map is said by what the file is (a damaged map, where; or a file of
    // another kind, with the kinds that open), not in the reader's words.
    MapFileError read_from(std::filesystem::path const& file) const;

    // "file is not a valid mind map: …", "file was made by a newer version of Tovra
    // (format N)"; an access error as it was put in words of its file ("the disk is
    // full", "is not UTF-8 text"), or "could not access file: …" and the system's
    // sentence while it is still the system's.
    std::string message() const;
    // The message as the user reads it: after the file's name and folder when the
    // error names its file.
    std::string report() const;

private:
    MapFileError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    std::uint32_t m_version { 0 };
    base::SharedIoError m_io_error;
    std::shared_ptr<std::string const> m_reason;
    std::optional<json::Position> m_position;
    // The reason as its user reads it, once the file it was read from is known.
    std::shared_ptr<std::string const> m_said;
    std::shared_ptr<std::filesystem::path const> m_file;
};

// The text of an error about one file: its name and folder on the first line, so the
// user knows which file it is about, then the error's own text.
std::string about_file(std::filesystem::path const& path, std::string_view error);

// The whole file text to a map. Nothing but the text counts: the default shape
// and line style of new maps play no part.
base::Result<Map, MapFileError> read_map(std::string_view text);

}

namespace mindmap {
using file::about_file;
using file::MapFileError;
using file::read_map;
}
