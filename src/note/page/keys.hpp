#pragma once

#include "kit/core/event.hpp"
#include "keymap/keys.hpp"

// The toolkit's key press as the keymap reads it.
namespace note::page {

keymap::keys::KeyEvent key_event_of(kit::core::keyboard::KeyPressed const& press);

// Whether the process-wide keymap binds the press (or starts a longer binding)
// while a note is edited on the page.
bool is_bound_in_note(kit::core::keyboard::KeyPressed const& press);

}
