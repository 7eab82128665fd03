#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::updates {

// The update manifest: the newest release and where its installer lies.
struct Release {
    std::string version;
    std::string url;
    std::string signature; // 128 hexadecimal digits of the installer's Ed25519 signature; empty when absent
    std::vector<std::string> notes; // one line each; empty when absent
    bool operator==(Release const&) const = default;
};

// The manifest's JSON text: an object with the four keys (unknown keys skipped, a
// known key twice refused) or an array of the values in field order, version and
// url required. None for anything else; the reason is of no use to anyone.
std::optional<Release> read_release(std::string_view text);

}
