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
// A file that could not be opened as a mind map: under the map's headline, or the
// file's when its name says it is none.
Task report_not_opened(mindmap::file::MapFileError const& error);
// The same dialog for the error of work the program does on its own (storing the
// unsaved work, reading the notebooks again), which may come up while the user types:
// the typing that goes on reaches the page, and does not answer it.
Task report_notice(std::string_view title, std::string_view reason, std::filesystem::path const& file = {});

// The error report of a failed file result, else the success's own work.
template<typename Result, typename F>
Task report_or(Result& result, std::string_view title, F on_success)
{
    if (result.has_error())
        return report_error(title, result.error());
    return on_success(result.value());
}

}
