// libFuzzer entry for unsaved.json: a backup read is written as a text that reads
// back as a backup written the same.

#include "app/unsaved/unsaved.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    namespace unsaved = app::unsaved;
    auto const read = unsaved::read_backup(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!read)
        return 0;
    std::string const written = unsaved::write_text(*read);
    auto const again = unsaved::read_backup(written);
    if (!again || unsaved::write_text(*again) != written)
        __builtin_trap();
    return 0;
}
