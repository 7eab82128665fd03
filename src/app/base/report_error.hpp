#pragma once

// The one way an error reaches the user.

#include "app/base/message.hpp"

#include <filesystem>
#include <string_view>

namespace mindmap::file {
class MapFileError;
}

namespace app {

// A dialog under `title` that names the file first (its name and folder), then what
// went wrong. No file is named when the error is about none, or its text was made
// naming it (off the main thread).
Task report_error(std::string_view title, std::string_view reason, std::filesystem::path const& file = {});
Task report_error(std::string_view title, mindmap::file::MapFileError const& error);

}
