/*
 * Classifies single characters, by fixed ranges or by ICU's property data, and filters texts with
 * those tests. The filters share one shape: decode a character, then copy its original bytes or
 * leave them out. Copying the source bytes rather than encoding the character again means that
 * ill-formed bytes pass through unchanged. Filtered text may be shorter, so offsets in it do not
 * fit the source.
 */
#include "unicode/properties.hpp"

#include "unicode/utf8.hpp"

#include <unicode/uchar.h>

#include <algorithm>


namespace unicode {

bool is_control(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool is_bidi_control(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool is_passed_over_by_finds(char32_t c)
{
    // No default-ignorable character lies below U+00A0, so there only controls count. The soft
    // hyphen, U+00AD, is left to the property test.
    if (c < 0xA0)
        return is_stray_control(c);
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

std::string without_passed_over(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t const start = i;
        char32_t const c = decode_utf8(text, i);
        if (!is_passed_over_by_finds(c))
            kept.append(text.substr(start, i - start));
    }
    return kept;
}

bool is_mark(char32_t c)
{
    // The general category M starts at U+0300, so the comparison spares Latin text the lookup.
    return c >= 0x300 && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0;
}

std::string with_dotted_circles(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool letter_before = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t const start = i;
        char32_t const c = decode_utf8(text, i);
        if (is_mark(c) && !letter_before)
            out += "\u25CC";
        out.append(text.substr(start, i - start));
        // A mark counts as a base for the next one, so a stack of marks gets one circle: U+0301
        // U+0302 at the start becomes U+25CC U+0301 U+0302. Digits and punctuation also serve as a
        // base.
        letter_before = is_mark(c) || !(is_control(c) || is_white_space(c));
    }
    return out;
}

bool is_stray_control(char32_t c) { return is_control(c) && c != '\t' && c != '\n' && c != '\r'; }

std::string without_controls(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t const start = i;
        char32_t const c = decode_utf8(text, i);
        if (!is_stray_control(c))
            kept.append(text.substr(start, i - start));
    }
    return kept;
}

std::string as_pasted(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t const start = i;
        char32_t const c = decode_utf8(text, i);
        if (c == '\r' || c == 0x2028 || c == 0x2029) {
            kept += '\n';
            // `i` already stands past the "\r", so this takes the "\n" of the same break with it:
            // "a\r\nb" gets one line feed, while "\r\r\n" gets two.
            if (c == '\r' && i < text.size() && text[i] == '\n')
                ++i;
        } else if (!is_control(c) || c == '\t' || c == '\n') {
            kept.append(text.substr(start, i - start));
        }
    }
    return kept;
}

std::string as_pasted_line(std::string_view text)
{
    // Breaks must be unified first, so that "\r\n" ends as one space and not two. Runs are not
    // collapsed: "a\n\tb" becomes "a", two spaces and "b".
    std::string line = as_pasted(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\t', ' ');
    return line;
}

bool starts_right_to_left(std::string_view text)
{
    // Letters inside an isolate do not decide, as the layout's bidi pass skips them.
    int isolates = 0;
    // Digits, spaces and punctuation fall to the default case and decide nothing, so "12 " before
    // a Hebrew letter still reads right to left. A line without a strong letter gives false.
    for (std::size_t i = 0; i < text.size() && text[i] != '\n';) {
        switch (u_charDirection(static_cast<UChar32>(decode_utf8(text, i)))) {
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
            ++isolates;
            break;
        case U_POP_DIRECTIONAL_ISOLATE:
            // A closing mark without an opening one must not take the depth below 0, or the next
            // isolate would open at 0 and its letters would decide.
            isolates = std::max(0, isolates - 1);
            break;
        case U_LEFT_TO_RIGHT:
            if (isolates == 0)
                return false;
            break;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            if (isolates == 0)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool is_white_space(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_alphabetic(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_numeric(char32_t c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    auto mask = U_MASK(u_charType(static_cast<UChar32>(c)));
    // `U_MASK` turns the category into one bit, so a single test covers all three: "7" in any
    // script's digits, the Roman numeral "Ⅷ" and the fraction "½".
    return (mask & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_alphanumeric(char32_t c)
{
    return is_alphabetic(c) || is_numeric(c);
}

bool is_word_char(char32_t c)
{
    return c == '_' || is_alphanumeric(c);
}

}
