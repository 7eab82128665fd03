#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace note::page {

inline constexpr std::string_view FILE_SCHEME = "file://";

// The path of a "file://" address, given what follows the scheme: percent escapes
// decoded when `decode` is set, and the "/" before a drive letter dropped
// (file:///C:/x.png names C:/x.png). Image links and pasted addresses both read
// addresses through it.
std::string file_url_path(std::string_view rest, bool decode);

// The local file an image link names, against the note's folder; none for a
// link to the network ("://" other than "file://", a "data:" URL, a path
// beginning with two slashes or backslashes, or "\??\", also once joined to the
// folder). Percent escapes are decoded unless `decode` is off (the wiki-style
// embed). Existence is not checked.
std::optional<std::filesystem::path> resolve_image_path(std::string_view link, bool decode, std::filesystem::path const& folder);

}
