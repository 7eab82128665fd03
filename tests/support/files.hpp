#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Plain whole-file reads and writes for setting up and checking fixtures; the code
// under test goes through its own storage.
std::string read_file(std::filesystem::path const&);
void write_file(std::filesystem::path const&, std::string_view bytes);
// The names of a folder's entries, sorted.
std::vector<std::string> names_in(std::filesystem::path const& folder);

}
