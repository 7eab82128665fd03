/*
 * Turns the optional settings folder into a path and runs the loading, saving and creating of the
 * keymap file as blocking jobs. Each task settles what it needs on the calling thread, gives the
 * job its own copies and then maps the outcome, so a job that did not finish still ends in an
 * ordinary value. Saves are kept in order by a write turn taken before the job starts.
 */
#include "keymap/disk.hpp"

#include "storage/storage.hpp"

#include <memory>
#include <system_error>

namespace keymap::disk {

std::optional<Path> file_path(std::optional<Path> const& config_dir)
{
    if (!config_dir)
        return std::nullopt;
    return *config_dir / file::FILE_NAME;
}

kit::core::Task<file::Found> load_task(std::optional<Path> config_dir)
{
    auto path = file_path(config_dir);
    return kit::core::blocking<file::Found>([path] {
        return path ? file::read_from_disk(*path) : file::Found::missing();
    }).map([](std::variant<file::Found, kit::core::Incomplete> outcome) {
        if (auto* found = std::get_if<file::Found>(&outcome))
            return std::move(*found);
        // A job that never ran read nothing; what is installed stays as good as anything.
        return file::Found::unreadable("the file could not be read");
    });
}

kit::core::Task<std::optional<std::string>> save_task(std::optional<Path> config_dir, std::vector<file::Section> sections)
{
    using Outcome = std::optional<std::string>;
    auto path = file_path(config_dir);
    if (!path)
        return kit::core::Task<Outcome>::done(Outcome(std::string(NO_FOLDER)));
    // The turn is taken now, on the main thread, so the last edit started lands last.
    auto turn = std::make_shared<storage::WriteTurn>(storage::take_write_turn(*path));
    // The text is built in the capture, before the job starts, so the job never touches
    // `sections`. The turn is moved out of its shared holder when the write begins, so the job may
    // run only once.
    return kit::core::blocking<Outcome>([turn, path = *path, text = file::write_text(sections)]() -> Outcome {
        std::error_code ignored;
        // A folder that cannot be made shows in the write's own error.
        std::filesystem::create_directories(path.parent_path(), ignored);
        auto written = storage::write_in_turn(std::move(*turn), path, text);
        if (!written)
            return written.error().text;
        return std::nullopt;
    }).map([](std::variant<Outcome, kit::core::Incomplete> outcome) -> Outcome {
        if (auto* result = std::get_if<Outcome>(&outcome))
            return std::move(*result);
        return std::string("the background write did not finish");
    });
}

std::optional<Path> create_file(Path const& path)
{
    std::error_code error;
    bool const exists = std::filesystem::exists(path, error);
    // A file that is merely absent sets no error, so an error here means the path could not be
    // examined, and nothing is written then.
    if (error)
        return std::nullopt;
    if (exists)
        return path;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return std::nullopt;
    // Linked in without replacing: a file that appeared meanwhile is left as it is.
    auto written = storage::write_new_file(path, file::STARTER_TEXT);
    // Losing the race to another creator still leaves a file to open, so AlreadyExists counts as
    // success while other errors give none.
    if (!written && written.error().kind != base::IoErrorKind::AlreadyExists)
        return std::nullopt;
    return path;
}

kit::core::Task<std::optional<Path>> create_file_task(std::optional<Path> config_dir)
{
    using Outcome = std::optional<Path>;
    auto path = file_path(config_dir);
    if (!path)
        return kit::core::Task<Outcome>::done(Outcome());
    return kit::core::blocking<Outcome>([path = *path] { return create_file(path); })
        .map([](std::variant<Outcome, kit::core::Incomplete> outcome) -> Outcome {
            if (auto* result = std::get_if<Outcome>(&outcome))
                return std::move(*result);
            return std::nullopt;
        });
}

}
