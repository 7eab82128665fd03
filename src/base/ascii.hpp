#pragma once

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

}
