#include "keymap/kit_event.hpp"

#include "keymap/chord.hpp"

namespace keymap::keys {

namespace {

using kit::core::keyboard::Named;
using keymap::KeyKind;

std::optional<KeyKind> named_kind(Named n)
{
    switch (n) {
    case Named::Enter:
        return KeyKind::Enter;
    case Named::Tab:
        return KeyKind::Tab;
    case Named::Space:
        return KeyKind::Space;
    case Named::Backspace:
        return KeyKind::Backspace;
    case Named::Delete:
        return KeyKind::Delete;
    case Named::Escape:
        return KeyKind::Escape;
    case Named::ArrowUp:
        return KeyKind::Up;
    case Named::ArrowDown:
        return KeyKind::Down;
    case Named::ArrowLeft:
        return KeyKind::Left;
    case Named::ArrowRight:
        return KeyKind::Right;
    case Named::Home:
        return KeyKind::Home;
    case Named::End:
        return KeyKind::End;
    case Named::PageUp:
        return KeyKind::PageUp;
    case Named::PageDown:
        return KeyKind::PageDown;
    case Named::Insert:
        return KeyKind::Insert;
    default:
        return std::nullopt;
    }
}

keymap::keys::Key key_of(kit::core::keyboard::Key const& key)
{
    using K = kit::core::keyboard::Key::Kind;
    if (key.kind == K::Character)
        return keymap::keys::Key::of_text(key.character);
    if (key.kind == K::Named) {
        int const n = static_cast<int>(key.named);
        if (n >= static_cast<int>(Named::F1) && n <= static_cast<int>(Named::F24))
            return keymap::keys::Key::of_function(static_cast<std::uint32_t>(n - static_cast<int>(Named::F1) + 1));
        if (auto kind = named_kind(key.named))
            return keymap::keys::Key::of_named(*kind);
    }
    return keymap::keys::Key::other();
}

}

KeyEvent key_event_of(kit::core::keyboard::KeyPressed const& press)
{
    KeyEvent event;
    event.key = key_of(press.key);
    event.modified = key_of(press.modified_key);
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
    if (clipboard && press.key.kind == kit::core::keyboard::Key::Kind::Named)
        event.clipboard = Chord::of_character(static_cast<char32_t>(kit::core::keyboard::clipboard_letter(*clipboard)), keymap::modifier::CTRL);
    return event;
}

}
