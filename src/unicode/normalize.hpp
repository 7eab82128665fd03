#pragma once

#include <string>
#include <string_view>

namespace unicode {

// Canonical composition and decomposition (NFC, NFD). Search compares texts in one
// form, so "é" written as one character and as "e" with a combining accent match;
// the files keep the form they were written in. Ill-formed bytes become U+FFFD.
std::string to_nfc(std::string_view);
std::string to_nfd(std::string_view);

}
