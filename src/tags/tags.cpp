/*
 * Finds #tags in UTF-8 text and compares them. A scan jumps from one "#" to the next, skips those
 * inside link ranges and lets the grammar check decide on the rest; its position lives in the
 * caller's scan object, so repeated calls walk the text once. Stripping trailing tags runs that
 * scan to its end and then works backwards over the matches. Matching goes through the folded key,
 * while the matches themselves are views into the caller's text, which must outlive them.
 */
#include "tags/tags.hpp"

#include "unicode/case.hpp"
#include "unicode/chars.hpp"
#include "unicode/normalize.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace tags {

namespace {

bool is_tag_char(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' || c == '_';
    return unicode::is_alphanumeric(c);
}

bool is_ascii_digits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A "#" may open a tag only at the start, after white space or after "(".
bool may_open_tag(std::string_view text, std::size_t offset)
{
    if (offset == 0)
        return true;
    // An ASCII byte is a character of its own.
    auto const byte = static_cast<unsigned char>(text[offset - 1]);
    if (byte < 0x80)
        return byte == '(' || unicode::is_white_space(byte);
    // White space can take several bytes, such as U+3000, so the character before is found and
    // decoded whole.
    std::size_t before = unicode::prev_char(text, offset);
    std::size_t cursor = before;
    char32_t c = unicode::decode_utf8(text, cursor);
    return c == '(' || unicode::is_white_space(c);
}

std::size_t trimmed_end(std::string_view text, std::size_t end)
{
    while (end > 0) {
        std::size_t before = unicode::prev_char(text, end);
        std::size_t cursor = before;
        if (!unicode::is_white_space(unicode::decode_utf8(text, cursor)))
            break;
        end = before;
    }
    return end;
}

bool in_link(LinkRanges links, std::size_t offset)
{
    // Finds the first range that starts after the offset; only the one before it can hold the
    // offset, which relies on the ranges being sorted and apart. With [2,5) and [9,12), offset 10
    // lies in the second, while 5 lies in neither, as ends are exclusive.
    auto after = std::upper_bound(links.begin(), links.end(), offset, [](std::size_t at, TextRange const& range) { return at < range.start; });
    return after != links.begin() && offset < std::prev(after)->end;
}

}

std::size_t tag_body_end(std::string_view text, std::size_t from)
{
    std::size_t end = from;
    while (end < text.size()) {
        // Tags are mostly ASCII: those bytes are taken as they are, without decoding.
        auto const byte = static_cast<unsigned char>(text[end]);
        if (byte < 0x80) {
            if (!is_tag_char(byte))
                break;
            ++end;
            continue;
        }
        std::size_t next = end;
        char32_t const c = unicode::decode_utf8(text, next);
        // A combining mark belongs to the letter before it: "cafe" + U+0301 is "café".
        if (!is_tag_char(c) && (end == from || unicode::combining_class(c) == 0))
            break;
        end = next;
    }
    return end;
}

bool is_tag_body(std::string_view text)
{
    // A trailing "/" passes here, so "work/" is a tag body, though a tag found in a text loses
    // that slash.
    return !text.empty() && tag_body_end(text, 0) == text.size() && !is_ascii_digits(text);
}

std::string tag_key(std::string_view tag)
{
    // Composing comes last, so the key is in NFC whatever lower-casing yields.
    return unicode::to_nfc(unicode::to_lower(tag));
}

std::string shown_tag(std::string_view tag)
{
    // A first strong isolate around the tag, closed by a pop directional isolate.
    std::string shown = "#\u2068";
    shown += tag;
    shown += "\u2069";
    return shown;
}

std::optional<TagMatch> tag_at(std::string_view text, std::size_t offset)
{
    if (!may_open_tag(text, offset))
        return std::nullopt;
    std::size_t const body_start = offset + 1;
    std::size_t end = tag_body_end(text, body_start);
    // Slashes go before the checks below: "#2024/" shrinks to "2024" and is refused as digits
    // only, and "#/" ends up empty.
    while (end > body_start && text[end - 1] == '/')
        --end;
    auto body = text.substr(body_start, end - body_start);
    if (body.empty() || is_ascii_digits(body))
        return std::nullopt;
    return TagMatch { offset, end, body };
}

std::optional<TagMatch> next_tag(TagScan& scan)
{
    while (scan.offset < scan.text.size()) {
        auto const* found = static_cast<char const*>(std::memchr(scan.text.data() + scan.offset, '#', scan.text.size() - scan.offset));
        if (!found)
            break;
        std::size_t hash = static_cast<std::size_t>(found - scan.text.data());
        // Moving past the "#" before judging it keeps a refused one from being found again on the
        // next round.
        scan.offset = hash + 1;
        if (in_link(scan.links, hash))
            continue;
        if (auto match = tag_at(scan.text, hash))
            return match;
    }
    scan.offset = scan.text.size();
    return std::nullopt;
}

std::string_view strip_trailing_tags(std::string_view text, LinkRanges links)
{
    std::vector<std::pair<std::size_t, std::size_t>> found;
    TagScan scan { text, 0, links };
    while (auto match = next_tag(scan))
        found.emplace_back(match->start, match->end);
    std::size_t end = trimmed_end(text, text.size());
    // In "Buy milk #a #b" the end goes from 14 to 11 to 8, leaving "Buy milk". The first tag that
    // does not touch the end stops the walk, so tags amid the words stay.
    for (auto it = found.rbegin(); it != found.rend() && it->second == end; ++it)
        end = trimmed_end(text, it->first);
    return text.substr(0, end);
}

bool tag_matches(std::string_view tag, std::string_view query, bool prefix)
{
    auto const lower_tag = tag_key(tag);
    auto const lower_query = tag_key(query);
    if (!lower_tag.starts_with(lower_query))
        return false;
    // Without prefix the query must stop where a level of the tag stops: "work" matches
    // "work/meetings" but not "workshop", whose next byte is "s".
    return prefix || lower_tag.size() == lower_query.size() || lower_tag[lower_query.size()] == '/';
}

std::string_view link_target_name(std::string_view target)
{
    // The fragment goes first, so that a "/" in a heading is not taken for a folder's.
    target = target.substr(0, target.find('#'));
    if (auto slash = target.rfind('/'); slash != std::string_view::npos)
        target.remove_prefix(slash + 1);
    // Trimming comes before the suffix test, or a space after ".md" would hide it.
    target = unicode::chars::trim(target);
    if (target.size() >= 3 && target.ends_with(".md"))
        target.remove_suffix(3);
    return target;
}

}
