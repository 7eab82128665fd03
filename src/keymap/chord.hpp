#pragma once

#include "kit/core/event.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keymap {

inline constexpr std::uint8_t MAX_FUNCTION_KEY = 24;

namespace modifier {
inline constexpr std::uint8_t CTRL = 1;
inline constexpr std::uint8_t ALT = 2;
inline constexpr std::uint8_t SHIFT = 4;
// The Windows key; Super on Linux desktops.
inline constexpr std::uint8_t SUPER = 8;
}

// One key press: a character (kept in lower case) or a key the toolkit names (F1 to
// F24 among them), with its modifier bits.
struct Chord {
    // None for a character.
    std::optional<kit::core::keyboard::Named> named {};
    char32_t character { 0 };
    std::uint8_t modifiers { 0 };

    static Chord of_character(char32_t c, std::uint8_t modifiers = 0) { return { std::nullopt, c, modifiers }; }
    // Only the keys `names_key` accepts.
    static Chord of_key(kit::core::keyboard::Named key, std::uint8_t modifiers = 0) { return { key, 0, modifiers }; }
    static Chord of_function(std::uint8_t number, std::uint8_t modifiers = 0) { return of_key(kit::core::keyboard::function_key(number), modifiers); }

    bool operator==(Chord const& other) const;
};

// Whether a chord names the key: Enter, Tab, Space, Backspace, Delete, Escape, the arrows,
// Home, End, Page Up, Page Down, Insert and F1 to F24; not modifier keys or the others.
bool names_key(kit::core::keyboard::Named key);

struct ChordHash {
    std::size_t operator()(Chord const&) const;
};

// A non-empty sequence of chords, "ctrl-k ctrl-s".
using Keystrokes = std::vector<Chord>;

// The lower-case form a character key keeps: ASCII letters folded, characters
// below U+00C0 kept, the rest by the first character of their lower-case mapping.
char32_t key_character(char32_t c);

std::optional<Chord> parse_chord(std::string_view text);
std::optional<Keystrokes> parse_keys(std::string_view text);
// The canonical text written to keymap.json: "ctrl-alt-super-shift-x".
std::string format_chord(Chord const&);
std::string format_keys(Keystrokes const&);
// The text shown beside commands: "Ctrl+Alt+Shift+Win+X".
std::string display_chord(Chord const&);
std::string display_keys(Keystrokes const&);
// Whether the chord types, edits or moves the caret where text is typed: a character
// or Space with no modifier but Shift; Enter, Tab, Backspace, Delete, an arrow, Home,
// End, Page Up or Page Down with any modifiers.
bool is_text_key(Chord const&);
// Whether two key texts name the same keys; texts that do not parse compare as bytes.
bool same_keys(std::string_view a, std::string_view b);

}
