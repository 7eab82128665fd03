/*
 * Classifies characters for Markdown, decodes UTF-8, resolves character references and builds
 * comparison keys for link labels. Decoding never fails outright: bytes that don't form a valid
 * character come back as U+FFFD one byte long, so a caller can always step on. unescape() walks
 * the text once and hands each "&" to reference(), which either returns the replacement with the
 * offset after its ";" or nothing, and then the "&" stays literal. The functions share no mutable
 * state, only the constant entity table. ICU supplies the general categories and the case folding
 * beyond ASCII.
 */
#include "commonmark/chars.hpp"

#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

namespace commonmark::chars {

namespace {

struct Entity {
    char const* name;
    char const* text;
};

// reference() finds names by binary search, so the entries must be sorted by name in byte order,
// capitals before small letters. No text may be empty, as append_to() takes an empty one to mean a
// numeric reference.
constexpr Entity ENTITIES[] = {
#include "commonmark/entities.inc"
};

// The longest entity name is 31 characters ("CounterClockwiseContourIntegral").
constexpr size_t MAX_ENTITY_NAME = 32;
// A numeric reference has at most 7 decimal or 6 hexadecimal digits.
constexpr size_t MAX_DECIMAL_DIGITS = 7;
constexpr size_t MAX_HEX_DIGITS = 6;

char32_t sanitized(char32_t cp)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}

} // namespace

bool is_ascii_punctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

Decoded decode(std::string_view text, size_t at)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (at >= text.size())
        return {0, 0};
    unsigned char b0 = byte(at);
    if (b0 < 0x80)
        return {b0, 1};
    // Continuation bytes (0x80 to 0xBF) can't lead, and 0xC0 and 0xC1 could only begin overlong
    // two-byte forms, so all of these get length 0.
    size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 ? 2 : 0;
    if (length == 0 || b0 > 0xF4 || at + length > text.size())
        return {0xFFFD, 1};
    // The shift leaves just the lead byte's payload bits. For E2 82 AC the mask is 0x0F, and cp
    // goes 0x2, 0x82, 0x20AC.
    char32_t cp = b0 & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        unsigned char b = byte(at + i);
        if ((b & 0xC0) != 0x80)
            return {0xFFFD, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {0xFFFD, 1};
    return {cp, length};
}

char32_t decode_before(std::string_view text, size_t at)
{
    if (at == 0)
        return ' ';
    size_t start = at - 1;
    // Step back over at most three continuation bytes.
    while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    Decoded d = decode(text, start);
    // The character found must end exactly at `at`. With "a" followed by a stray 0x80 and `at` 2,
    // the step back reaches "a", which ends at 1, so the result is U+FFFD.
    if (start + d.length != at)
        return 0xFFFD;
    return d.code_point;
}

bool is_unicode_whitespace(char32_t cp)
{
    if (cp == ' ' || cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r')
        return true;
    return cp >= 0x80 && u_charType(static_cast<UChar32>(cp)) == U_SPACE_SEPARATOR;
}

bool is_unicode_punctuation(char32_t cp)
{
    if (cp < 0x80)
        return is_ascii_punctuation(static_cast<char>(cp));
    // U+FFFD has a symbol category in Unicode, so without this test undecodable bytes would count
    // as punctuation.
    if (cp == 0xFFFD)
        return false;
    auto mask = U_GET_GC_MASK(static_cast<UChar32>(cp));
    return (mask & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
}

// The caller must make sure that text[at] is "&"; it isn't checked here.
std::optional<Reference> reference(std::string_view text, size_t at)
{
    size_t i = at + 1;
    if (i >= text.size())
        return std::nullopt;
    if (text[i] == '#') {
        ++i;
        bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex)
            ++i;
        size_t digits_start = i;
        char32_t cp = 0;
        size_t max_digits = hex ? MAX_HEX_DIGITS : MAX_DECIMAL_DIGITS;
        // The digit limit also keeps cp far from overflow. In "&#12345678;" the loop stops at the
        // 8, which isn't ";", so the whole is no reference.
        while (i < text.size() && i - digits_start < max_digits) {
            char c = text[i];
            int value = is_ascii_digit(c) ? c - '0'
                : hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                : -1;
            if (value < 0)
                break;
            cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(value);
            ++i;
        }
        if (i == digits_start || i >= text.size() || text[i] != ';')
            return std::nullopt;
        Reference ref;
        ref.code_point = sanitized(cp);
        ref.end = i + 1;
        return ref;
    }
    size_t name_start = i;
    while (i < text.size() && is_ascii_alnum(text[i]) && i - name_start < MAX_ENTITY_NAME)
        ++i;
    if (i == name_start || i >= text.size() || text[i] != ';')
        return std::nullopt;
    std::string_view name = text.substr(name_start, i - name_start);
    auto found = std::lower_bound(std::begin(ENTITIES), std::end(ENTITIES), name,
        [](Entity const& e, std::string_view n) { return std::string_view(e.name) < n; });
    if (found == std::end(ENTITIES) || std::string_view(found->name) != name)
        return std::nullopt;
    Reference ref;
    ref.named = found->text;
    ref.end = i + 1;
    return ref;
}

void Reference::append_to(std::string& out) const
{
    if (named.empty())
        unicode::append_utf8(out, code_point);
    else
        out += named;
}

bool needs_unescape(std::string_view text)
{
    return text.find_first_of("\\&") != std::string_view::npos;
}

// Output is not scanned again: "\&amp;" gives "&amp;", and "&amp;lt;" gives "&lt;". A backslash
// before anything but ASCII punctuation stays.
std::string unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && is_ascii_punctuation(text[i + 1])) {
            out += text[i + 1];
            i += 2;
        } else if (c == '&') {
            if (auto ref = reference(text, i)) {
                ref->append_to(out);
                i = ref->end;
            } else {
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string normalize_label(std::string_view label)
{
    // Collapse white space first; trimmed at both ends.
    std::string collapsed;
    collapsed.reserve(label.size());
    bool ascii = true;
    bool pending_space = false;
    for (char c : label) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            // A space is only owed here and is written before the next visible character, so
            // leading and trailing white space vanish: "  Foo \n BAR " becomes "Foo BAR".
            pending_space = !collapsed.empty();
            continue;
        }
        if (pending_space)
            collapsed += ' ';
        pending_space = false;
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
        collapsed += c;
    }
    if (ascii) {
        for (char& c : collapsed)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        return collapsed;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCaseMap* map = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return collapsed;
    std::string folded(collapsed.size() * 3 + 4, '\0');
    status = U_ZERO_ERROR;
    int32_t length = ucasemap_utf8FoldCase(map, folded.data(), static_cast<int32_t>(folded.size()),
        collapsed.data(), static_cast<int32_t>(collapsed.size()), &status);
    // Folding can lengthen text. On overflow ICU reports the length needed, and the status must be
    // reset, because ICU calls do nothing when handed a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        folded.assign(static_cast<size_t>(length), '\0');
        status = U_ZERO_ERROR;
        length = ucasemap_utf8FoldCase(map, folded.data(), static_cast<int32_t>(folded.size()),
            collapsed.data(), static_cast<int32_t>(collapsed.size()), &status);
    }
    // Closed before the status is tested, so that the failure return doesn't leak the map.
    ucasemap_close(map);
    if (U_FAILURE(status))
        return collapsed;
    folded.resize(static_cast<size_t>(length));
    return folded;
}

} // namespace commonmark::chars
