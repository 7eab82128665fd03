/*
 * Changes the case of UTF-8 text and of single characters. ASCII is lowered byte by byte, while
 * full mappings go to ICU through `map_case`, which works in UTF-16 and converts back. Only the
 * whole-text `to_lower` composes its result, so what the per-character functions return may hold a
 * letter and its mark apart. No state is kept between calls.
 */
#include "unicode/case.hpp"

#include "base/ascii.hpp"
#include "unicode/normalize.hpp"
#include "unicode/utf8.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace unicode {

namespace {

using CaseFunction = int32_t (*)(UChar*, int32_t, UChar const*, int32_t, char const*, UErrorCode*);

std::string map_case(std::string_view text, CaseFunction function)
{
    std::u16string source = to_utf16(text);
    // Mapping can lengthen a text. One "ß" (1 unit) raised to "SS" fits the 9 units given here;
    // nine of them need 18 units but get 17, so ICU reports an overflow and the length it needs,
    // and the second call gets exactly that.
    std::u16string result(source.size() + 8, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = function(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
        reinterpret_cast<UChar const*>(source.data()), static_cast<int32_t>(source.size()), "", &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<std::size_t>(length), u'\0');
        // ICU functions return at once when they are handed a failure status, so it is cleared
        // before the second call. That call leaves no room for a closing NUL, which ICU reports as
        // a warning, not a failure.
        status = U_ZERO_ERROR;
        length = function(reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()),
            reinterpret_cast<UChar const*>(source.data()), static_cast<int32_t>(source.size()), "", &status);
    }
    if (U_FAILURE(status))
        return from_utf8_lossy(text);
    result.resize(static_cast<std::size_t>(length));
    return from_utf16_lossy(result);
}

bool is_ascii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

}

std::string to_ascii_lower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = base::ascii_lower(c);
    return result;
}

std::string to_lower(std::string_view text)
{
    if (is_ascii(text))
        return to_ascii_lower(text);
    return to_nfc(map_case(text, u_strToLower));
}

std::string to_lower(char32_t c)
{
    if (c < 0x80)
        return std::string(1, base::ascii_lower(static_cast<char>(c)));
    // A character that lowering leaves alone skips the trip through UTF-16.
    if (!u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CHANGES_WHEN_LOWERCASED))
        return to_utf8(c);
    // One character has no context, so final sigma cannot apply.
    return map_case(to_utf8(c), u_strToLower);
}

std::string to_lower_per_char(std::string_view text)
{
    if (is_ascii(text))
        return to_ascii_lower(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t c = decode_utf8(text, offset);
        result += to_lower(c);
    }
    return result;
}

std::string fold_preserving_length(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t start = offset;
        char32_t c = decode_utf8(text, offset);
        std::string_view original = text.substr(start, offset - start);
        if (c < 0x80) {
            result += base::ascii_lower(static_cast<char>(c));
            continue;
        }
        std::string lower = to_lower(c);
        std::size_t end = 0;
        decode_utf8(lower, end);
        bool single = end == lower.size();
        // "É" to "é" is 2 bytes to 2 and is lowered. "İ" would grow from 2 bytes to 3 and the
        // Kelvin sign shrink from 3 to 1, so both stay. The test on U+FFFD keeps ill-formed bytes
        // as they were written.
        result += single && lower.size() == original.size() && c != REPLACEMENT_CHARACTER ? std::string_view(lower) : original;
    }
    return result;
}

char32_t to_lower_first(char32_t c)
{
    std::string lower = to_lower(c);
    if (lower.empty())
        return c;
    // "İ" lowers to "i" and U+0307, of which only the "i" is returned.
    std::size_t offset = 0;
    return decode_utf8(lower, offset);
}

std::string to_upper(char32_t c)
{
    return map_case(to_utf8(c), u_strToUpper);
}

std::string to_upper(std::string_view text)
{
    return map_case(text, u_strToUpper);
}

}
