/*
 * Leads the user from a newer release to an installer waiting in the staged slot, or to a web page
 * when this copy cannot install by itself. The installer is downloaded, verified, written to the
 * update folder and staged, in that order, and a failure on the way shows a dialog and stages
 * nothing. The last question decides between quitting now and installing at the next quit. Each
 * question blocks until it is answered, so all of this runs on the check's thread.
 */
#include "platform/updates/offer.hpp"

#include "platform/updates/fetch.hpp"
#include "platform/updates/signature.hpp"
#include "platform/updates/staged.hpp"
#include "platform/updates/version.hpp"
#include "storage/storage.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

namespace platform::updates {

namespace {

constexpr std::string_view SKIP = "Skip This Version";
constexpr std::string_view REMIND = "Remind Me Later";

// Plain ASCII ranges, independent of the locale. The bytes of a multi-byte UTF-8 character fall
// outside them, so "é" becomes two underscores.
bool is_safe_in_name(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+';
}

std::string safe_name_part(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += is_safe_in_name(c) ? c : '_';
    return out;
}

void show(Services const& services, Question const& question)
{
    (void)services.ask(question);
}

// Opens the release's own page when it lies on the update server, else the web site,
// so a manifest cannot send the user to an address of its choosing.
void open_download_page(Release const& release, Services const& services)
{
    // The slash belongs to the comparison: without it, a host whose name merely begins with the
    // base URL would match too.
    auto const prefix = services.settings.base_url + "/";
    services.open_externally(release.url.starts_with(prefix) ? release.url : services.settings.website_url);
}

void download_and_stage(Release const& release, Services const& services)
{
    auto const bytes = fetch(release.url, DOWNLOAD_LIMITS, services.settings.ca_file);
    if (!bytes)
        return show(services, download_failed_question());
    // Verified in memory first: an unverified installer never reaches the disk.
    if (!verify_signature(*bytes, release.signature, services.settings.public_key))
        return show(services, unverified_question());
    // Without a local data folder there is nowhere to put the installer, and the user sees the
    // same message as for a failed download.
    if (!services.update_dir)
        return show(services, download_failed_question());
    std::error_code error;
    std::filesystem::create_directories(*services.update_dir, error);
    if (error)
        return show(services, download_failed_question());
    auto const path = installer_path(*services.update_dir, release);
    if (!storage::write_atomically(path, *bytes))
        return show(services, download_failed_question());
    // Staged only after the file is written, so the slot never names an installer whose writing
    // failed. The signature goes along for the second verification before the start, and the
    // relaunch flag stays false until the user has answered.
    staged_update().put({ release.version, path, std::string(unicode::chars::trim(release.signature)), false });
    confirm_install(release.version, services);
}

}

Question offer_question(Release const& release, bool can_install, bool with_skip)
{
    auto text = fmt::format("{} {} is now available. You have {}.", PRODUCT, release.version, RUNNING_VERSION);
    if (!release.notes.empty()) {
        text += "\n\nWhat’s new:";
        for (auto const& note : release.notes)
            text += "\n•  " + note;
    }
    // The order matters to the offer, which takes button 0 as the install or download action. New
    // buttons belong after it.
    std::vector<std::string> buttons { can_install ? "Install Update" : "Download" };
    if (with_skip)
        buttons.emplace_back(SKIP);
    buttons.emplace_back(REMIND);
    return { fmt::format("A new version of {} is available", PRODUCT), std::move(text), Level::Information, std::move(buttons) };
}

Question ready_question(std::string const& version)
{
    return { fmt::format("{} {} is ready to install", PRODUCT, version),
        fmt::format("{} quits to install it, and opens again with your windows. Your notes and settings are kept.", PRODUCT), Level::Information,
        { "Install and Relaunch", "Install on Quit" } };
}

Question download_failed_question()
{
    return { "Couldn’t download the update", "Check that you’re online, and try again.", Level::Warning, { "OK" } };
}

Question unverified_question()
{
    return { "The update couldn’t be verified", fmt::format("It isn’t signed by {}, so it wasn’t installed.", PRODUCT), Level::Error, { "OK" } };
}

bool can_install(Release const& release, std::optional<std::filesystem::path> const& executable)
{
    // An empty signature could never verify, so such a release is offered as a download only. The
    // same holds when the path of the running program is unknown.
    if (release.signature.empty() || !executable)
        return false;
    std::error_code error;
    auto const uninstaller = executable->parent_path() / fmt::format("Uninstall {}.exe", PRODUCT);
    // The link itself is examined and not its target. Any error other than a missing file also
    // counts as no uninstaller.
    return std::filesystem::symlink_status(uninstaller, error).type() != std::filesystem::file_type::not_found && !error;
}

std::filesystem::path installer_path(std::filesystem::path const& update_dir, Release const& release)
{
    auto const signature = unicode::chars::trim(release.signature);
    // The slash is not among the kept characters, so a version of "1.2/3" gives "1.2_3" and the
    // name stays a single path component. A signature shorter than 16 characters is used whole.
    return update_dir / fmt::format("{}-setup-{}-{}.exe", PRODUCT, safe_name_part(release.version), safe_name_part(signature.substr(0, 16)));
}

void offer(Release const& release, UpdateStamp* stamp, Services const& services)
{
    // A version already staged in this run is not downloaded again; only the question of when to
    // install it is repeated.
    if (staged_update().holds(release.version))
        return confirm_install(release.version, services);
    bool const install = can_install(release, services.executable);
    auto const question = offer_question(release, install, stamp != nullptr);
    auto const answer = services.ask(question);
    if (!answer)
        return;
    // This view points into the question's buttons, so the question has to outlive it. Later
    // buttons are told apart by text because their positions shift: button 1 is the skip button
    // when there is a stamp and the reminder when there is none. The reminder changes nothing, so
    // a later check offers the release again.
    std::string_view const chosen = question.buttons.at(*answer);
    if (*answer == 0) {
        if (install)
            return download_and_stage(release, services);
        return open_download_page(release, services);
    }
    if (chosen == SKIP && stamp) {
        stamp->skipped_version = release.version;
        write_stamp(services.stamp_path, *stamp);
    }
}

void confirm_install(std::string const& version, Services const& services)
{
    // Closing the dialog without an answer counts as installing on quit, since only button 0 gives
    // true. The installer stays staged either way.
    bool const relaunch = services.ask(ready_question(version)) == std::optional<std::size_t>(0);
    // The flag has to be set before the quit is requested, because the slot is emptied once the
    // event loop has ended.
    staged_update().set_relaunch(relaunch);
    if (relaunch)
        services.request_quit();
}

}
