/*
 * Keeps the update check's two-line stamp as text and decides from it whether a new check is due.
 * read_stamp loads the file and hands its text to parse_stamp, which takes the lines in order;
 * write_stamp sends the output of stamp_text back to disk. Without a path, reading gives the empty
 * stamp and writing does nothing. Failures end as an empty field or stamp, which is_check_due
 * takes as due.
 */
#include "platform/updates/stamp.hpp"

#include "storage/storage.hpp"
#include "unicode/chars.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace platform::updates {

namespace {

std::string_view next_line(std::string_view& text)
{
    auto const end = text.find('\n');
    auto line = text.substr(0, end);
    // Without a line feed the rest is one line; npos + 1 would wrap to 0 and remove nothing. On
    // used-up text this gives an empty line, so a missing second line means no skipped version.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// Seconds since 1970 as the clock's time; none when they are not a number of 64 bits
// or lie beyond what the clock can hold (such a stamp makes the check due).
std::optional<Clock::time_point> time_from_seconds(std::string_view text)
{
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t seconds = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    using Seconds = std::chrono::seconds;
    // Compared in whole seconds before the conversion below, which would overflow on larger
    // values. With a 64-bit nanosecond clock the limit is 9,223,372,036.
    auto const limit = std::chrono::duration_cast<Seconds>(Clock::duration::max()).count();
    if (seconds > static_cast<std::uint64_t>(limit))
        return std::nullopt;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Seconds(static_cast<Seconds::rep>(seconds))));
}

}

UpdateStamp parse_stamp(std::string_view text)
{
    UpdateStamp stamp;
    stamp.last_check = time_from_seconds(unicode::chars::trim(next_line(text)));
    auto const skipped = unicode::chars::trim(next_line(text));
    if (!skipped.empty())
        stamp.skipped_version = std::string(skipped);
    return stamp;
}

std::string stamp_text(UpdateStamp const& stamp)
{
    long long seconds = 0;
    // Times before 1970 are written as 0. A written 0 reads back as the epoch rather than as none,
    // which is still due.
    if (stamp.last_check)
        seconds = std::max<long long>(0, std::chrono::floor<std::chrono::seconds>(stamp.last_check->time_since_epoch()).count());
    return std::to_string(seconds) + "\n" + stamp.skipped_version.value_or("") + "\n";
}

UpdateStamp read_stamp(std::optional<std::filesystem::path> const& path)
{
    if (!path)
        return {};
    auto text = storage::read_file(*path);
    if (!text || !unicode::is_valid_utf8(*text))
        return {};
    return parse_stamp(*text);
}

void write_stamp(std::optional<std::filesystem::path> const& path, UpdateStamp const& stamp)
{
    if (!path)
        return;
    std::error_code ignored;
    std::filesystem::create_directories(path->parent_path(), ignored);
    // A stamp that cannot be written only makes the next start check again.
    (void)storage::write_atomically(*path, stamp_text(stamp));
}

bool is_check_due(UpdateStamp const& stamp, Clock::time_point now)
{
    // A future check is tested first, as the difference below would be negative and put off the
    // check until the clock caught up.
    if (!stamp.last_check || *stamp.last_check > now)
        return true;
    return now - *stamp.last_check >= std::chrono::seconds(86'400);
}

}
