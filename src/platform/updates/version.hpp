#pragma once

#include "base/product.hpp"

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::updates {

using base::RUNNING_VERSION;

// A version for comparison: its dot-separated parts and whether it is a prerelease.
struct Version {
    std::vector<std::uint64_t> parts; // never empty
    bool prerelease { false };
    bool operator==(Version const&) const = default;
};

// One dot-separated part: an optional "+" and ASCII digits that fit in 64 bits; none
// for anything else.
std::optional<std::uint64_t> version_part(std::string_view piece);
// Never fails: a leading "v", white space around and a "-" prerelease are read, and
// what is no version reads as [0].
Version parse_version(std::string_view text);
// A version as written exactly, parts and dots only (as a changelog's headings are);
// none when any part is no number.
std::optional<Version> read_version(std::string_view text);
// The parts padded with zeros to one length ("1.2" is "1.2.0"), then a final release
// above a prerelease of the same numbers.
std::strong_ordering compare(Version const& a, Version const& b);
// Whether `candidate` is newer than `running`.
bool newer(std::string_view candidate, std::string_view running);

}
