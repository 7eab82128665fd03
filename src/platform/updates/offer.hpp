#pragma once

// What the update checks do with a newer release: ask the user, and either send
// them to the download page or download, verify and stage the installer.

#include "platform/question.hpp"
#include "platform/updates/release.hpp"
#include "platform/updates/settings.hpp"
#include "platform/updates/stamp.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform::updates {

// Everything the checks and the offer need of the world, so they run the same in
// the program and in the tests.
struct Services {
    UpdateSettings settings;
    Ask ask;
    std::function<void(std::string const&)> open_externally;
    std::function<void()> request_quit;
    std::function<Clock::time_point()> now { [] { return Clock::now(); } };
    std::optional<std::filesystem::path> executable;
    std::optional<std::filesystem::path> update_dir;
    std::optional<std::filesystem::path> stamp_path;
};

// The dialog texts, exactly as the user sees them.
Question offer_question(Release const& release, bool can_install, bool with_skip);
Question ready_question(std::string const& version);
Question download_failed_question();
Question unverified_question();

// Whether this copy installs updates itself: the release is signed and an uninstaller
// lies beside the running program.
bool can_install(Release const& release, std::optional<std::filesystem::path> const& executable);

// The installer's file in the Update folder: its name carries the version and the
// start of the signature, so each download has a file of its own; characters that
// could leave the folder become "_".
std::filesystem::path installer_path(std::filesystem::path const& update_dir, Release const& release);

// The whole dialogue; `stamp` only for the automatic check, which offers "Skip This
// Version" and may write it.
void offer(Release const& release, UpdateStamp* stamp, Services const& services);
// Asks whether to install now (quitting) or on quit, and flags the staged installer.
void confirm_install(std::string const& version, Services const& services);

}
