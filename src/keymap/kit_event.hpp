#pragma once

#include "keymap/keys.hpp"
#include "kit/core/event.hpp"

namespace keymap::keys {

// The toolkit's key press as the keymap reads it.
KeyEvent key_event_of(kit::core::keyboard::KeyPressed const& press);

// Whether the keymap, under the context set, binds the press taken alone to an action
// other than `own`, or starts a longer binding with it.
bool binds_other_than(kit::core::keyboard::KeyPressed const& press, ContextSet set, std::string_view own = {});

// Whether a press that a text widget takes as a key of its own (cut, copy, paste,
// select all) goes on to the keymap instead, because the keymap runs another command
// with it where the widget is: a shortcut shown beside a command runs that command.
bool own_key_gives_way(kit::core::keyboard::KeyPressed const& press, ContextSet set);

}
