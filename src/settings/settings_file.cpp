#include "settings/settings.hpp"

#include "storage/text_faults.hpp"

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

// Where the file was kept, and whether a backup holding its text was there already
// (kept, and reported, at an earlier start).
struct Kept {
    std::filesystem::path path;
    bool before { false };
};

// A backup of this very text, or of this very file when it could not be read.
bool holds(std::filesystem::path const& backup, std::filesystem::path const& real, std::optional<std::string_view> bytes)
{
    std::error_code error;
    if (!bytes)
        return std::filesystem::equivalent(real, backup, error) && !error;
    auto held = storage::read_file(backup);
    return held && *held == *bytes;
}

// Keeps the file under a backup name, never replacing one: the backup that holds its
// text already when one does, so the same text is kept once, else the first free
// name. A copy, which an editor's write in place of the file leaves as it was; a
// hard link where the file may not be read.
base::Result<Kept, base::IoError> keep_aside(std::filesystem::path const& target, std::optional<std::string_view> bytes)
{
    std::error_code error;
    auto real = std::filesystem::canonical(target, error);
    if (error)
        real = target;
    for (int number = 1; number <= BACKUP_LIMIT; ++number) {
        auto backup = backup_path(target, number);
        if (holds(backup, real, bytes))
            return Kept { backup, true };
        std::filesystem::copy_file(real, backup, std::filesystem::copy_options::none, error);
        if (!error)
            return Kept { backup };
        if (error == std::errc::file_exists)
            continue;
        std::filesystem::create_hard_link(real, backup, error);
        if (!error)
            return Kept { backup };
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
        loaded.error = ReadError { storage::file_fault(std::move(bytes).error(), target).text, std::nullopt };
    } else if (auto read_settings = read(*bytes)) {
        loaded.settings = std::move(read_settings->settings);
        loaded.set_aside = std::move(read_settings->set_aside);
        if (loaded.set_aside.empty())
            return loaded;
    } else {
        loaded.error = std::move(read_settings).error();
        auto salvaged = read_around_faults(*bytes);
        if (!salvaged.lines.empty()) {
            loaded.settings = std::move(salvaged.read.settings);
            loaded.lines_set_aside = std::move(salvaged.lines);
        }
    }
    // Kept now, so the report can say where; the first save tries again otherwise.
    std::optional<std::string_view> text;
    if (bytes)
        text = *bytes;
    auto kept = keep_aside(target, text);
    if (kept) {
        loaded.kept = kept->path;
        loaded.kept_before = kept->before;
    } else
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
        auto kept = keep_aside(*job.target, std::nullopt);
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
