#pragma once

#include "keymap/keys.hpp"
#include "kit/core/event.hpp"

namespace keymap::keys {

// The toolkit's key press as the keymap reads it.
KeyEvent key_event_of(kit::core::keyboard::KeyPressed const& press);

}
