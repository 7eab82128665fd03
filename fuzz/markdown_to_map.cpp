// libFuzzer entry for a note's outline made a map: whatever the text, the map's
// file reads back.

#include "import/readers.hpp"
#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto map = import_::markdown_to_map(std::string_view(reinterpret_cast<char const*>(data), size), "Title");
    if (map && !mindmap::read_map(mindmap::serialize_map(*map)))
        __builtin_trap();
    return 0;
}
