#pragma once

#include <string>
#include <string_view>

namespace unicode {

// Canonical composition and decomposition (NFC, NFD). Search compares texts in one
// form, so "é" written as one character and as "e" with a combining accent match;
// the files keep the form they were written in. Ill-formed bytes become U+FFFD.
std::string to_nfc(std::string_view);
std::string to_nfd(std::string_view);

// One character's full canonical decomposition, the character itself when it has none;
// with `combining_class`, what decomposing a text character by character needs.
std::u32string decompose(char32_t);
// The canonical combining class: 0 for a starter, else the place of a mark among the
// marks of one letter, by which NFD orders them.
unsigned combining_class(char32_t);
// A mark a letter carries and still reads as that letter: an accent, a vowel point,
// a tone mark. Every combining mark of a class of its own but an overlay's ("≠" is no
// "=") and a virama's (which joins two letters into one).
bool is_accent(char32_t);

}
