#pragma once

// A document named at the start or by a later start: the argument read as a path, and
// opening it or the documents the previous run's windows showed.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {
struct App;
}

namespace app::document {

// The path a start argument names: a file:// link (with or without "localhost")
// decoded, anything else as it is.
std::string start_argument_path(std::string const& argument);

// The argument as the running instance can read it from any folder: trimmed of white
// space, then a path made absolute against the folder this start was made in and
// lexically normal; links and a blank text (a raise request, then empty) stay as they
// are.
std::string absolute_start_argument(std::string const& argument, std::filesystem::path const& working_folder);

// The error title of a start argument that names a folder.
inline constexpr std::string_view FOLDER_ARGUMENT_TITLE = "Could not open the folder";

// When the path names a folder, which opens no document: the text that says so.
std::optional<std::string> folder_argument_text(std::filesystem::path const& path);

// A start argument or a second start's request: a path or a file:// link.
Task open_argument(App& app, std::optional<PaneAddress> address, std::string const& argument);
// Reopens the documents the windows of the previous run showed, each in a window of
// its own, the first in `first` when there is one.
Task restore_windows(App& app, std::optional<PaneAddress> first, std::vector<Path> paths);
// The documents of a start: the argument's in the main window, and each document the
// windows of the previous run showed in a window of its own (the first in the main
// window when there is no argument); the argument's document opens once.
Task open_at_start(App& app, PaneAddress main, std::optional<std::string> const& argument, std::vector<Path> restored);

}
