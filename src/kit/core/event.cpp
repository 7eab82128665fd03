/*
 * Turns raw input values into what widgets act on: function keys, clipboard chords, US characters,
 * click counts and the class of an event. The functions keep no state, so a caller passes the last
 * `Click` back in to have a run counted. Several of them compute with enum or variant positions
 * and depend on the declared order.
 */
#include "kit/core/event.hpp"

#include <string_view>

namespace kit::core {

namespace keyboard {

Named function_key(int number)
{
    if (number < 1 || number > 24)
        return Named::Other;
    // F1 to F24 are consecutive, so 3 gives F1 + 2.
    return static_cast<Named>(static_cast<int>(Named::F1) + number - 1);
}

std::optional<ClipboardKey> clipboard_key(Key const& key, Modifiers mods)
{
    if (mods.command() && !mods.alt() && key.kind == Key::Kind::Character) {
        auto const& c = key.character;
        // Both cases are accepted, as Shift or Caps Lock may change the letter.
        if (c == "x" || c == "X")
            return ClipboardKey::Cut;
        if (c == "c" || c == "C")
            return ClipboardKey::Copy;
        if (c == "v" || c == "V")
            return ClipboardKey::Paste;
        // Named keys such as Insert are not characters, so Ctrl+Insert passes this branch and is
        // matched below.
        return std::nullopt;
    }
    if (mods.alt() || mods.logo())
        return std::nullopt;
    if (key.is(Named::Delete) && mods.shift() && !mods.control())
        return ClipboardKey::Cut;
    if (key.is(Named::Insert) && mods.control() && !mods.shift())
        return ClipboardKey::Copy;
    if (key.is(Named::Insert) && mods.shift() && !mods.control())
        return ClipboardKey::Paste;
    return std::nullopt;
}

bool is_select_all(Key const& key, Modifiers mods)
{
    return mods.command() && !mods.alt() && key.kind == Key::Kind::Character && (key.character == "a" || key.character == "A");
}

std::optional<char> us_character(Code code)
{
    // The punctuation keys in the order Code lists them, after Digit9.
    constexpr std::string_view PUNCTUATION = "`\\[],=-.';/";
    auto const n = static_cast<int>(code);
    if (n >= static_cast<int>(Code::KeyA) && n <= static_cast<int>(Code::KeyZ))
        return static_cast<char>('a' + n - static_cast<int>(Code::KeyA));
    if (n >= static_cast<int>(Code::Digit0) && n <= static_cast<int>(Code::Digit9))
        return static_cast<char>('0' + n - static_cast<int>(Code::Digit0));
    auto const p = static_cast<std::size_t>(n - static_cast<int>(Code::Backquote));
    // Minus is 6 places after Backquote and gives `PUNCTUATION[6]`, "-". Unknown comes before
    // every range and gives none.
    if (n >= static_cast<int>(Code::Backquote) && p < PUNCTUATION.size())
        return PUNCTUATION[p];
    return std::nullopt;
}

char clipboard_letter(ClipboardKey key)
{
    switch (key) {
    case ClipboardKey::Cut:
        return 'x';
    case ClipboardKey::Copy:
        return 'c';
    case ClipboardKey::Paste:
        return 'v';
    }
    return 'v';
}

}

namespace mouse {

Click Click::next(Point position, Button button, Instant time, std::optional<Click> const& previous)
{
    Kind kind = Kind::Single;
    // The order of times is tested first, so a press stamped earlier than the previous one starts
    // again at Single.
    if (previous && previous->button == button && time >= previous->time && time - previous->time <= INTERVAL
        && position.distance(previous->position) < DISTANCE) {
        switch (previous->kind) {
        case Kind::Single:
            kind = Kind::Double;
            break;
        case Kind::Double:
            kind = Kind::Triple;
            break;
        case Kind::Triple:
            // A fourth quick press counts as Double, so a long run alternates between Double and
            // Triple.
            kind = Kind::Double;
            break;
        }
    }
    return { position, button, time, kind };
}

}

bool is_window_event(Event const& e)
{
    // Holds only while the window events stay together at the end of the `Event` variant.
    return e.index() >= Event(window_event::Opened {}).index();
}

}
