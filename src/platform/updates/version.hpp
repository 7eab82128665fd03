#pragma once

#include "base/product.hpp"

#include <cstdint>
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

// Never fails: what is no version reads as [0].
Version parse_version(std::string_view text);
// Whether `candidate` is newer than `running`; a final release beats a prerelease
// of the same numbers.
bool newer(std::string_view candidate, std::string_view running);

}
