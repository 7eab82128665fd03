// libFuzzer entry for keymap.json: sections read are written as a text that reads
// back as sections written the same.

#include "keymap/file.hpp"
#include "rewrite_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::check_rewrite(data, size, keymap::file::read_sections, keymap::file::write_text);
    return 0;
}
