/*
 * Reads characters out of UTF-8 text forwards and backwards, and builds trimming, word splitting
 * and blankness on that. `decode` reads the character that starts at an offset and `ending_at` the
 * one that ends there; the loops move by the length these report, so they stay on character
 * boundaries. The views returned point into the caller's text and are valid only as long as it is.
 */
#include "unicode/chars.hpp"

#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace unicode::chars {

Decoded decode(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    char32_t const ch = unicode::decode_utf8(text, end);
    return { ch, end - at };
}

namespace {

// The character that ends at `at`: a stray continuation byte there is a broken
// character of its own, not the end of the character before it.
Decoded ending_at(std::string_view text, std::size_t at)
{
    // In "a" followed by a stray 0x80, the character found before offset 2 may be the "a". It ends
    // at 1, not 2, so the stray byte is reported alone, with length 1, and the "a" is left for the
    // next step back.
    std::size_t const start = unicode::prev_char(text, at);
    Decoded const d = decode(text, start);
    if (start + d.len == at)
        return d;
    return { 0xFFFD, 1 };
}

}

char32_t before(std::string_view text, std::size_t at)
{
    return ending_at(text, at).ch;
}

bool is_white_space(char32_t ch)
{
    // Most text is ASCII: answer it without asking the property tables.
    if (ch < 0x80)
        return ch == ' ' || (ch >= '\t' && ch <= '\r');
    // The qualified name matters: a plain `is_white_space` would call this function again without
    // end.
    return unicode::is_white_space(ch);
}

bool is_alphabetic(char32_t ch)
{
    return unicode::is_alphabetic(ch);
}

bool is_alphanumeric(char32_t ch)
{
    return unicode::is_alphanumeric(ch);
}

std::string_view trim_start(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        // An ASCII byte is a character of its own: no decoding.
        auto const byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (!is_white_space(byte))
                break;
            ++at;
            continue;
        }
        auto const d = decode(text, at);
        if (!is_white_space(d.ch))
            break;
        at += d.len;
    }
    return text.substr(at);
}

std::string_view trim_end(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0) {
        // A byte below 0x80 is never part of a longer UTF-8 sequence, so the last byte alone can
        // be judged here, without looking for the start of its character.
        auto const byte = static_cast<unsigned char>(text[end - 1]);
        if (byte < 0x80) {
            if (!is_white_space(byte))
                break;
            --end;
            continue;
        }
        Decoded const d = ending_at(text, end);
        if (!is_white_space(d.ch))
            break;
        end -= d.len;
    }
    return text.substr(0, end);
}

std::string_view trim(std::string_view text)
{
    return trim_end(trim_start(text));
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < text.size()) {
        auto c = decode(text, at);
        if (is_white_space(c.ch)) {
            at += c.len;
            continue;
        }
        // The character here is known not to be white space, so the inner loop takes at least one
        // and no empty piece is ever pushed. "  ab c " gives "ab" and "c".
        std::size_t const start = at;
        while (at < text.size()) {
            auto w = decode(text, at);
            if (is_white_space(w.ch))
                break;
            at += w.len;
        }
        out.push_back(text.substr(start, at - start));
    }
    return out;
}

bool is_blank(std::string_view text)
{
    return trim_start(text).empty();
}

std::size_t longest_run(std::string_view text, char c)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (char x : text) {
        // Any other character sets the run back to 0, so "a``b```" gives 3 for a backtick, not 5.
        run = x == c ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}
