/*
 * Turns percent escapes into bytes and back, and carries file paths through text and URLs on top
 * of that. `path_texts` and `path_of_texts` are a pair: where a name is not valid UTF-8, the first
 * escapes its bytes with `percent_encode_ill_formed` and the second restores them with
 * `percent_decode_bytes`. `percent_decode` adds a check for UTF-8 to the same decoder.
 */
#include "unicode/percent.hpp"

#include "unicode/utf8.hpp"

#include <algorithm>

namespace unicode {

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<char> escaped_byte(char first, char second, PercentSign sign)
{
    // The second character must be a digit whichever sign rule holds, so it is tested first. "4A"
    // gives 4 * 16 + 10 = 74, the letter "J"; with the sign accepted, "+5" gives 5.
    int const low = hex_digit(second);
    if (low < 0)
        return std::nullopt;
    if (first == '+' && sign == PercentSign::Accepted)
        return static_cast<char>(low);
    int const high = hex_digit(first);
    if (high < 0)
        return std::nullopt;
    return static_cast<char>(high * 16 + low);
}

}

std::optional<std::string> percent_decode_bytes(std::string_view text, PercentSign sign)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%" among the last two characters is copied
        // as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            if (auto byte = escaped_byte(text[i + 1], text[i + 2], sign)) {
                out.push_back(*byte);
                // With the loop's own step this passes the whole escape, and decoded bytes are not
                // read again: "%2541" becomes "%41", not "A".
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    // Looking at the finished bytes catches a NUL written as "%00" as well as one that stood in
    // the text.
    if (out.find('\0') != std::string::npos)
        return std::nullopt;
    return out;
}

std::string percent_encode_ill_formed(std::string_view bytes)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    auto escape = [&](unsigned char c) {
        out.push_back('%');
        out.push_back(HEX[c >> 4]);
        out.push_back(HEX[c & 15]);
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t next = at;
        decode_utf8(bytes, next);
        auto const piece = bytes.substr(at, next - at);
        // The piece is tested, not the decoded character, because a U+FFFD really written in the
        // name is valid and must stay. "%" itself becomes "%25", or decoding would take a "%41" in
        // a name for an escape.
        if (piece == "%" || !is_valid_utf8(piece))
            for (unsigned char c : piece)
                escape(c);
        else
            out.append(piece);
        at = next;
    }
    return out;
}

PathTexts path_texts(std::filesystem::path const& path)
{
#ifdef _WIN32
    // Names there are UTF-16: one with an unpaired surrogate is kept as it shows.
    auto const& wide = path.native();
    return { from_utf16_lossy(std::u16string_view(reinterpret_cast<char16_t const*>(wide.data()), wide.size())), std::nullopt };
#else
    std::string const& bytes = path.native();
    if (is_valid_utf8(bytes))
        return { bytes, std::nullopt };
    return { from_utf8_lossy(bytes), percent_encode_ill_formed(bytes) };
#endif
}

std::optional<std::filesystem::path> path_of_texts(std::string_view shown, std::optional<std::string_view> exact)
{
    // The shown text is taken literally, without decoding, so a file named "a%20b" keeps its name.
    if (!exact)
        return std::filesystem::path(std::u8string(shown.begin(), shown.end()));
    auto bytes = percent_decode_bytes(*exact, PercentSign::Rejected);
    if (!bytes)
        return std::nullopt;
    return std::filesystem::path(std::move(*bytes));
}

std::optional<std::string> percent_decode(std::string_view text, PercentSign sign)
{
    auto out = percent_decode_bytes(text, sign);
    // Validity is judged after decoding, since one character may span several escapes: "%C3%A9" is
    // "é", while "%C3" alone gives none.
    if (!out || !is_valid_utf8(*out))
        return std::nullopt;
    return out;
}

std::string file_url(std::filesystem::path const& path)
{
#ifdef _WIN32
    std::string text = unicode::from_utf8_lossy(path.string());
    std::replace(text.begin(), text.end(), '\\', '/');
#else
    // The name's own bytes are encoded, so a link reaches a file whose name is not UTF-8.
    std::string const& text = path.native();
#endif
    std::string url = !text.empty() && text.front() == '/' ? "file://" : "file:///";
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '/' || c == ':' || c == '_' || c == '~';
        if (plain) {
            url.push_back(char(c));
        } else {
            url.push_back('%');
            url.push_back(HEX[c >> 4]);
            url.push_back(HEX[c & 15]);
        }
    }
    return url;
}

}
