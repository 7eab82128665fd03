#pragma once

// The two update checks. The automatic one runs once per start, at most about once
// a day, and stays silent unless it has something to offer; the manual one always
// asks the server and always answers.

#include "platform/updates/fetch.hpp"
#include "platform/updates/offer.hpp"
#include "platform/updates/release.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace platform::updates {

struct NotNewer {
};
struct FetchFailed {
};
using FetchOutcome = std::variant<Release, NotNewer, FetchFailed>;

// The manifest at `url`, read and compared with the running version.
FetchOutcome fetch_release(std::string const& url, UpdateSettings const& settings, FetchLimits const& limits = MANIFEST_LIMITS);

// "Update" and "updates" in the local data folder; none without one.
std::optional<std::filesystem::path> update_dir();
std::optional<std::filesystem::path> stamp_path();

Question up_to_date_question();
Question check_failed_question();

// Both run to their end on the calling thread.
void check_automatically(Services const& services);
void check_now(Services const& services);

}
