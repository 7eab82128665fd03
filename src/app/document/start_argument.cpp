#include "app/document/start_argument.hpp"

#include "base/paths.hpp"
#include "mindmap/file.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"


namespace app {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The two characters after a "%" as a number parser reads them: two hex digits, or
// a "+" sign and one.
std::optional<unsigned char> escaped_byte(char first, char second)
{
    int const low = hex_digit(second);
    if (low < 0)
        return std::nullopt;
    if (first == '+')
        return static_cast<unsigned char>(low);
    int const high = hex_digit(first);
    if (high < 0)
        return std::nullopt;
    return static_cast<unsigned char>(high * 16 + low);
}

}

std::optional<std::string> percent_decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            if (auto byte = escaped_byte(text[i + 1], text[i + 2])) {
                out.push_back(static_cast<char>(*byte));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    if (!unicode::is_valid_utf8(out) || out.find('\0') != std::string::npos)
        return std::nullopt;
    return out;
}

std::string start_argument_path(std::string const& argument)
{
    constexpr std::string_view SCHEME = "file://";
    constexpr std::string_view LOCALHOST = "localhost";
    std::string_view rest = argument;
    if (!unicode::is_valid_utf8(rest) || !rest.starts_with(SCHEME))
        return argument;
    rest.remove_prefix(SCHEME.size());
    if (rest.size() >= LOCALHOST.size() && rest.starts_with(LOCALHOST))
        rest.remove_prefix(LOCALHOST.size());
    if (rest.empty() || rest.front() != '/')
        return argument;
    if (auto decoded = percent_decode(rest))
        return *decoded;
    return argument;
}

std::string absolute_start_argument(std::string const& argument, std::filesystem::path const& working_folder)
{
    // Blanks around the argument are no part of the name, and a blank argument is a
    // raise request, so both are settled before the folder is joined.
    std::string text = unicode::is_valid_utf8(argument) ? std::string(unicode::trim_white_space(argument)) : argument;
    if (text.empty() || text.starts_with("file://"))
        return text;
    return base::paths::normal(std::filesystem::path(text), working_folder).string();
}

std::optional<std::string> folder_argument_text(std::filesystem::path const& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        return std::nullopt;
    auto const named = path.has_filename() ? path : path.parent_path();
    return mindmap::about_file(named, "is a folder; open it as a notebook from the start page");
}

}
