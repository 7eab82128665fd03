#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// ASCII classes and case for grammars that know ASCII only (schemes, drive letters, list
// numbers, keywords, names matched in any ASCII case): every other byte, a UTF-8 one
// included, is neither letter nor digit and keeps its case.
namespace base {

constexpr bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool is_ascii_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_alnum(char c)
{
    return is_ascii_letter(c) || is_ascii_digit(c);
}

constexpr char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal when only the case of ASCII letters differs: "\xC3\x89" and "\xC3\xA9" ("É", "é") differ.
constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    }
    return true;
}

// Whether text begins with prefix, ASCII case ignored.
constexpr bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// A word of a table of words matched in any ASCII case, and what it stands for.
template <class Value>
struct Word {
    std::string_view word;
    Value value;
};

// What the first word equal to text in any ASCII case stands for.
template <class Value, std::size_t N>
constexpr std::optional<Value> word_value(Word<Value> const (&words)[N], std::string_view text)
{
    for (auto const& w : words)
        if (equal_ignoring_ascii_case(w.word, text))
            return w.value;
    return std::nullopt;
}

}
