// libFuzzer entry for the FreeMind import reader.

#include "import_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::check_import(import_::ImportFormat::FreeMind, data, size);
    return 0;
}
