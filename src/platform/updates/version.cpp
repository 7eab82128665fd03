/*
 * Turns version texts into numeric parts and orders them. Both parsers split with for_each_part
 * and read pieces with version_part, but parse_version replaces a bad piece with 0 where
 * read_version rejects the whole text. newer joins the lenient parser with compare, so it gives an
 * answer for any two texts.
 */
#include "platform/updates/version.hpp"

#include "base/ascii.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <charconv>

namespace platform::updates {

namespace {

// The pieces between the dots of `text`, each read by `read`; stops at the first
// none `read` answers.
template<typename Read>
bool for_each_part(std::string_view text, Read read)
{
    for (;;) {
        auto const dot = text.find('.');
        if (!read(text.substr(0, dot)))
            return false;
        // Tested after the piece is read, so the last piece counts too, and an empty text still
        // yields one empty piece. This keeps the parts of a parsed version from being empty.
        if (dot == std::string_view::npos)
            return true;
        text.remove_prefix(dot + 1);
    }
}

}

std::optional<std::uint64_t> version_part(std::string_view piece)
{
    if (piece.starts_with('+'))
        piece.remove_prefix(1);
    if (piece.empty() || !std::all_of(piece.begin(), piece.end(), base::is_ascii_digit))
        return std::nullopt;
    std::uint64_t value = 0;
    auto const [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

Version parse_version(std::string_view text)
{
    text = unicode::chars::trim(text);
    while (text.starts_with('v'))
        text.remove_prefix(1);
    Version version;
    // Everything from the first dash on is dropped except the fact that it was there:
    // "v1.x.3-beta.2" gives [1, 0, 3] and prerelease.
    auto const dash = text.find('-');
    version.prerelease = dash != std::string_view::npos;
    for_each_part(text.substr(0, dash), [&](std::string_view piece) {
        version.parts.push_back(version_part(piece).value_or(0));
        return true;
    });
    return version;
}

std::optional<Version> read_version(std::string_view text)
{
    Version version;
    bool const read = for_each_part(text, [&](std::string_view piece) {
        auto const part = version_part(piece);
        if (part)
            version.parts.push_back(*part);
        return part.has_value();
    });
    return read ? std::optional(std::move(version)) : std::nullopt;
}

// Can answer equal for versions that operator== tells apart, such as [1, 2] and [1, 2, 0].
std::strong_ordering compare(Version const& a, Version const& b)
{
    auto const length = std::max(a.parts.size(), b.parts.size());
    for (std::size_t i = 0; i < length; ++i) {
        auto const x = i < a.parts.size() ? a.parts[i] : 0;
        auto const y = i < b.parts.size() ? b.parts[i] : 0;
        // Numbers, not text, decide: 1.10 is above 1.9.
        if (x != y)
            return x <=> y;
    }
    // The operands are swapped because false orders below true: a final a against a prerelease b
    // compares true with false, so a is greater.
    return b.prerelease <=> a.prerelease;
}

bool newer(std::string_view candidate, std::string_view running)
{
    return compare(parse_version(candidate), parse_version(running)) > 0;
}

}
