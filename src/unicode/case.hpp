#pragma once

#include <string>
#include <string_view>

namespace unicode {

// The lower- and upper-casing variants the program needs, each for its own use.
// All use the root locale, so results never depend on the user's language.

// ASCII letters only; every other byte unchanged.
std::string to_ascii_lower(std::string_view);

// The one lower-casing of names: the full mapping of the whole text, final sigma
// included, then composed (NFC). Note names, link targets, tags and search keys all
// go through it, so every lookup agrees, also between a name written with "é" and
// one written with "e" and a combining accent.
std::string to_lower(std::string_view);

// Each character by its full mapping, without context: "İ" gives "i̇" and a final
// "Σ" stays "σ". Offsets of a match in the result map back character by character.
std::string to_lower_per_char(std::string_view);
std::string to_lower(char32_t);

// Characters whose single-character lower case has the same UTF-8 length are
// lowered; every other character stays. The result keeps every byte offset.
std::string fold_preserving_length(std::string_view);

// The first character of a character's full lower-case mapping.
char32_t to_lower_first(char32_t);

// The full upper-case mapping of one character ("ß" gives "SS").
std::string to_upper(char32_t);
std::string to_upper(std::string_view);

}
