// libFuzzer entry for config.toml: a record read is written as a text that reads
// back as a record written the same.

#include "library/settings.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    namespace settings = library::settings;
    auto const read = settings::read(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!read)
        return 0;
    std::string const written = settings::render(*read);
    auto const again = settings::read(written);
    if (!again || settings::render(*again) != written)
        __builtin_trap();
    return 0;
}
