#pragma once

// What's New: the built-in changelog cut into its version sections, the sections a
// window shows (those not above the running version, marked new when above the last
// version seen).

#include "base/product.hpp"
#include "kit/core/id.hpp"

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

using Version = std::vector<std::uint64_t>;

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

// One step of the '.' split: the piece up to the next '.' (or the last piece, after
// which `rest` becomes none) as a number; none when the piece is no number.
std::optional<std::uint64_t> next_version_part(std::optional<std::string_view>& rest);
std::optional<Version> parse_version(std::string_view text);
// A changelog piece's heading and its items.
std::pair<std::string, std::vector<std::string>> parse_items(std::string_view piece);
// The next piece of the split at "\n## " that makes a shown section, moving `rest`
// past it (none once the last piece is read).
std::optional<ChangelogSection> parse_section(std::optional<std::string_view>& rest, Version const& running, std::optional<Version> const& last_seen);
WhatsNew sections(kit::core::WindowId window, std::optional<std::string_view> last_seen);
// Some section lies above the last version seen and not above the running one.
bool has_unseen(std::optional<std::string_view> last_seen);

}
