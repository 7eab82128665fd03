#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The user's Documents folder as xdg-user-dirs names it ($HOME/Documents when it names
// none); none without a home folder.
std::optional<std::filesystem::path> documents_folder();

// The XDG_DOCUMENTS_DIR line of a user-dirs.dirs text, "$HOME" replaced by `home`.
std::optional<std::filesystem::path> documents_from_user_dirs(std::string_view text, std::filesystem::path const& home);

}
