// libFuzzer entry for the JSON reader: any input is read or refused with a
// position inside the text, and every value read lies inside the text.

#include "json/json.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void check(json::Value const& value, std::size_t size)
{
    if (value.offset() > value.end() || value.end() > size)
        __builtin_trap();
    if (auto const* items = value.as_array())
        for (auto const& item : *items)
            check(item, size);
    if (auto const* members = value.as_object())
        for (auto const& member : *members)
            check(member.value, size);
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto document = json::parse(text);
    if (!document) {
        if (document.error().what.empty() || document.error().position.line == 0)
            __builtin_trap();
        return 0;
    }
    // Only white space may follow the value.
    if (text.substr(document->root.end()).find_first_not_of(" \t\r\n") != std::string_view::npos)
        __builtin_trap();
    check(document->root, size);
    return 0;
}
