#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The key a wiki link is indexed by for backlinks and the graph: the lower-cased note
// name, after the folders the link names ("[[Work/Plan]]" gives "work/plan"), so a link
// to one of two notes of one name reaches that note only.
namespace library::link_keys {

std::string of_target(std::string_view target);
// The note name a key ends in: "work/plan" gives "plan".
std::string_view name(std::string_view key);
// Whether the key names the file: the file's name is the key's, and the folders the key
// gives, if any, are the last ones the file lies in (case ignored).
bool names(std::string_view key, std::filesystem::path const& file);
// The keys that can name the file: its name, then with each of its folders in front,
// from the nearest out ("plan", "work/plan", "notes/work/plan").
std::vector<std::string> of_file(std::filesystem::path const& file);

}
