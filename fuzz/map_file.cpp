// libFuzzer entry for the map file reader: any input must be read or refused
// without a crash, and whatever is read must write, read back and write again
// to the same bytes.

#include "mindmap/file.hpp"
#include "mindmap/writer.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto map = mindmap::read_map(text);
    if (!map)
        return 0;
    auto written = mindmap::serialize_map(*map);
    auto again = mindmap::read_map(written);
    if (!again || mindmap::serialize_map(*again) != written)
        __builtin_trap();
    return 0;
}
