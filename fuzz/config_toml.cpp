// libFuzzer entry for config.toml: a record read is written as a text that reads
// back as a record written the same.

#include "rewrite_check.hpp"
#include "settings/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::check_rewrite(data, size, settings::read, settings::render);
    return 0;
}
