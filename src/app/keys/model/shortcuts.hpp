#pragma once

// The Keyboard Shortcuts window's state, kept once in the App for every pane that
// shows the window; the messages its controls send are in app/base/msg/shortcuts.hpp.

#include "app/base/message.hpp"
#include "app/base/msg/shortcuts.hpp"
#include "app/base/pane_address.hpp"
#include "kit/core/id.hpp"
#include "keymap/edit.hpp"
#include "keymap/keymap.hpp"
#include "keymap/keys.hpp"
#include "mindmap/mindmap.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace app {
struct App;
}

namespace app::keys {

// The action last bound by recording, and a note about a binding of the same keys.
struct ShortcutNotice {
    keymap::Action action {};
    std::optional<std::string> text {};
};

struct ShortcutsState {
    std::string query {};
    kit::core::Id search_field = kit::core::Id::unique();
    std::optional<KeyRecording> recording {};
    // The error of the last save of keymap.json; none after a save that worked.
    std::optional<std::string> saved_error {};
    std::optional<ShortcutNotice> notice {};
};

// The unfinished key sequence, whichever window it was typed in, and the Keyboard
// Shortcuts window.
// The map that said a key's command had nothing to do in it, and the node focused
// then: the keys typed on after it are not the map's (`app::keys::holds_typing`).
struct HeldTyping {
    PaneAddress pane;
    std::optional<mindmap::NodeId> focused;
};

struct KeysState {
    keymap::keys::PendingKeys pending {};
    ShortcutsState shortcuts {};
    std::optional<HeldTyping> held_typing {};

    // While a key sequence waits for its next chord, no widget takes a key before the
    // keymap has seen it.
    bool holds_keys() const { return !pending.chords.empty(); }
};

// The message as the application carries it.
Message shortcuts_message(ShortcutsMessage message);

Task on_shortcuts_message(App& app, ShortcutsMessage message);

// The path of keymap.json; none without a configuration folder.
std::optional<std::filesystem::path> keymap_file_path(App const& app);
// Whether the last component of any of the paths is the name, byte for byte.
bool lists_file_name(std::vector<std::filesystem::path> const& paths, std::string_view name);
// Starts reading keymap.json again when it is among the changed paths.
Task on_config_folder_changed(App& app, std::vector<std::filesystem::path> const& paths);
// What was read of keymap.json: installed when it differs from the installed keymap,
// and then what of it could not be read is told.
Task on_keymap_text(App const& app, keymap::file::Found const& found);
// What the user is told of a keymap that could not be read, whole or in part: at
// start in a dialog, and as a notice when a change is read while the user may type.
enum class Reported : std::uint8_t { AtStart, WhileRunning };
Task report_keymap(keymap::Keymap const& keymap, std::filesystem::path const& file, Reported reported);
// Why a keymap.json that could not be read at all gives no shortcuts, and what applies,
// in the words that follow the file's name: the dialog's and the window's alike.
std::string unreadable_said(keymap::Keymap const& keymap, Reported reported);

// Installs a keymap built from the edited sections and saves them.
Task install_and_save(App& app, std::vector<keymap::file::Section> sections);
// The task that makes sure keymap.json exists and then opens it with the system.
Task open_keymap_file(App const& app);

// A Keyboard Shortcuts window opened afresh: an empty search, nothing recorded or
// noted; the task gives its search field the focus.
Task start_shortcuts_window(App& app);
// The task that gives the window's search field the focus.
Task focus_shortcuts_search(App const& app);

}
