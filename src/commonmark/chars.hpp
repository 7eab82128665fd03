#pragma once

// Characters as CommonMark classifies them, character references, and link labels.

#include "base/ascii.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace commonmark::chars {

inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
inline bool is_line_end(char c) { return c == '\n' || c == '\r'; }
using base::is_ascii_alnum;
using base::is_ascii_digit;
using base::is_ascii_letter;
bool is_ascii_punctuation(char);

// A code point and the bytes it took; invalid or cut-off UTF-8 gives U+FFFD over one byte.
struct Decoded {
    char32_t code_point = 0;
    size_t length = 0;
};
Decoded decode(std::string_view text, size_t at);
// The code point that ends just before `at` (none at 0 gives a space, as a line start does).
char32_t decode_before(std::string_view text, size_t at);

bool is_unicode_whitespace(char32_t);
bool is_unicode_punctuation(char32_t);

// An entity or numeric character reference starting at text[at] ("&"): its text and end.
struct Reference {
    std::string_view named; // a named reference's text (static); empty for a numeric one
    char32_t code_point = 0; // a numeric reference's character
    size_t end = 0;

    void append_to(std::string&) const;
};
std::optional<Reference> reference(std::string_view text, size_t at);

// Resolves backslash escapes and character references (destinations, titles, info strings).
std::string unescape(std::string_view);
bool needs_unescape(std::string_view);

// The form under which link labels are compared: case-folded, inner white space one space.
std::string normalize_label(std::string_view);

} // namespace commonmark::chars
