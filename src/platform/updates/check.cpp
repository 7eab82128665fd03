/*
 * Fetches the update manifest, compares its version with the running one and decides what the user
 * gets to see. Both checks go through the same fetch and turn its three outcomes into different
 * behaviour: the automatic check returns silently on a failure, while the manual one answers each
 * outcome with a dialog. Only the automatic check reads and writes the stamp, which holds the time
 * of the last check and the skipped version.
 */
#include "platform/updates/check.hpp"

#include "platform/updates/fetch.hpp"
#include "platform/updates/version.hpp"
#include "storage/storage.hpp"
#include "unicode/utf8.hpp"

#include <fmt/format.h>

namespace platform::updates {

FetchOutcome fetch_release(std::string const& url, UpdateSettings const& settings, FetchLimits const& limits)
{
    auto const body = fetch(url, limits, settings.ca_file);
    // A failed request, text that is not UTF-8 and a manifest that cannot be read all end as
    // FetchFailed, so callers cannot tell them apart.
    if (!body || !unicode::is_valid_utf8(*body))
        return FetchFailed {};
    auto release = read_release(*body);
    if (!release)
        return FetchFailed {};
    if (!newer(release->version, RUNNING_VERSION))
        return NotNewer {};
    return std::move(*release);
}

std::optional<std::filesystem::path> update_dir()
{
    auto const folder = storage::local_data_dir();
    return folder ? std::optional(*folder / "Update") : std::nullopt;
}

std::optional<std::filesystem::path> stamp_path()
{
    auto const folder = storage::local_data_dir();
    return folder ? std::optional(*folder / "updates") : std::nullopt;
}

Question up_to_date_question()
{
    return { "You’re up to date", fmt::format("{} {} is the newest version.", PRODUCT, RUNNING_VERSION), Level::Information, { "OK" } };
}

Question check_failed_question()
{
    return { "Couldn’t check for updates", "Check that you’re online, and try again.", Level::Warning, { "OK" } };
}

void check_automatically(Services const& services)
{
    // What an earlier run downloaded has been installed or given up by now.
    if (services.update_dir) {
        // This comes before the due check, so the folder is cleared even on a start that asks no
        // server. Errors are ignored and do not hold up the check.
        std::error_code ignored;
        std::filesystem::remove_all(*services.update_dir, ignored);
    }
    auto stamp = read_stamp(services.stamp_path);
    auto const now = services.now();
    if (!is_check_due(stamp, now))
        return;
    auto outcome = fetch_release(manifest_url(services.settings.base_url), services.settings);
    if (std::holds_alternative<FetchFailed>(outcome))
        return;
    // The time is recorded only after a manifest was read, so a failed fetch leaves the check due
    // at the next start. It is written before the offer, which may wait long for an answer, and
    // the same stamp is then passed on, so skipping a version saves the new time with it.
    stamp.last_check = now;
    write_stamp(services.stamp_path, stamp);
    auto* release = std::get_if<Release>(&outcome);
    if (!release || release->version == stamp.skipped_version)
        return;
    offer(*release, &stamp, services);
}

void check_now(Services const& services)
{
    // Neither the stamp nor the skipped version is consulted here. The null stamp passed to the
    // offer also leaves out the skip button.
    auto const outcome = fetch_release(manifest_url(services.settings.base_url), services.settings);
    if (auto const* release = std::get_if<Release>(&outcome))
        return offer(*release, nullptr, services);
    (void)services.ask(std::holds_alternative<NotNewer>(outcome) ? up_to_date_question() : check_failed_question());
}

}
