#include "unicode/normalize.hpp"

#include "unicode/utf8.hpp"

#include <unicode/unorm2.h>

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

}
