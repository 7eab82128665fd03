/*
 * Settles on a documents folder in two steps: the desktop's user-dirs.dirs text proposes one, then
 * a check on the disk picks it, the usual folder or the home folder. A settings file that cannot
 * be opened reads as empty text, so it ends in the same fallbacks as one without the key.
 */
#include "platform/known_folders.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::optional<std::filesystem::path> documents_from_user_dirs(std::string_view text, std::filesystem::path const& home)
{
    constexpr std::string_view KEY = "XDG_DOCUMENTS_DIR=\"";
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        auto line = text.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(KEY))
            continue;
        line.remove_prefix(KEY.size());
        auto const close = line.find('"');
        if (close == std::string_view::npos)
            return std::nullopt;
        line = line.substr(0, close);
        // With home "/home/u", "$HOME/Docs" leaves "/Docs" and relative_path() turns it into
        // "Docs"; joined with its leading slash, it would replace the home folder instead of
        // extending it.
        if (line.starts_with("$HOME"))
            return home / std::filesystem::path(line.substr(5)).relative_path();
        if (line.starts_with("/"))
            return std::filesystem::path(line);
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> documents_folder()
{
    char const* home = std::getenv("HOME");
    if (!home || !*home)
        return std::nullopt;
    std::filesystem::path config;
    // A relative value is passed over, as it would depend on the working directory.
    if (char const* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else
        config = std::filesystem::path(home) / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::stringstream text;
    text << in.rdbuf();
    return existing_documents(documents_from_user_dirs(text.str(), home), home);
}

std::filesystem::path existing_documents(std::optional<std::filesystem::path> const& configured, std::filesystem::path const& home)
{
    // A dialog started in a folder that does not exist cannot choose anything.
    std::error_code error;
    // The error code keeps a failed check from throwing; it counts as no folder.
    if (configured && std::filesystem::is_directory(*configured, error))
        return *configured;
    if (auto usual = home / "Documents"; std::filesystem::is_directory(usual, error))
        return usual;
    return home;
}

}
