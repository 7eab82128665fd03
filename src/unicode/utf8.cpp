/*
 * Decodes, checks and converts UTF-8 around one strict parser, sequence_length, which decode_utf8
 * and is_valid_utf8 share so that they agree on what is well formed. Counting, forward steps and
 * the conversions from UTF-8 loop over decode_utf8, which consumes at least one byte per call, so
 * they end on any input. Encoding goes through append_utf8, while boundary checks and backward
 * steps look only at the top two bits of a byte.
 */
#include "unicode/utf8.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace unicode {

namespace {

// Length of the well-formed sequence at `offset`, or 0 when it is ill-formed, and
// in `subpart` how many bytes the maximal ill-formed subpart covers (at least 1).
std::size_t sequence_length(std::string_view text, std::size_t offset, std::size_t& subpart, char32_t& value)
{
    // The lead byte is read without a check, so callers must pass an offset below the text's size.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(offset);
    // Starting at 1 lets decode_utf8 get past a bad lead byte; it grows only as continuation bytes
    // are accepted.
    subpart = 1;
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    std::size_t length = 0;
    // These bounds apply to the second byte. E0 and F0 raise the lower one to refuse overlong
    // forms, ED lowers the upper one to keep out surrogates, and F4 lowers it to stop at U+10FFFF.
    // So E0 80 80 fails at its second byte with subpart still 1.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // A text cut short keeps the subpart reached so far: E2 82 at the end returns 0 with
        // subpart 2, and becomes one U+FFFD rather than two.
        if (offset + i >= text.size())
            return 0;
        unsigned char continuation = byte(offset + i);
        if (continuation < low || continuation > high)
            return 0;
        // Only the second byte has a narrowed range; without this reset, valid later bytes would
        // be refused.
        low = 0x80;
        high = 0xBF;
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        value = (value << 6) | (continuation & 0x3F);
        subpart = i + 1;
    }
    return length;
}

}

char32_t decode_utf8(std::string_view text, std::size_t& offset)
{
    std::size_t subpart = 1;
    char32_t value = 0;
    std::size_t length = sequence_length(text, offset, subpart, value);
    if (length == 0) {
        offset += subpart;
        return REPLACEMENT_CHARACTER;
    }
    offset += length;
    return value;
}

std::size_t next_non_ascii(std::string_view text, std::size_t from)
{
    constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ull;
    for (; from + 8 <= text.size(); from += 8) {
        std::uint64_t word;
        // Copying the bytes avoids an unaligned read through a cast pointer.
        std::memcpy(&word, text.data() + from, sizeof word);
        // The lowest set high bit marks the first non-ASCII byte, counting on a little-endian
        // load: for the third byte that is bit 23, and 23 / 8 gives 2.
        if (std::uint64_t high = word & HIGH_BITS)
            return from + static_cast<std::size_t>(std::countr_zero(high)) / 8;
    }
    while (from < text.size() && static_cast<unsigned char>(text[from]) < 0x80)
        ++from;
    return from;
}

bool is_valid_utf8(std::string_view text)
{
    // ASCII stretches are skipped a word at a time, and the two-byte characters, the
    // most common others, are checked in place.
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t offset = next_non_ascii(text, 0); offset < text.size(); offset = next_non_ascii(text, offset)) {
        unsigned char lead = byte(offset);
        // These leads take any continuation byte, so this test accepts just what sequence_length
        // would; a failed one falls through to it.
        if (lead >= 0xC2 && lead <= 0xDF && offset + 1 < text.size() && (byte(offset + 1) & 0xC0) == 0x80) {
            offset += 2;
            continue;
        }
        std::size_t subpart = 1;
        char32_t value = 0;
        std::size_t length = sequence_length(text, offset, subpart, value);
        if (length == 0)
            return false;
        offset += length;
    }
    return true;
}

std::string from_utf8_lossy(std::string_view text)
{
    if (is_valid_utf8(text))
        return std::string(text);
    std::string result;
    result.reserve(text.size() + 8);
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t start = offset;
        char32_t c = decode_utf8(text, offset);
        if (c == REPLACEMENT_CHARACTER && text.substr(start, offset - start) != "\xEF\xBF\xBD")
            append_utf8(result, REPLACEMENT_CHARACTER);
        else
            result.append(text.substr(start, offset - start));
    }
    return result;
}

void append_utf8(std::string& out, char32_t c)
{
    // Surrogates and values above U+10FFFF have no UTF-8 form, so replacing them here keeps what
    // is appended well formed.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = REPLACEMENT_CHARACTER;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For U+00E9, the top bits give C3 and the low six give A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string to_utf8(char32_t c)
{
    std::string out;
    append_utf8(out, c);
    return out;
}

bool is_char_boundary(std::string_view text, std::size_t offset)
{
    if (offset == 0 || offset == text.size())
        return true;
    if (offset > text.size())
        return false;
    return (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

std::size_t floor_char_boundary(std::string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return text.size();
    while (offset > 0 && !is_char_boundary(text, offset))
        --offset;
    return offset;
}

std::size_t next_char(std::string_view text, std::size_t offset)
{
    if (offset >= text.size())
        return text.size();
    decode_utf8(text, offset);
    return offset;
}

std::size_t prev_char(std::string_view text, std::size_t offset)
{
    if (offset == 0)
        return 0;
    // Stepping back one byte first leaves the current boundary: from 3 in E2 82 AC, offset 2 is
    // walked back to 0. An offset beyond the length gives the length.
    return floor_char_boundary(text, offset - 1);
}

std::size_t char_count(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count)
        decode_utf8(text, offset);
    return count;
}

std::u16string to_utf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, since no character takes more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t c = decode_utf8(text, offset);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 here, whose upper ten bits give D83D and lower ten DE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string from_utf16_lossy(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate counts only with a low one right after it; a lone half of either kind
        // becomes U+FFFD. The extra increment keeps the low half from being read again.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = REPLACEMENT_CHARACTER;
        }
        append_utf8(out, c);
    }
    return out;
}

}
