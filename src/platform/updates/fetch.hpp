#pragma once

// One HTTPS request of the update checks, a fresh client each time. Only "https"
// is spoken, redirects included; the server's certificate is checked against the
// system's store or the CA file of the update settings; a status of 400 or above,
// the time limit and a body over the cap all fail. Why it failed is not kept.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace platform::updates {

struct FetchLimits {
    std::chrono::milliseconds total;
    // None: the client's own.
    std::optional<std::chrono::milliseconds> connect;
    std::size_t max_bytes;
    // The manifest asks for JSON; the installer download adds no header.
    bool accept_json { false };
};

inline constexpr FetchLimits MANIFEST_LIMITS { std::chrono::seconds(20), std::nullopt, 10 * 1024 * 1024, true };
inline constexpr FetchLimits DOWNLOAD_LIMITS { std::chrono::seconds(900), std::chrono::seconds(20), 512 * 1024 * 1024, false };

// `ca_file`: certificates to trust instead of the system's (a private update server,
// the tests); empty for the system's store.
std::optional<std::string> fetch(std::string const& url, FetchLimits const& limits, std::string const& ca_file);

struct Proxy {
    std::string address; // empty: none
    std::string no_proxy; // hosts excepted, as NO_PROXY lists them
    bool operator==(Proxy const&) const = default;
};

// From the environment: HTTPS_PROXY, then ALL_PROXY, then HTTP_PROXY (each also in
// lower case, which wins), and NO_PROXY.
Proxy proxy_from_environment(std::function<char const*(char const*)> const& getenv);

}
