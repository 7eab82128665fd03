#pragma once

// What's New: the built-in changelog cut into its version sections, the sections a
// window shows (those not above the running version, marked new when above the last
// version seen).

#include "base/product.hpp"
#include "kit/core/id.hpp"
#include "platform/updates/version.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app::whats_new {

// The changelog as built in: "# Changelog", then "## <version>" sections, newest first.
extern std::string_view const CHANGELOG;
using base::RUNNING_VERSION;

// Changelog headings and the last version seen are read exactly, by `read_version`.
using platform::updates::Version;

struct ChangelogSection {
    std::string title;
    std::vector<std::string> items;
    bool is_new { false };
    bool operator==(ChangelogSection const&) const = default;
};

struct WhatsNew {
    std::vector<ChangelogSection> sections;
    kit::core::WindowId window {};
};

// A changelog piece's heading and its items.
std::pair<std::string, std::vector<std::string>> parse_items(std::string_view piece);
// The next piece of the split at "\n## " that makes a shown section, moving `rest`
// past it (none once the last piece is read).
std::optional<ChangelogSection> parse_section(std::optional<std::string_view>& rest, Version const& running, std::optional<Version> const& last_seen);
WhatsNew sections(kit::core::WindowId window, std::optional<std::string_view> last_seen);
// Some section lies above the last version seen and not above the running one.
bool has_unseen(std::optional<std::string_view> last_seen);

}
