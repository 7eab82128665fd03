#pragma once

#include "keymap/file.hpp"
#include "kit/core/task.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// keymap.json on disk: read again after a change, written whole after an edit,
// made with the starter text before the user opens it. The file work runs on the
// blocking pool; each task ends in one value for the caller to turn into a message.
namespace keymap::disk {

using Path = std::filesystem::path;

inline constexpr std::string_view NO_FOLDER = "there's no folder for settings";

// The file's place in the configuration folder; none without a folder.
std::optional<Path> file_path(std::optional<Path> const& config_dir);

// What stands at the file's place now. Without a folder: no file.
kit::core::Task<file::Found> load_task(std::optional<Path> config_dir);

// Writes the sections' text over the file; none on success, else the error text.
kit::core::Task<std::optional<std::string>> save_task(std::optional<Path> config_dir, std::vector<file::Section> sections);

// Makes sure the file exists, writing the starter text only where nothing is; the
// file's path, or none when there is no folder or the file could not be made.
kit::core::Task<std::optional<Path>> create_file_task(std::optional<Path> config_dir);

// The blocking work of `create_file_task`, on the calling thread.
std::optional<Path> create_file(Path const& path);

}
