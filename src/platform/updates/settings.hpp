#pragma once

// Where updates come from and whose signature they must carry. The built-in values
// are the defaults; a private update server (and the tests) set their own through
// the environment, so no address or key is fixed in the code alone.

#include "base/product.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace platform::updates {

using base::PRODUCT;
inline constexpr std::string_view BASE_URL = "https://updates.tovra.app";
inline constexpr std::string_view WEBSITE_URL = "https://tovra.app";
// The public half of the installers' signing key: 32 bytes in hexadecimal.
inline constexpr std::string_view PUBLIC_KEY = "573c595117f6fe5008a550b008f28556548f1a7f03732dfceabe52371cb467f9";

// The environment variables that replace the defaults.
inline constexpr char const* BASE_URL_VARIABLE = "TOVRA_UPDATE_URL";
inline constexpr char const* PUBLIC_KEY_VARIABLE = "TOVRA_UPDATE_PUBLIC_KEY";
inline constexpr char const* CA_FILE_VARIABLE = "TOVRA_UPDATE_CA_FILE";

struct UpdateSettings {
    std::string base_url { BASE_URL };
    std::string website_url { WEBSITE_URL };
    std::string public_key { PUBLIC_KEY };
    std::string ca_file {}; // empty: the system's certificate store
};

// The defaults, each replaced by its variable when that is set and not empty.
UpdateSettings settings_from_environment(std::function<char const*(char const*)> const& getenv);
UpdateSettings settings_from_environment();

// The base URL without its trailing "/", then "/windows/latest.json".
std::string manifest_url(std::string_view base_url);

}
