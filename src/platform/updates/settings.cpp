/*
 * Fills the update settings from the built-in defaults and the environment, and builds the
 * manifest address from the base URL. The lookup function is a parameter, so the rules also work
 * without the real environment.
 */
#include "platform/updates/settings.hpp"

#include <cstdlib>

namespace platform::updates {

UpdateSettings settings_from_environment(std::function<char const*(char const*)> const& getenv)
{
    UpdateSettings settings;
    auto take = [&](char const* name, std::string& field) {
        if (char const* value = getenv(name); value && *value)
            field = value;
    };
    take(BASE_URL_VARIABLE, settings.base_url);
    take(PUBLIC_KEY_VARIABLE, settings.public_key);
    take(CA_FILE_VARIABLE, settings.ca_file);
    return settings;
}

UpdateSettings settings_from_environment()
{
    return settings_from_environment([](char const* name) { return std::getenv(name); });
}

std::string manifest_url(std::string_view base_url)
{
    // Every trailing slash goes, so "host//" gives "host/windows/latest.json".
    while (base_url.ends_with('/'))
        base_url.remove_suffix(1);
    return std::string(base_url) + "/windows/latest.json";
}

}
