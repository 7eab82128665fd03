#pragma once

#include "keymap/keymap.hpp"

namespace app {

struct Pane;

namespace keys {

// The contexts the keymap is asked under for a key pressed in the pane.
keymap::ContextSet pane_context_set(Pane const& pane);

// The pane shows its own map: no note, not even as a card over it, no view, not a
// start page.
bool shows_map(Pane const& pane);

}

}
