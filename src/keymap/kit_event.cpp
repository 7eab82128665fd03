/*
 * Converts the toolkit's key presses for the keymap and decides whether a text widget's own
 * shortcut yields to a binding. A press becomes a KeyEvent, is expanded to its candidate chords,
 * and each chord is looked up alone in the process-wide keymap, without regard to a sequence in
 * progress.
 */
#include "keymap/kit_event.hpp"

#include "keymap/chord.hpp"
#include "keymap/context.hpp"

namespace keymap::keys {

KeyEvent key_event_of(kit::core::keyboard::KeyPressed const& press)
{
    KeyEvent event;
    event.key = press.key;
    event.modified = press.modified_key;
    event.position = press.physical;
    std::uint8_t bits = 0;
    if (press.modifiers.control())
        bits |= keymap::modifier::CTRL;
    if (press.modifiers.alt())
        bits |= keymap::modifier::ALT;
    if (press.modifiers.shift())
        bits |= keymap::modifier::SHIFT;
    if (press.modifiers.logo())
        bits |= keymap::modifier::SUPER;
    event.modifiers = bits;
    event.text = press.text;
    // Shift+Insert and the others run what Ctrl+V and the others run, unless bound themselves.
    auto const clipboard = kit::core::keyboard::clipboard_key(press.key, press.modifiers);
    // A character key already yields its own chord, so the extra one is added for named keys such
    // as Insert.
    if (clipboard && press.key.kind == kit::core::keyboard::Key::Kind::Named)
        event.clipboard = Chord::of_character(static_cast<char32_t>(kit::core::keyboard::clipboard_letter(*clipboard)), keymap::modifier::CTRL);
    return event;
}

bool binds_other_than(kit::core::keyboard::KeyPressed const& press, ContextSet set, std::string_view own)
{
    auto const map = keymap::current();
    // One candidate suffices, even a less preferred one.
    for (Chord const& chord : chord_from_event(key_event_of(press))) {
        BindingMatch const match = map->resolve(std::span<Chord const>(&chord, 1), set);
        if (match.pending || (!match.action.is_none() && match.action.name() != own))
            return true;
    }
    return false;
}

bool own_key_gives_way(kit::core::keyboard::KeyPressed const& press, ContextSet set)
{
    namespace kb = kit::core::keyboard;
    // With Ctrl+C bound to "copy" or to nothing, the widget keeps the press; if it is bound to
    // another action or starts a longer sequence, the press goes to the keymap.
    std::string_view own;
    if (auto const clipboard = kb::clipboard_key(press.key, press.modifiers))
        own = *clipboard == kb::ClipboardKey::Cut ? "cut" : *clipboard == kb::ClipboardKey::Copy ? "copy" : "paste";
    else if (kb::is_select_all(press.key, press.modifiers))
        own = "select-all";
    else
        return false;
    return binds_other_than(press, set, own);
}

}
