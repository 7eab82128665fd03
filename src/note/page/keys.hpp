#pragma once

#include "kit/core/event.hpp"
#include "keymap/keys.hpp"

namespace note::page {

// Whether the process-wide keymap binds the press (or starts a longer binding)
// while a note is edited on the page.
bool is_bound_in_note(kit::core::keyboard::KeyPressed const& press);
// Whether the page's own cut, copy, paste or select all gives the press to the
// keymap, which runs another command with it in a note.
bool own_key_gives_way_in_note(kit::core::keyboard::KeyPressed const& press);

}
