#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace note::page {

// The local file an image link names, against the note's folder; none for a
// link to the network ("://" other than "file://", a "data:" URL, a path
// beginning with two slashes or backslashes, or "\??\"). Percent escapes are
// decoded unless `decode` is off (the wiki-style embed). Existence is not checked.
std::optional<std::filesystem::path> resolve_image_path(std::string_view link, bool decode, std::filesystem::path const& folder);

}
