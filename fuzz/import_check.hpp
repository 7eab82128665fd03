#pragma once

// The check of every import reader: any input becomes a map or an import error with
// a text, without a crash, and a map is one the map file reader takes back.

#include "import/readers.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

inline void check_import(import_::ImportFormat format, std::uint8_t const* data, std::size_t size)
{
    std::string_view content(reinterpret_cast<char const*>(data), size);
    auto map = import_::read_outline(format, content, "Title");
    if (!map) {
        if (map.error().text().empty())
            __builtin_trap();
        return;
    }
    if (!mindmap::read_map(mindmap::serialize_map(*map)))
        __builtin_trap();
}

}
