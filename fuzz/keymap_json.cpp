// libFuzzer entry for keymap.json: sections read are written as a text that reads
// back as sections written the same.

#include "keymap/file.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    namespace file = keymap::file;
    auto const read = file::read_sections(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!read)
        return 0;
    std::string const written = file::write_text(*read);
    auto const again = file::read_sections(written);
    if (!again || file::write_text(*again) != written)
        __builtin_trap();
    return 0;
}
