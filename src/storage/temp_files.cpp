/*
 * Clears away leftover temporary files. The folder walk hands each entry to the removal step,
 * which asks the name check first and looks at the file itself only when the name passes. That
 * check reads a process id out of the name and asks the system whether such a process exists.
 */
#include "storage/temp_files.hpp"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

// The number at the start of the text, with nothing but digits in it.
bool parse_number(std::string_view text, unsigned long long& out)
{
    if (text.empty())
        return false;
    // A number too large for the type comes back as an error, so it is refused, not wrapped.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc {} && end == text.data() + text.size();
}

bool process_runs(::pid_t pid)
{
    if (pid == ::getpid())
        return true;
    // A process of another user still answers, with a refusal.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}

bool is_stale_temp_name(std::string_view name)
{
    constexpr std::string_view SUFFIX = ".tmp";
    if (!name.starts_with('.') || !name.ends_with(SUFFIX))
        return false;
    name.remove_suffix(SUFFIX.size());
    // The last dot counts, as the name may hold dots: ".a.md.812-3" has it at 5, leaving "812-3".
    auto const dot = name.rfind('.');
    // A name of its own before the process id: "." alone is no file's name.
    if (dot == std::string_view::npos || dot < 2)
        return false;
    auto const numbers = name.substr(dot + 1);
    auto const dash = numbers.find('-');
    unsigned long long pid = 0;
    unsigned long long counter = 0;
    if (dash == std::string_view::npos || !parse_number(numbers.substr(0, dash), pid) || !parse_number(numbers.substr(dash + 1), counter))
        return false;
    // To kill, 0 means the caller's own process group, and a larger value would not survive the
    // cast to pid_t.
    if (pid == 0 || pid > static_cast<unsigned long long>(std::numeric_limits<::pid_t>::max()))
        return false;
    return !process_runs(static_cast<::pid_t>(pid));
}

bool remove_stale_temp(std::filesystem::path const& file)
{
    if (!is_stale_temp_name(file.filename().native()))
        return false;
    struct stat info { };
    // lstat does not follow links, so a symbolic link fails the regular-file test and stays.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return ::unlink(file.c_str()) == 0;
}

void remove_stale_temp_files(std::filesystem::path const& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (std::filesystem::directory_iterator end; !error && it != end; it.increment(error))
        (void)remove_stale_temp(it->path());
}

}
