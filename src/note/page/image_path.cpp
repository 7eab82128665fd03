#include "note/page/image_path.hpp"

#include "note/chars.hpp"
#include "note/edit/percent.hpp"

#include <string>

namespace note::page {

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}

std::optional<std::filesystem::path> resolve_image_path(std::string_view link, bool decode, std::filesystem::path const& folder)
{
    std::string_view text = chars::trim(link);
    bool file_url = text.starts_with("file://");
    if (file_url) {
        text.remove_prefix(7);
    } else if (text.find("://") != std::string_view::npos || text.starts_with("data:")) {
        return std::nullopt;
    }
    std::string path = decode ? edit::percent_decode(text) : std::string(text);
    // file:///C:/x.png names C:/x.png.
    if (file_url && path.size() >= 3 && path[0] == '/' && is_ascii_letter(path[1]) && path[2] == ':')
        path.erase(0, 1);
    if (path.empty() || (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) || path.starts_with("\\??\\"))
        return std::nullopt;
    return folder / path;
}

}
