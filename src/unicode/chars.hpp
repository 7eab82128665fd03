#pragma once

#include "base/ascii.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

// Character helpers of the note model over UTF-8 text, built on the unicode module.
namespace unicode::chars {

struct Decoded {
    char32_t ch { 0 };
    std::size_t len { 1 };
};

// The character at `at` and its length in bytes; malformed bytes read as U+FFFD.
Decoded decode(std::string_view text, std::size_t at);
// The character that ends at `at` (which must be above 0).
char32_t before(std::string_view text, std::size_t at);

bool is_white_space(char32_t ch);
bool is_alphabetic(char32_t ch);
bool is_alphanumeric(char32_t ch);

// Lowers A to Z only: names that must match in any ASCII case and nothing else.
using base::ascii_lower;

// Trimming and blankness by the White_Space property.
bool is_blank(std::string_view text);
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
// The pieces between runs of white space, without empty ones.
std::vector<std::string_view> words(std::string_view text);

// The longest run of `c` (a backtick or tilde), so a code span or fence can be made one longer.
std::size_t longest_run(std::string_view text, char c);

}
