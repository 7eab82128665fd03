#pragma once

// The automatic check's memory between starts: when it last read the manifest, and
// the version the user chose to skip. Two lines: the seconds since 1970 (0 for
// none), then the skipped version or nothing, each ended by a line feed.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::updates {

using Clock = std::chrono::system_clock;

struct UpdateStamp {
    std::optional<Clock::time_point> last_check;
    std::optional<std::string> skipped_version;
    bool operator==(UpdateStamp const&) const = default;
};

UpdateStamp parse_stamp(std::string_view text);
std::string stamp_text(UpdateStamp const& stamp);

// Unreadable, missing or not UTF-8: the empty stamp.
UpdateStamp read_stamp(std::optional<std::filesystem::path> const& path);
// Creates the folder and writes the file whole; a failure is forgotten, so the next
// start checks again.
void write_stamp(std::optional<std::filesystem::path> const& path, UpdateStamp const& stamp);

// Whether the automatic check asks the server at `now`: no last check, one in the
// future (the clock was set back), or one a day old or more.
bool is_check_due(UpdateStamp const& stamp, Clock::time_point now);

}
