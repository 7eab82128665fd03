#include "keymap/chord.hpp"

#include "unicode/chars.hpp"
#include "unicode/case.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <array>

namespace keymap {

namespace {

struct NamedKey {
    KeyKind kind;
    std::string_view name;
    std::string_view other;
    std::string_view display;
};

constexpr std::array<NamedKey, 15> NAMED_KEYS = { {
    { KeyKind::Enter, "enter", "return", "Enter" },
    { KeyKind::Tab, "tab", {}, "Tab" },
    { KeyKind::Space, "space", {}, "Space" },
    { KeyKind::Backspace, "backspace", {}, "Backspace" },
    { KeyKind::Delete, "delete", "del", "Delete" },
    { KeyKind::Escape, "escape", "esc", "Esc" },
    { KeyKind::Up, "up", "arrowup", "Up" },
    { KeyKind::Down, "down", "arrowdown", "Down" },
    { KeyKind::Left, "left", "arrowleft", "Left" },
    { KeyKind::Right, "right", "arrowright", "Right" },
    { KeyKind::Home, "home", {}, "Home" },
    { KeyKind::End, "end", {}, "End" },
    { KeyKind::PageUp, "pageup", "pgup", "Page Up" },
    { KeyKind::PageDown, "pagedown", "pgdn", "Page Down" },
    { KeyKind::Insert, "insert", {}, "Insert" },
} };

NamedKey const& named(KeyKind kind) { return NAMED_KEYS[static_cast<std::size_t>(kind) - 1]; }

struct ModifierWord {
    std::string_view word;
    std::uint8_t bit;
};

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
        if (value > 255)
            return std::nullopt;
    }
    if (value < 1 || value > MAX_FUNCTION_KEY)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<Chord> parse_key(std::string_view rest, std::uint8_t modifiers)
{
    std::size_t end = 0;
    char32_t first = unicode::decode_utf8(rest, end);
    if (end == rest.size())
        return Chord::of_character(key_character(first), modifiers);
    auto lower = unicode::to_ascii_lower(rest);
    for (auto const& key : NAMED_KEYS) {
        if (key.name == lower || (!key.other.empty() && key.other == lower))
            return Chord::of_key(key.kind, modifiers);
    }
    if (auto number = function_number(lower))
        return Chord::of_function(*number, modifiers);
    return std::nullopt;
}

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
    if (modifiers != other.modifiers || kind != other.kind)
        return false;
    if (kind == KeyKind::Character)
        return character == other.character;
    if (kind == KeyKind::Function)
        return function == other.function;
    return true;
}

std::size_t ChordHash::operator()(Chord const& chord) const
{
    std::size_t h = static_cast<std::size_t>(chord.kind) | (static_cast<std::size_t>(chord.modifiers) << 8);
    if (chord.kind == KeyKind::Character)
        h |= static_cast<std::size_t>(chord.character) << 16;
    else if (chord.kind == KeyKind::Function)
        h |= static_cast<std::size_t>(chord.function) << 16;
    return std::hash<std::size_t> {}(h);
}

char32_t key_character(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 'a';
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
        if (dash == std::string_view::npos || dash == 0 || dash == rest.size() - 1)
            break;
        auto bit = modifier_bit(rest.substr(0, dash));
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
        std::size_t end = at;
        while (at < input.size() && !unicode::is_white_space(unicode::decode_utf8(input, at)))
            end = at;
        auto chord = parse_chord(input.substr(start, end - start));
        if (!chord)
            return std::nullopt;
        keys.push_back(*chord);
    }
    if (keys.empty())
        return std::nullopt;
    keys.shrink_to_fit();
    return keys;
}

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
    switch (chord.kind) {
    case KeyKind::Character:
        unicode::append_utf8(out, chord.character);
        break;
    case KeyKind::Function:
        out += 'f';
        out += std::to_string(chord.function);
        break;
    default:
        out += named(chord.kind).name;
        break;
    }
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
    switch (chord.kind) {
    case KeyKind::Character: {
        char32_t c = chord.character;
        if (c >= 'a' && c <= 'z')
            out += static_cast<char>(c - 'a' + 'A');
        else if (c <= 0xB4)
            unicode::append_utf8(out, c);
        else
            out += unicode::to_upper(c);
        break;
    }
    case KeyKind::Function:
        out += 'F';
        out += std::to_string(chord.function);
        break;
    default:
        out += named(chord.kind).display;
        break;
    }
    return out;
}

std::string display_keys(Keystrokes const& keys) { return join(keys, display_chord); }

bool same_keys(std::string_view a, std::string_view b)
{
    auto left = parse_keys(a);
    auto right = parse_keys(b);
    if (left && right)
        return *left == *right;
    return a == b;
}

bool is_text_key(Chord const& chord)
{
    if ((chord.modifiers & (modifier::CTRL | modifier::ALT | modifier::SUPER)) != 0)
        return false;
    switch (chord.kind) {
    case KeyKind::Character:
    case KeyKind::Enter:
    case KeyKind::Tab:
    case KeyKind::Space:
    case KeyKind::Backspace:
    case KeyKind::Delete:
    case KeyKind::Up:
    case KeyKind::Down:
    case KeyKind::Left:
    case KeyKind::Right:
    case KeyKind::Home:
    case KeyKind::End:
    case KeyKind::PageUp:
    case KeyKind::PageDown:
        return true;
    case KeyKind::Escape:
    case KeyKind::Insert:
    case KeyKind::Function:
        return false;
    }
    return false;
}

}
