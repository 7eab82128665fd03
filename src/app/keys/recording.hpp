#pragma once

// The key press that the Keyboard Shortcuts window records as a new binding.

#include "app/keys/model/shortcuts.hpp"
#include "app/base/pane_address.hpp"

#include <optional>
#include <span>

namespace app::keys {

// Whether the window's focused pane shows the Keyboard Shortcuts view.
bool focused_pane_is_shortcuts(App const& app, WindowId window);

// "{chord} also runs {title}." for the latest binding in force of exactly the chord
// that runs another action where the new binding applies; none when there is none.
std::optional<std::string> conflict_text(keymap::Keymap const& keymap, keymap::Chord chord, keymap::Action action,
    std::optional<std::string> const& context);

// The key press while a recording is under way in the window's focused pane: Escape
// cancels, a key with a chord becomes the action's binding. None: no recording takes
// the key.
std::optional<Task> record_key(App& app, WindowId window, bool escape, std::span<keymap::Chord const> chords);

}
