/*
 * Turns a title, a reason and a file into a dialog task; the functions taking a map error unpack
 * it and end in the first `report_error`.
 */
#include "app/base/report_error.hpp"

#include "mindmap/file.hpp"
#include "platform/dialog.hpp"

#include <string>

namespace app {

Task report_error(std::string_view title, std::string_view reason, std::filesystem::path const& file)
{
    return Task::from_node(platform::dialog::message_task(std::string(title), mindmap::about_file(file, reason)));
}

Task report_notice(std::string_view title, std::string_view reason, std::filesystem::path const& file)
{
    return Task::from_node(platform::dialog::notice_task(std::string(title), mindmap::about_file(file, reason)));
}

Task report_error(std::string_view title, mindmap::file::MapFileError const& error)
{
    return report_error(title, error.message(), error.file());
}

Task report_not_opened(mindmap::file::MapFileError const& error)
{
    auto const& file = error.file();
    // An error that names no file counts as a map's; `plan.tovra` gets the map headline too,
    // `plan.txt` the file one.
    bool const a_map = file.empty() || file.extension() == ".tovra";
    return report_error(a_map ? "Could not open the mind map" : "Could not open the file", error);
}

}
