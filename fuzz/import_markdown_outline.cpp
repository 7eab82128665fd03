// libFuzzer entry for the Markdown import reader.

#include "import_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::check_import(import_::ImportFormat::Markdown, data, size);
    return 0;
}
