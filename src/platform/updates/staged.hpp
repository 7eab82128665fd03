#pragma once

// A verified installer waiting for the program to end, in one process-wide slot:
// the offer fills it, the GUI start takes it after the event loop, checks the file's
// signature again and only then starts it.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::updates {

struct StagedUpdate {
    std::string version;
    std::filesystem::path installer;
    // Kept to verify the file again right before it is started.
    std::string signature;
    bool relaunch { false };
    bool operator==(StagedUpdate const&) const = default;
};

class StagedSlot {
public:
    // Whether an installer of exactly this version is staged.
    bool holds(std::string const& version);
    // A newer staging replaces an older one.
    void put(StagedUpdate update);
    // Sets the relaunch flag of what is staged; an empty slot stays empty.
    void set_relaunch(bool relaunch);
    std::optional<StagedUpdate> take();

private:
    std::mutex m_mutex;
    std::optional<StagedUpdate> m_update;
};

StagedSlot& staged_update();

// The installer's arguments: "/S", "/UPDATE", and "/RELAUNCH" when asked.
std::vector<std::string> installer_arguments(bool relaunch);

// Whether the staged file, read again now, still carries its signature.
bool staged_file_verifies(StagedUpdate const& update, std::string const& public_key);
// Starts the staged installer when it still verifies. False, with nothing started,
// when the file is gone or changed, or where this system has no installer to start.
bool start_staged_installer(StagedUpdate const& update, std::string const& public_key);

}
