#pragma once

#include <cstdint>
#include <string_view>

namespace base {

// SipHash-1-3 of the bytes, keys zero unless given. Used as a change detector for
// files, so its value must never change between versions.
std::uint64_t siphash13(std::string_view bytes, std::uint64_t k0 = 0, std::uint64_t k1 = 0);

}
