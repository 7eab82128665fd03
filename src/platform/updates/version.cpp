#include "platform/updates/version.hpp"

#include "unicode/chars.hpp"

#include <algorithm>
#include <charconv>

namespace platform::updates {

namespace {

// An optional "+" and ASCII digits that fit in 64 bits; anything else is 0.
std::uint64_t part_value(std::string_view piece)
{
    if (piece.starts_with('+'))
        piece.remove_prefix(1);
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::uint64_t value = 0;
    auto const [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    return error == std::errc() && end == piece.data() + piece.size() ? value : 0;
}

}

Version parse_version(std::string_view text)
{
    text = unicode::chars::trim(text);
    while (text.starts_with('v'))
        text.remove_prefix(1);
    Version version;
    auto const dash = text.find('-');
    version.prerelease = dash != std::string_view::npos;
    auto core = text.substr(0, dash);
    for (;;) {
        auto const dot = core.find('.');
        version.parts.push_back(part_value(core.substr(0, dot)));
        if (dot == std::string_view::npos)
            break;
        core.remove_prefix(dot + 1);
    }
    return version;
}

bool newer(std::string_view candidate, std::string_view running)
{
    auto a = parse_version(candidate);
    auto b = parse_version(running);
    auto const length = std::max(a.parts.size(), b.parts.size());
    a.parts.resize(length, 0);
    b.parts.resize(length, 0);
    if (a.parts != b.parts)
        return a.parts > b.parts;
    return b.prerelease && !a.prerelease;
}

}
