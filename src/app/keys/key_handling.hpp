#pragma once

// Keyboard input that reaches the application rather than a widget: each key press
// is resolved through the keymap under the focused pane's contexts, sequences wait
// a second for their next key, and what resolves to nothing types into the pane.

#include "app/base/key_press.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "keymap/keys.hpp"
#include "mindmap/editor/message.hpp"

namespace app {

struct App;

namespace keys {

// The key event as the keymap reads it.
keymap::keys::KeyEvent key_event_of(KeyPress const& press);

// Runs what a key press resolved to in the pane: the first action, then the second;
// a sequence left pending starts its one-second wait.
Task run_action(App& app, PaneAddress address, keymap::keys::KeyResolution const& resolution);

// The message goes to the pane only when none of these text fields holds the keyboard
// focus, asked of the toolkit first.
Task command_task(std::vector<kit::core::Id> fields, PaneAddress address, mindmap::editor::MapMessage message);

Task on_key_press(App& app, WindowId window, KeyPress const& press);
Task on_sequence_timeout(App& app, std::uint64_t generation);
// Escape that a focused widget captured.
Task on_escape(App& app, WindowId window);
// An arrow key that a focused widget captured: it leaves a freshly added, still empty node.
Task on_arrow_key(App& app, WindowId window, KeyPress const& press);

}

}
