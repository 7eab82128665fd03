#include "settings/settings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

namespace settings {

namespace {

// More copies than anyone keeps by hand; past this the file is left alone.
constexpr int BACKUP_LIMIT = 100;

// Files that boot could not take. The first save keeps each aside before it
// writes, so one typo never wipes the notebooks, recent files and favourites.
struct Unreadable {
    std::mutex mutex;
    std::vector<std::filesystem::path> targets;
};

Unreadable& unreadable()
{
    static Unreadable files;
    return files;
}

void mark_unreadable(std::filesystem::path const& target)
{
    auto& files = unreadable();
    std::lock_guard lock(files.mutex);
    if (std::find(files.targets.begin(), files.targets.end(), target) == files.targets.end())
        files.targets.push_back(target);
}

bool is_marked_unreadable(std::filesystem::path const& target)
{
    auto& files = unreadable();
    std::lock_guard lock(files.mutex);
    return std::find(files.targets.begin(), files.targets.end(), target) != files.targets.end();
}

void unmark_unreadable(std::filesystem::path const& target)
{
    auto& files = unreadable();
    std::lock_guard lock(files.mutex);
    std::erase(files.targets, target);
}

// config.toml.bak, then "config.toml 2.bak", "config.toml 3.bak" ...
std::filesystem::path backup_path(std::filesystem::path const& target, int number)
{
    auto name = target.filename().string();
    if (number == 1)
        return target.parent_path() / (name + ".bak");
    return target.parent_path() / fmt::format("{} {}.bak", name, number);
}

// Keeps the file under the first free backup name, never replacing one: a hard
// link where the file system has them (which needs no read access), else a copy.
base::Result<std::filesystem::path, base::IoError> keep_aside(std::filesystem::path const& target)
{
    std::error_code error;
    auto real = std::filesystem::canonical(target, error);
    if (error)
        real = target;
    for (int number = 1; number <= BACKUP_LIMIT; ++number) {
        auto backup = backup_path(target, number);
        std::filesystem::create_hard_link(real, backup, error);
        if (!error)
            return backup;
        if (error == std::errc::file_exists)
            continue;
        std::filesystem::copy_file(real, backup, std::filesystem::copy_options::none, error);
        if (!error)
            return backup;
        if (error == std::errc::file_exists)
            continue;
        return base::Err { base::IoError::from_errno(error.value()) };
    }
    return base::Err { base::IoError::other("no free name to keep the unreadable settings file") };
}

}

Loaded load(std::optional<std::filesystem::path> const& folder)
{
    if (!folder)
        return {};
    auto target = *folder / FILE_NAME;
    auto bytes = storage::read_file(target);
    Loaded loaded;
    if (!bytes) {
        if (bytes.error().kind == base::IoErrorKind::NotFound)
            return {};
        loaded.error = ReadError { fmt::format("could not read {}: {}", target.string(), bytes.error().text), std::nullopt };
    } else if (auto read_settings = read(*bytes)) {
        loaded.settings = std::move(read_settings->settings);
        loaded.set_aside = std::move(read_settings->set_aside);
        if (loaded.set_aside.empty())
            return loaded;
    } else {
        loaded.error = std::move(read_settings).error();
    }
    // Kept now, so the report can say where; the first save tries again otherwise.
    auto kept = keep_aside(target);
    if (kept)
        loaded.kept = std::move(kept).value();
    else
        mark_unreadable(target);
    return loaded;
}

SaveJob begin_save(Settings settings, std::optional<std::filesystem::path> const& folder)
{
    if (!folder)
        return { std::move(settings), std::nullopt, {} };
    auto target = *folder / FILE_NAME;
    auto turn = storage::take_write_turn(target);
    return { std::move(settings), std::move(target), std::move(turn) };
}

base::Result<SaveStatus, base::IoError> save(SaveJob job)
{
    if (!job.target)
        return SaveStatus::NoFolder;
    auto text = render(job.settings);
    std::error_code error;
    // A folder that cannot be made shows in the write's own error.
    std::filesystem::create_directories(job.target->parent_path(), error);

    job.turn.wait();
    if (is_marked_unreadable(*job.target)) {
        auto kept = keep_aside(*job.target);
        if (!kept) {
            // The file may not exist any more; then nothing is lost by writing.
            if (std::filesystem::exists(*job.target, error) || error)
                return base::Err { std::move(kept).error() };
        }
        unmark_unreadable(*job.target);
    }
    auto written = storage::write_atomically(*job.target, text);
    if (!written)
        return base::Err { std::move(written).error() };
    return SaveStatus::Written;
}

}
