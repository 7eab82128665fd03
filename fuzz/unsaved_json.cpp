// libFuzzer entry for unsaved.json: a backup read is written as a text that reads
// back as a backup written the same.

#include "app/unsaved/model/unsaved.hpp"
#include "rewrite_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::check_rewrite(data, size, app::unsaved::read_backup, app::unsaved::write_text);
    return 0;
}
