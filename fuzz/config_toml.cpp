// libFuzzer entry for config.toml: a record read is written as a text that reads
// back as a record written the same.

#include "rewrite_check.hpp"
#include "settings/settings.hpp"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Keys set aside are not written, so the record read is what must come back.
    auto read = [](std::string_view text) -> std::optional<settings::Settings> {
        auto taken = settings::read(text);
        if (!taken)
            return std::nullopt;
        return std::move(taken->settings);
    };
    fuzz::check_rewrite(data, size, read, settings::render);
    return 0;
}
