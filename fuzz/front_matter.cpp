// libFuzzer entry for the front matter: a header read from a note stays a header
// when a board column's colour is set in it.

#include "note/front_matter.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    namespace front_matter = note::front_matter;
    auto const header = front_matter::split(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!header)
        return 0;
    (void)front_matter::view(*header);
    (void)front_matter::colors(*header);
    std::string const coloured = front_matter::set_color(*header, "## Fuzz", "red");
    if (!front_matter::split("---\n" + coloured + "\n---\n"))
        __builtin_trap();
    return 0;
}
