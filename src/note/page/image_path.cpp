/*
 * Turns the text of an image link into a local path, or none when it leads to the network.
 * Decoding comes first, then the network test, then the join with the folder and the same test
 * again on the result.
 */
#include "note/page/image_path.hpp"

#include "base/ascii.hpp"
#include "note/edit/percent.hpp"
#include "unicode/chars.hpp"

#include <string>

namespace note::page {

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

using base::is_ascii_letter;

// Two separators ("\\server", "//server") or the "\??\" prefix reach past the local disks.
bool is_network_form(std::string_view path)
{
    return (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) || path.starts_with("\\??\\");
}

}

std::string file_url_path(std::string_view rest, bool decode)
{
    std::string path = decode ? edit::percent_decode(rest) : std::string(rest);
    // file:///C:/x.png names C:/x.png.
    if (path.size() >= 3 && path[0] == '/' && is_ascii_letter(path[1]) && path[2] == ':')
        path.erase(0, 1);
    return path;
}

std::optional<std::filesystem::path> resolve_image_path(std::string_view link, bool decode, std::filesystem::path const& folder)
{
    std::string_view text = unicode::chars::trim(link);
    std::string path;
    if (text.starts_with(FILE_SCHEME)) {
        path = file_url_path(text.substr(FILE_SCHEME.size()), decode);
    } else if (text.find("://") != std::string_view::npos || text.starts_with("data:")) {
        return std::nullopt;
    } else {
        path = decode ? edit::percent_decode(text) : std::string(text);
    }
    // Tested after decoding, so that "%5C%5Cserver" is seen as the two backslashes it stands for.
    if (path.empty() || is_network_form(path))
        return std::nullopt;
    // The join keeps an absolute path as it is and puts the folder before a relative one.
    std::filesystem::path joined = folder / path;
    // A note kept on a share would take its images from the network too.
    if (is_network_form(joined.string()))
        return std::nullopt;
    return joined;
}

}
