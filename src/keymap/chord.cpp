/*
 * Turns key text into chords and chords back into text. Parsing splits a sequence at white space,
 * takes modifier words off the front of each piece, and resolves the rest to a single character, a
 * named key or a function key. Formatting walks the other way, using the same table of named keys
 * for both the written and the shown form. Parsed characters are folded to lower case first, so
 * equality, hashing and output work on one form. The functions share constant tables and no
 * mutable state.
 */
#include "keymap/chord.hpp"

#include "unicode/chars.hpp"
#include "unicode/case.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>

namespace keymap {

namespace {

using kit::core::keyboard::Named;

// The named keys a chord may hold besides the function keys: the name keymap.json
// writes, another it reads, and the name shown.
struct NamedKey {
    Named key;
    std::string_view name;
    std::string_view other;
    std::string_view display;
    // Whether the key edits or moves the caret where text is typed.
    bool edits_text;
};

// Parsing compares these names with input already folded to ASCII lower case, so both spellings
// must be lower case here. An empty second spelling means there is none.
constexpr std::array<NamedKey, 15> NAMED_KEYS = { {
    { Named::Enter, "enter", "return", "Enter", true },
    { Named::Tab, "tab", {}, "Tab", true },
    { Named::Space, "space", {}, "Space", true },
    { Named::Backspace, "backspace", {}, "Backspace", true },
    { Named::Delete, "delete", "del", "Delete", true },
    { Named::Escape, "escape", "esc", "Esc", false },
    { Named::ArrowUp, "up", "arrowup", "Up", true },
    { Named::ArrowDown, "down", "arrowdown", "Down", true },
    { Named::ArrowLeft, "left", "arrowleft", "Left", true },
    { Named::ArrowRight, "right", "arrowright", "Right", true },
    { Named::Home, "home", {}, "Home", true },
    { Named::End, "end", {}, "End", true },
    { Named::PageUp, "pageup", "pgup", "Page Up", true },
    { Named::PageDown, "pagedown", "pgdn", "Page Down", true },
    { Named::Insert, "insert", {}, "Insert", false },
} };

NamedKey const* named_key(Named key)
{
    auto const found = std::find_if(NAMED_KEYS.begin(), NAMED_KEYS.end(), [key](NamedKey const& k) { return k.key == key; });
    return found == NAMED_KEYS.end() ? nullptr : &*found;
}

// F1 is 1; none for a key that is no function key.
std::optional<int> function_key_number(Named key)
{
    // Relies on F1 to F24 having consecutive enum values: F5 lies four past F1, so n is 5. Keys
    // before F1 give less than 1 and keys after F24 more than 24, and both are refused.
    int const n = static_cast<int>(key) - static_cast<int>(Named::F1) + 1;
    if (n < 1 || n > MAX_FUNCTION_KEY)
        return std::nullopt;
    return n;
}

// The key's name after the modifiers: its written or its shown name, "f" or "F" and the
// number for a function key.
std::string key_name(Named key, bool shown)
{
    if (auto const number = function_key_number(key))
        return (shown ? "F" : "f") + std::to_string(*number);
    auto const* named = named_key(key);
    return named ? std::string(shown ? named->display : named->name) : std::string();
}

struct ModifierWord {
    std::string_view word;
    std::uint8_t bit;
};

// Several spellings share a bit. "fn" has no bit of its own: it is accepted before a key and
// leaves the chord unchanged.
constexpr std::array<ModifierWord, 13> MODIFIER_WORDS = { {
    { "ctrl", modifier::CTRL },
    { "control", modifier::CTRL },
    { "secondary", modifier::CTRL },
    { "alt", modifier::ALT },
    { "opt", modifier::ALT },
    { "option", modifier::ALT },
    { "shift", modifier::SHIFT },
    { "cmd", modifier::SUPER },
    { "command", modifier::SUPER },
    { "super", modifier::SUPER },
    { "win", modifier::SUPER },
    { "meta", modifier::SUPER },
    { "fn", 0 },
} };

// A result holding 0 (for "fn") is not the same as no result: the first lets the modifier scan go
// on, the second ends it. Callers must test for presence, not for a nonzero bit.
std::optional<std::uint8_t> modifier_bit(std::string_view word)
{
    auto lower = unicode::to_ascii_lower(word);
    for (auto const& m : MODIFIER_WORDS) {
        if (m.word == lower)
            return m.bit;
    }
    return std::nullopt;
}

// "f" and an unsigned byte value 1..24: an optional "+", then digits.
std::optional<std::uint8_t> function_number(std::string_view lower)
{
    // A lone "f" is the letter, and the length check also guarantees that digits[0] below exists.
    if (lower.size() < 2 || lower[0] != 'f')
        return std::nullopt;
    auto digits = lower.substr(1);
    if (digits[0] == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so a long run of digits cannot overflow. "f300" stops here,
        // while "f005" passes as 5 because leading zeros add nothing.
        if (value > 255)
            return std::nullopt;
    }
    if (value < 1 || value > MAX_FUNCTION_KEY)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// The rest must not be empty, which parse_chord ensures: it trims first and never strips a dash
// that ends the text.
std::optional<Chord> parse_key(std::string_view rest, std::uint8_t modifiers)
{
    std::size_t end = 0;
    char32_t first = unicode::decode_utf8(rest, end);
    // Decoding moved `end` past the first character; if that used up the text, the key is that one
    // character. Thus "f" becomes a character and "f1" goes on to the names below.
    if (end == rest.size())
        return Chord::of_character(key_character(first), modifiers);
    auto lower = unicode::to_ascii_lower(rest);
    for (auto const& key : NAMED_KEYS) {
        if (key.name == lower || (!key.other.empty() && key.other == lower))
            return Chord::of_key(key.key, modifiers);
    }
    if (auto number = function_number(lower))
        return Chord::of_function(*number, modifiers);
    return std::nullopt;
}

// The single space between chords is what parse_keys splits on, so a joined sequence of written
// chords can be read back.
template<typename Format>
std::string join(Keystrokes const& keys, Format format)
{
    std::string out;
    for (auto const& chord : keys) {
        if (!out.empty())
            out.push_back(' ');
        out += format(chord);
    }
    return out;
}

}

bool Chord::operator==(Chord const& other) const
{
    if (modifiers != other.modifiers || named != other.named)
        return false;
    // For a named key the character plays no part, and the hash below ignores it too, so equal
    // chords hash alike.
    return named || character == other.character;
}

bool names_key(Named key) { return function_key_number(key) || named_key(key); }

std::size_t ChordHash::operator()(Chord const& chord) const
{
    // Modifiers start at bit 8 and a character at bit 16, so ctrl-a gives 0x610100 before the
    // final hash. A named key uses the low bits, plus one so that enum value 0 still leaves a
    // mark.
    std::size_t h = static_cast<std::size_t>(chord.modifiers) << 8;
    if (chord.named)
        h |= static_cast<std::size_t>(*chord.named) + 1;
    else
        h |= static_cast<std::size_t>(chord.character) << 16;
    return std::hash<std::size_t> {}(h);
}

char32_t key_character(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
    // No character from U+0080 to U+00BF has a different lower-case form, so the mapping is needed
    // only from U+00C0 on.
    if (c < 0xC0)
        return c;
    return unicode::to_lower_first(c);
}

std::optional<Chord> parse_chord(std::string_view input)
{
    auto rest = unicode::chars::trim(input);
    if (rest.empty())
        return std::nullopt;
    std::uint8_t modifiers = 0;
    for (;;) {
        auto dash = rest.find('-');
        // A dash at the start or end belongs to the key, not to a modifier. "ctrl--" strips
        // "ctrl-", finds the remaining dash at 0 and yields Ctrl with "-". "ctrl-" keeps its dash
        // and is refused as an unknown key.
        if (dash == std::string_view::npos || dash == 0 || dash == rest.size() - 1)
            break;
        auto bit = modifier_bit(rest.substr(0, dash));
        // An unknown word stays in the rest, so "foo-a" reaches parse_key whole and fails there,
        // as no key name contains a dash.
        if (!bit)
            break;
        modifiers |= *bit;
        rest.remove_prefix(dash + 1);
    }
    return parse_key(rest, modifiers);
}

std::optional<Keystrokes> parse_keys(std::string_view input)
{
    Keystrokes keys;
    std::size_t at = 0;
    while (at < input.size()) {
        std::size_t start = at;
        if (unicode::is_white_space(unicode::decode_utf8(input, at)))
            continue;
        // `at` runs past the white space that ends a chord, so `end` trails it at the last
        // character that belongs. For "a b" the first chord ends at 1 although `at` is already 2.
        std::size_t end = at;
        while (at < input.size() && !unicode::is_white_space(unicode::decode_utf8(input, at)))
            end = at;
        auto chord = parse_chord(input.substr(start, end - start));
        // One bad chord refuses the whole sequence; a shortened one would bind different keys.
        if (!chord)
            return std::nullopt;
        keys.push_back(*chord);
    }
    // Empty or blank text is refused, which keeps a parsed sequence from ever being empty.
    if (keys.empty())
        return std::nullopt;
    keys.shrink_to_fit();
    return keys;
}

// The fixed modifier order gives equal chords the same text, whatever order or spelling they were
// read from. Super comes before Shift here, but after it in the shown form.
std::string format_chord(Chord const& chord)
{
    std::string out;
    if (chord.modifiers & modifier::CTRL)
        out += "ctrl-";
    if (chord.modifiers & modifier::ALT)
        out += "alt-";
    if (chord.modifiers & modifier::SUPER)
        out += "super-";
    if (chord.modifiers & modifier::SHIFT)
        out += "shift-";
    if (chord.named)
        out += key_name(*chord.named, false);
    else
        unicode::append_utf8(out, chord.character);
    return out;
}

std::string format_keys(Keystrokes const& keys) { return join(keys, format_chord); }

std::string display_chord(Chord const& chord)
{
    std::string out;
    if (chord.modifiers & modifier::CTRL)
        out += "Ctrl+";
    if (chord.modifiers & modifier::ALT)
        out += "Alt+";
    if (chord.modifiers & modifier::SHIFT)
        out += "Shift+";
    if (chord.modifiers & modifier::SUPER)
        out += "Win+";
    if (chord.named)
        return out += key_name(*chord.named, true);
    char32_t const c = chord.character;
    // Apart from a to z, nothing up to U+00B4 has an upper-case form; U+00B5 is the first beyond
    // ASCII that does, hence the bound.
    if (c >= 'a' && c <= 'z')
        out += static_cast<char>(c - 'a' + 'A');
    else if (c <= 0xB4)
        unicode::append_utf8(out, c);
    else
        out += unicode::to_upper(c);
    return out;
}

std::string display_keys(Keystrokes const& keys) { return join(keys, display_chord); }

bool same_keys(std::string_view a, std::string_view b)
{
    auto left = parse_keys(a);
    auto right = parse_keys(b);
    // "CTRL-A" and "control-a" both parse to the same chord and match. If only one side parses,
    // the byte comparison gives false.
    if (left && right)
        return *left == *right;
    return a == b;
}

bool is_text_key(Chord const& chord)
{
    // A key that types text types it only without Ctrl, Alt and the Windows key; the
    // editing keys and the caret's keys edit and move in some field with any of them
    // (Ctrl+Backspace a word, Ctrl+Home to the start, Alt+Left as Left).
    bool const types = chord.named == std::nullopt || *chord.named == kit::core::keyboard::Named::Space;
    if (types)
        return (chord.modifiers & (modifier::CTRL | modifier::ALT | modifier::SUPER)) == 0;
    auto const* named = named_key(*chord.named);
    // Function keys are not in the table, so they give false, as do Escape and Insert through
    // their flag.
    return named && named->edits_text;
}

}
