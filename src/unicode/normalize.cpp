/*
 * Brings text into composed or decomposed form through ICU, and answers questions about single
 * characters from the same data. Whole texts go through `normalize`, which differs between the two
 * forms only in the ICU instance it is given. The single-character functions read ICU's
 * decomposition instance directly. These instances are shared singletons that ICU owns, so they
 * are never closed here.
 */
#include "unicode/normalize.hpp"

#include "unicode/utf8.hpp"

#include <unicode/unorm2.h>
#include <unicode/utf16.h>

namespace unicode {

namespace {

using Instance = UNormalizer2 const* (*)(UErrorCode*);

bool is_ascii(std::string_view text) { return next_non_ascii(text, 0) == text.size(); }

std::string normalize(std::string_view text, Instance instance)
{
    // ASCII is the same in every form.
    if (is_ascii(text))
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    UNormalizer2 const* normalizer = instance(&status);
    if (U_FAILURE(status))
        return from_utf8_lossy(text);
    std::u16string source = to_utf16(text);
    std::u16string result(source.size() * 2 + 8, u'\0');
    auto run = [&] {
        // The status is reset on each run, since ICU does nothing when handed a failure. The
        // lambda holds `result` by reference, so the second run sees the buffer after it has been
        // enlarged to the length the first one returned.
        status = U_ZERO_ERROR;
        return unorm2_normalize(normalizer, reinterpret_cast<UChar const*>(source.data()), static_cast<int32_t>(source.size()),
            reinterpret_cast<UChar*>(result.data()), static_cast<int32_t>(result.size()), &status);
    };
    int32_t length = run();
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<std::size_t>(length), u'\0');
        length = run();
    }
    if (U_FAILURE(status))
        return from_utf8_lossy(text);
    result.resize(static_cast<std::size_t>(length));
    return from_utf16_lossy(result);
}

}

std::string to_nfc(std::string_view text) { return normalize(text, unorm2_getNFCInstance); }

std::string to_nfd(std::string_view text) { return normalize(text, unorm2_getNFDInstance); }

std::u32string decompose(char32_t c)
{
    // U+00C0 is the first character with a canonical decomposition, so anything below it is its
    // own answer.
    if (c < 0xC0)
        return std::u32string(1, c);
    UErrorCode status = U_ZERO_ERROR;
    UNormalizer2 const* normalizer = unorm2_getNFDInstance(&status);
    UChar buffer[32];
    int32_t const length = U_SUCCESS(status) ? unorm2_getDecomposition(normalizer, static_cast<UChar32>(c), buffer, 32, &status) : -1;
    // ICU returns a negative length for a character that has no decomposition, which ends here
    // just as an error does.
    if (length < 0 || U_FAILURE(status))
        return std::u32string(1, c);
    std::u32string out;
    for (int32_t i = 0; i < length;) {
        UChar32 d;
        // Joins surrogate pairs and moves `i` by one or two units, so the loop has no step of its
        // own. "é" comes out as U+0065 and U+0301.
        U16_NEXT(buffer, i, length, d);
        out += static_cast<char32_t>(d);
    }
    return out;
}

unsigned combining_class(char32_t c)
{
    // No character below U+0300 has a class other than 0.
    if (c < 0x300)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UNormalizer2 const* normalizer = unorm2_getNFDInstance(&status);
    return U_SUCCESS(status) ? unorm2_getCombiningClass(normalizer, static_cast<UChar32>(c)) : 0;
}

bool is_accent(char32_t c)
{
    constexpr unsigned OVERLAY = 1;
    constexpr unsigned VIRAMA = 9;
    unsigned const cc = combining_class(c);
    // The acute U+0301 has class 230 and counts. The slash overlay U+0338 (class 1) and the
    // Devanagari virama U+094D (class 9) do not, nor does any starter.
    return cc != 0 && cc != OVERLAY && cc != VIRAMA;
}

}
