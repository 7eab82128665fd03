#pragma once

// The one state of the application, owned by the main thread, and the functions the
// toolkit runs it with: boot, update, view, title and subscription.

#include "app/message.hpp"
#include "app/unsaved.hpp"
#include "app/window.hpp"
#include "kit/element.hpp"
#include "kit/core/subscription.hpp"
#include "library/settings.hpp"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mindmap::file {
class MapFileError;
}

namespace app {

// The running version, also what boot stores as the last version seen.
inline constexpr std::string_view RUNNING_VERSION = "1.2.2";

// What boot reads besides the clock: the configuration folder, the place of
// unsaved.json and the first command-line argument.
struct BootInput {
    std::optional<Path> config_dir {};
    std::optional<Path> unsaved_file {};
    std::optional<std::string> argument {};

    // The folders of the running user and the process's argument.
    static BootInput from_system(std::optional<std::string> argument);
};

struct PathHash {
    std::size_t operator()(Path const& path) const;
};

struct App {
    std::map<WindowId, Window> windows {};
    std::optional<WindowId> last_focused_window {};
    std::optional<WindowId> focused_window {};

    library::settings::Settings settings {};
    bool settings_dirty { false };
    // Where config.toml and keymap.json live; none: nothing is read or written there.
    std::optional<Path> config_dir {};

    std::vector<unsaved::KeptNote> kept_notes {};
    std::vector<unsaved::RestoredMap> kept_maps {};
    std::vector<Path> window_documents {};
    std::uint64_t saved_fingerprint { 0 };
    std::optional<std::pair<std::uint64_t, std::chrono::steady_clock::time_point>> autosave_pending {};
    std::unordered_set<Path, PathHash> unsaved_paths {};

    std::uint32_t modifiers { 0 };
    bool quitting { false };
    bool updates_started { false };

    // Builds the state from the stored files and the start argument; the task opens
    // the main window and the documents asked for.
    static std::pair<App, Task> boot(BootInput input);

    // One message: the dispatch, then the refresh of the state derived from the rest.
    Task update(Message message);
    kit::Element view(WindowId window) const;
    std::string title(WindowId window) const;
    kit::core::Subscription<Message> subscription() const;

    // The welcome test: nothing shows earlier use.
    static bool is_new_user(library::settings::Settings const& settings);
    // The window shows the welcome screen.
    bool is_window_blank(WindowId window) const;

    // The window's active tab and its focused pane; none for a window that is gone.
    std::optional<PaneAddress> focused_pane(WindowId window) const;
    Pane* pane(PaneAddress address);
    Pane const* pane(PaneAddress address) const;

    // Opens a window of 1280 x 820 around the pane; the first one is centred.
    std::pair<PaneAddress, Task> open_window(Pane pane, bool centred);
    // Starts loading a document into the pane: "md" as a note, anything else as a map.
    Task open_path(PaneAddress address, Path path);
    // A start argument or a second start's request: a path or a file:// link.
    Task open_argument(std::optional<PaneAddress> address, std::string const& argument);
    // Reopens the documents the windows of the previous run showed.
    Task restore_windows(std::optional<PaneAddress> first, std::vector<Path> paths);

    // The task that writes config.toml with a copy of the settings.
    Task save_settings() const;
    std::uint64_t unsaved_fingerprint() const;
    void refresh_unsaved_paths();

    static Task report_error(std::string_view title, mindmap::file::MapFileError const& error);
    static Task error_dialog_task(std::string_view title, std::string text);
};

}
