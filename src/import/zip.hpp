#pragma once

// The little of the zip format a workbook needs: the end record, the central
// directory, and one named entry, stored or deflated. Every offset and size is
// computed in 64 bits and checked against the file before it is used, and an
// entry is never inflated beyond what its header states, what deflate can reach
// from its compressed size, or 256 MiB; so a crafted archive allocates no more.

#include "base/result.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace import_::zip {

inline constexpr std::uint64_t MAX_ENTRY_SIZE = 268'435'456;
// Deflate writes at most 258 bytes for a match of a bit or two: 1032 to 1 at best.
inline constexpr std::uint64_t MAX_DEFLATE_RATIO = 1032;

struct Archive {
    std::string_view data; // the whole file
    std::uint64_t directory_offset { 0 };
    std::uint64_t directory_size { 0 };
    std::uint32_t entries { 0 };
};

// Errors are the import's sentences: "it isn’t a zip archive", "its zip
// archive is too large", "its zip archive is damaged".
base::Result<Archive, std::string> open(std::string_view data);

// The content of the first entry of that name (exact bytes, no folder part), or
// none. Adds "it’s encrypted", "it’s too large" and "it’s compressed in a way
// that isn’t supported".
base::Result<std::optional<std::string>, std::string> read_entry(Archive const& archive, std::string_view name);

}
