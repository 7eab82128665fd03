#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace unicode {

// UTF-8 helpers. Every text in the program is UTF-8 and every position a byte offset.

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

bool is_valid_utf8(std::string_view);

// The offset of the first byte from `from` on that is not ASCII, or the text's size.
// Notes are mostly ASCII: the bytes are looked at eight at a time.
std::size_t next_non_ascii(std::string_view text, std::size_t from);

// Invalid sequences become U+FFFD, one per maximal ill-formed subpart (as in the
// Unicode recommendation and WHATWG), so that the result does not depend on the decoder.
std::string from_utf8_lossy(std::string_view);

// Decodes the character that starts at `offset` and moves `offset` past it. An
// ill-formed sequence gives U+FFFD and is consumed as its maximal subpart.
char32_t decode_utf8(std::string_view, std::size_t& offset);

void append_utf8(std::string&, char32_t);
std::string to_utf8(char32_t);

// True at 0, at the end, and before every byte that is not a continuation byte.
bool is_char_boundary(std::string_view, std::size_t offset);
// The nearest character boundary at or before `offset` (clamped to the length).
std::size_t floor_char_boundary(std::string_view, std::size_t offset);
std::size_t next_char(std::string_view, std::size_t offset);
std::size_t prev_char(std::string_view, std::size_t offset);
std::size_t char_count(std::string_view);

// UTF-16 code units (surrogate pairs above U+FFFF) of a UTF-8 text, decoded lossily.
std::u16string to_utf16(std::string_view);
std::string from_utf16_lossy(std::u16string_view);

}
