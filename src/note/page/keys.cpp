#include "note/page/keys.hpp"

#include "keymap/context.hpp"
#include "keymap/kit_event.hpp"

namespace note::page {

using keymap::keys::key_event_of;

bool is_bound_in_note(kit::core::keyboard::KeyPressed const& press)
{
    auto const map = keymap::current();
    keymap::ContextSet const set = keymap::pane_contexts({ .has_note = true, .note_takes_typing = true });
    for (keymap::Chord const& chord : keymap::keys::chord_from_event(key_event_of(press))) {
        keymap::BindingMatch const match = map->resolve(std::span<keymap::Chord const>(&chord, 1), set);
        if (!match.action.is_none() || match.pending)
            return true;
    }
    return false;
}

}
