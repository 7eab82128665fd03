#include "app/document/start_argument.hpp"

#include "base/paths.hpp"
#include "mindmap/file.hpp"
#include "unicode/percent.hpp"
#include "unicode/chars.hpp"
#include "unicode/utf8.hpp"


namespace app {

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
    // An address that does not decode to a clean name is passed on whole, so the open
    // reports it as the user gave it.
    return unicode::percent_decode(rest, unicode::PercentSign::Accepted).value_or(argument);
}

std::string absolute_start_argument(std::string const& argument, std::filesystem::path const& working_folder)
{
    // Blanks around the argument are no part of the name, and a blank argument is a
    // raise request, so both are settled before the folder is joined.
    std::string text = unicode::is_valid_utf8(argument) ? std::string(unicode::chars::trim(argument)) : argument;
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
