/*
 * Moves whole files and folder listings between disk and strings, in binary mode so that bytes
 * pass unchanged.
 */
#include "support/files.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace test {

std::string read_file(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened reads as an empty string, just like an empty file.
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(std::filesystem::path const& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(std::filesystem::path const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

}
