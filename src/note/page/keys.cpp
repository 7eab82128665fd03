/*
 * Answers whether a key press belongs to the keymap or to the page by asking the keymap in the
 * contexts of a pane whose note takes typing.
 */
#include "note/page/keys.hpp"

#include "keymap/context.hpp"
#include "keymap/kit_event.hpp"

namespace note::page {

namespace {

keymap::ContextSet note_contexts()
{
    return keymap::pane_contexts({ .has_note = true, .note_takes_typing = true });
}

}

bool is_bound_in_note(kit::core::keyboard::KeyPressed const& press)
{
    return keymap::keys::binds_other_than(press, note_contexts());
}

bool own_key_gives_way_in_note(kit::core::keyboard::KeyPressed const& press)
{
    return keymap::keys::own_key_gives_way(press, note_contexts());
}

}
