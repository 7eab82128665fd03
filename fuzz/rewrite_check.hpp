#pragma once

// The check of the readers that have a writer: what is read is written as a text that
// reads back and is written the same again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

template<typename Read, typename Write>
void check_rewrite(std::uint8_t const* data, std::size_t size, Read read, Write write)
{
    auto const first = read(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!first)
        return;
    std::string const written = write(*first);
    auto const again = read(written);
    if (!again || write(*again) != written)
        __builtin_trap();
}

}
