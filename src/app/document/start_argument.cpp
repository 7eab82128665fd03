#include "app/document/start_argument.hpp"

#include "app/state/palettes.hpp"
#include "app/document/notebook.hpp"
#include "app/state/app.hpp"
#include "app/base/report_error.hpp"
#include "base/paths.hpp"
#include "import/import.hpp"
#include "mindmap/file.hpp"
#include "settings/settings.hpp"
#include "unicode/percent.hpp"
#include "unicode/chars.hpp"
#include "unicode/utf8.hpp"

namespace app {

std::string document::start_argument_path(std::string const& argument)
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
    // A name on disk may be any bytes, so an escape of a byte that is no UTF-8 is decoded
    // too; an address that decodes to a NUL is passed on whole, so the open reports it
    // as the user gave it.
    return unicode::percent_decode_bytes(rest, unicode::PercentSign::Accepted).value_or(argument);
}

std::string document::absolute_start_argument(std::string const& argument, std::filesystem::path const& working_folder)
{
    // Blanks around the argument are no part of the name, and a blank argument is a
    // raise request, so both are settled before the folder is joined.
    std::string text = unicode::is_valid_utf8(argument) ? std::string(unicode::chars::trim(argument)) : argument;
    if (text.empty() || text.starts_with("file://"))
        return text;
    return base::paths::normal(std::filesystem::path(text), working_folder).string();
}

std::optional<std::string> document::folder_argument_text(std::filesystem::path const& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error))
        return std::nullopt;
    auto const named = path.has_filename() ? path : path.parent_path();
    return mindmap::about_file(named, "is a folder; open it as a notebook from the start page");
}

Task document::open_argument(App& app, std::optional<PaneAddress> address, std::string const& argument)
{
    // Compared and stored only in its normal form, so "x/../a.md" is the notebook's "a.md".
    Path path = base::paths::normal(start_argument_path(argument));
    // An outline of an import format becomes a new map. Anything else that is not a
    // note is read as a map, whose error the user then sees.
    if (auto format = import_::format_from_extension(path))
        return document::import_path(std::move(path), *format, document::notebook_for(app, address), address);
    // A folder opens no document: the window stays as it is and says why. A document
    // with unsaved changes is opened whatever now stands at its path.
    auto folder = app.saving.is_unsaved(path) ? std::nullopt : folder_argument_text(path);
    auto folder_report = folder ? report_error(FOLDER_ARGUMENT_TITLE, *folder) : Task::none();
    if (!address) {
        auto [opened, open] = app.open_window(Pane::new_start(start_chooser(app)), WindowPlacement::System);
        return Task::batch(std::move(open), folder ? std::move(folder_report) : app.open_path(opened, std::move(path)));
    }
    return folder ? std::move(folder_report) : app.open_path(*address, std::move(path));
}

Task document::restore_windows(App& app, std::optional<PaneAddress> first, std::vector<Path> paths)
{
    std::vector<Task> tasks;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i == 0 && first) {
            tasks.push_back(app.open_path(*first, std::move(paths[i])));
            continue;
        }
        auto [address, open] = app.open_window(Pane::new_start(start_chooser(app)), WindowPlacement::System);
        tasks.push_back(std::move(open));
        tasks.push_back(app.open_path(address, std::move(paths[i])));
    }
    return Task::batch(std::move(tasks));
}

Task document::open_at_start(App& app, PaneAddress main, std::optional<std::string> const& argument, std::vector<Path> restored)
{
    if (!argument)
        return restore_windows(app, main, std::move(restored));
    // The document the argument names takes the main window; a restored window that
    // showed it is that window, so no second one waits for it and stays a start page.
    Path const named = base::paths::normal(start_argument_path(*argument));
    std::erase_if(restored, [&](Path const& path) { return settings::same_path(base::paths::normal(path), named); });
    return Task::batch(open_argument(app, main, *argument), restore_windows(app, std::nullopt, std::move(restored)));
}

}
