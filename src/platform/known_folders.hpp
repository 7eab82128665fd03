#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The user's Documents folder as the desktop resolves it: the folder xdg-user-dirs
// names, else $HOME/Documents, else the home folder, the first that exists; none
// without a home folder.
std::optional<std::filesystem::path> documents_folder();
std::filesystem::path existing_documents(std::optional<std::filesystem::path> const& configured, std::filesystem::path const& home);

// The XDG_DOCUMENTS_DIR line of a user-dirs.dirs text, "$HOME" replaced by `home`.
std::optional<std::filesystem::path> documents_from_user_dirs(std::string_view text, std::filesystem::path const& home);

}
