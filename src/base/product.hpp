#pragma once

#include <string_view>

namespace base {

// The product's name and the version of this build: what "--version" prints, what the
// update checks compare and name, and what boot stores as the last version seen.
inline constexpr std::string_view PRODUCT = "Tovra";
inline constexpr std::string_view RUNNING_VERSION = "1.2.2";

}
