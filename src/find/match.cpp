#include "find/match.hpp"

#include "base/ascii.hpp"
#include "unicode/case.hpp"
#include "unicode/normalize.hpp"
#include "unicode/properties.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include <fmt/format.h>

namespace find {

namespace {

// How a byte of the folded text may bound a match: it begins what one character of
// the text folded to, or it is a character boundary inside that (an accent's place in
// a decomposed letter) where a stem may end. Inside a lower case of several characters
// it is neither.
constexpr std::uint8_t STARTS_CHARACTER = 1;
constexpr std::uint8_t STEM_MAY_END = 2;

using base::ascii_lower;
using base::ascii_upper;

bool is_ascii(std::string_view text) { return unicode::next_non_ascii(text, 0) == text.size(); }

bool is_stray_control_byte(unsigned char byte) { return (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F; }

// ASCII that is compared byte for byte: no control a match would skip.
bool is_plain_ascii(std::string_view text)
{
    return is_ascii(text) && std::none_of(text.begin(), text.end(), [](char c) { return is_stray_control_byte(static_cast<unsigned char>(c)); });
}

Accents accents_of(FindQuery const& query) { return query.keeps_accents ? Accents::Kept : Accents::Dropped; }

char32_t char_at(std::string_view text, std::size_t offset) { return unicode::decode_utf8(text, offset); }

// What a match passes over as if it were not there, at `at` of the text: a character
// that nothing draws, and an accent when the query has none.
bool is_skipped(std::string_view text, std::size_t at, Accents accents)
{
    char32_t const c = char_at(text, at);
    return (accents == Accents::Dropped && unicode::is_accent(c)) || unicode::is_passed_over_by_finds(c);
}

bool is_joiner(char32_t c) { return c == 0x200C || c == 0x200D; }

// A hit never splits what a joiner makes one (an emoji sequence, "❤️‍🔥"): an end next
// to a joiner moves out to the edge of its cluster, which a few characters hold.
ByteRange whole_clusters(std::string_view text, ByteRange hit)
{
    constexpr std::size_t WINDOW = 64;
    auto [start, stop] = hit;
    if (start > 0 && is_joiner(char_at(text, unicode::prev_char(text, start)))) {
        std::size_t const from = unicode::floor_char_boundary(text, start > WINDOW ? start - WINDOW : 0);
        std::size_t cluster = from;
        for (std::size_t boundary : unicode::grapheme_boundaries(text.substr(from, stop - from)))
            if (from + boundary <= start)
                cluster = from + boundary;
        start = cluster;
    }
    if (stop < text.size() && (is_joiner(char_at(text, stop)) || is_joiner(char_at(text, unicode::prev_char(text, stop))))) {
        std::size_t const to = unicode::floor_char_boundary(text, std::min(text.size(), stop + WINDOW));
        for (std::size_t boundary : unicode::grapheme_boundaries(text.substr(start, to - start))) {
            if (start + boundary >= stop) {
                stop = start + boundary;
                break;
            }
        }
    }
    return { start, stop };
}

// The vowels and finals of a Hangul syllable written in its parts: they continue the
// syllable as a mark continues a letter.
bool is_hangul_vowel_or_final(char32_t c) { return (c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF); }

bool continues_letter(char32_t c) { return unicode::extends_cluster(c) || is_hangul_vowel_or_final(c); }


// How common a byte is in notes, lower is rarer: candidates are looked for by the
// query's rarest byte, so the search stops at few false ones.
constexpr std::array<std::uint8_t, 256> byte_ranks()
{
    std::array<std::uint8_t, 256> ranks {};
    for (auto& rank : ranks)
        rank = 40;
    constexpr std::string_view by_frequency = " etaoinsrhldcumfpgwybv,.kx-\njqz";
    for (std::size_t i = 0; i < by_frequency.size(); ++i)
        ranks[static_cast<unsigned char>(by_frequency[i])] = static_cast<std::uint8_t>(255 - i);
    for (char c = '0'; c <= '9'; ++c)
        ranks[static_cast<unsigned char>(c)] = 120;
    // Lead and continuation bytes of the two-byte characters of European languages.
    ranks[0xc3] = 150;
    for (int b = 0x80; b <= 0xbf; ++b)
        ranks[b] = 100;
    return ranks;
}
constexpr auto BYTE_RANKS = byte_ranks();

std::size_t rarest_byte_index(std::string_view text)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (BYTE_RANKS[static_cast<unsigned char>(text[i])] < BYTE_RANKS[static_cast<unsigned char>(text[best])])
            best = i;
    return best;
}

bool matches_ascii(std::string_view query, std::string_view text, std::size_t position)
{
    for (std::size_t i = 0; i < query.size(); ++i)
        if (ascii_lower(text[position + i]) != query[i])
            return false;
    return true;
}

// One character of the folded text, before its marks are put in order.
struct Piece {
    char32_t c;
    std::uint32_t origin;
    std::uint8_t bounds;
    unsigned combining_class;
};

}

std::optional<FindQuery> fold_query(std::string_view typed)
{
    if (typed.empty())
        return std::nullopt;
    FindQuery query;
    query.text = unicode::to_nfd(unicode::to_lower_per_char(unicode::without_passed_over(typed)));
    // Nothing a find would see: a query that matches nothing.
    if (query.text.empty())
        return query;
    query.ascii = is_ascii(query.text);
    for (std::size_t at = 0; !query.ascii && at < query.text.size() && !query.keeps_accents;)
        query.keeps_accents = unicode::is_accent(unicode::decode_utf8(query.text, at));
    query.ends_on_base = !continues_letter(char_at(query.text, unicode::prev_char(query.text, query.text.size())));
    query.rare = rarest_byte_index(query.text);
    return query;
}

FoldedText::FoldedText(std::string_view text, Accents accents)
    : m_text(text)
    , m_accents(accents)
    , m_ascii(is_plain_ascii(text))
{
    if (m_ascii)
        return;
    std::vector<Piece> pieces;
    pieces.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        auto const origin = static_cast<std::uint32_t>(offset);
        char32_t const character = unicode::decode_utf8(text, offset);
        if (unicode::is_passed_over_by_finds(character))
            continue;
        std::string const lower = unicode::to_lower(character);
        bool const one_character = unicode::next_char(lower, 0) == lower.size();
        std::uint8_t bounds = STARTS_CHARACTER | STEM_MAY_END;
        for (std::size_t at = 0; at < lower.size();) {
            for (char32_t c : unicode::decompose(unicode::decode_utf8(lower, at))) {
                if (accents == Accents::Dropped && unicode::is_accent(c))
                    continue;
                pieces.push_back({ c, origin, bounds, unicode::combining_class(c) });
                bounds = one_character ? STEM_MAY_END : 0;
            }
        }
    }
    // The marks after a letter in the order of their classes, as NFD has them.
    for (std::size_t i = 1; i < pieces.size(); ++i)
        for (std::size_t j = i; j > 0 && pieces[j].combining_class != 0 && pieces[j - 1].combining_class > pieces[j].combining_class; --j)
            std::swap(pieces[j], pieces[j - 1]);
    m_folded.reserve(text.size() + text.size() / 4);
    m_origin.reserve(text.size() + text.size() / 4 + 1);
    m_bounds.reserve(text.size() + text.size() / 4 + 1);
    for (auto const& piece : pieces) {
        std::size_t const before = m_folded.size();
        unicode::append_utf8(m_folded, piece.c);
        m_origin.insert(m_origin.end(), m_folded.size() - before, piece.origin);
        m_bounds.push_back(piece.bounds);
        m_bounds.insert(m_bounds.end(), m_folded.size() - before - 1, std::uint8_t { 0 });
    }
    m_origin.push_back(static_cast<std::uint32_t>(text.size()));
    m_bounds.push_back(STARTS_CHARACTER | STEM_MAY_END);
}

std::optional<ByteRange> FoldedText::next_ascii(FindQuery const& query, std::size_t from) const
{
    std::size_t const length = query.text.size();
    if (from > m_text.size() || m_text.size() - from < length)
        return std::nullopt;
    char const* const data = m_text.data();
    char const lower = query.text[query.rare];
    char const upper = ascii_upper(lower);
    std::size_t const last = m_text.size() - length + query.rare;
    // The next place of each case of the rarest byte, kept until passed.
    auto next_of = [&](char byte, std::size_t at) {
        auto const* found = static_cast<char const*>(std::memchr(data + at, byte, last - at + 1));
        return found ? static_cast<std::size_t>(found - data) : m_text.size();
    };
    std::size_t at = from + query.rare;
    std::size_t next_lower = next_of(lower, at);
    std::size_t next_upper = upper == lower ? m_text.size() : next_of(upper, at);
    while (at <= last) {
        if (next_lower < at)
            next_lower = next_of(lower, at);
        if (upper != lower && next_upper < at)
            next_upper = next_of(upper, at);
        std::size_t const candidate = std::min(next_lower, next_upper);
        if (candidate > last)
            return std::nullopt;
        std::size_t const start = candidate - query.rare;
        if (matches_ascii(query.text, m_text, start))
            return ByteRange { start, start + length };
        at = candidate + 1;
    }
    return std::nullopt;
}

std::optional<std::pair<ByteRange, std::size_t>> FoldedText::folded_match_at(FindQuery const& query, std::size_t at) const
{
    if (!(m_bounds[at] & STARTS_CHARACTER) || continues_letter(char_at(m_folded, at)))
        return std::nullopt;
    std::size_t const end = at + query.text.size();
    std::size_t const start = m_origin[at];
    if (end == m_folded.size())
        return std::pair { ByteRange { start, m_text.size() }, end };
    char32_t const next = char_at(m_folded, end);
    if (!continues_letter(next)) {
        if (!(m_bounds[end] & STARTS_CHARACTER))
            return std::nullopt;
        return std::pair { ByteRange { start, m_origin[end] }, end };
    }
    // An overlay makes another sign of its letter ("≠" of "="), so no stem ends before it.
    constexpr unsigned OVERLAY = 1;
    if (!query.ends_on_base || !(m_bounds[end] & STEM_MAY_END) || !unicode::extends_cluster(next) || unicode::combining_class(next) == OVERLAY)
        return std::nullopt;
    // A stem: the match reaches the end of the letter the text goes on with. A
    // letter is a few characters, so a window past the mark holds its end.
    constexpr std::size_t WINDOW = 64;
    std::size_t const mark = m_origin[end];
    std::string_view const window = m_text.substr(start, unicode::floor_char_boundary(m_text, std::min(m_text.size(), mark + WINDOW)) - start);
    std::size_t stop = m_text.size();
    for (std::size_t boundary : unicode::grapheme_boundaries(window)) {
        if (start + boundary > mark) {
            stop = start + boundary;
            break;
        }
    }
    std::size_t resume = end;
    while (resume < m_folded.size() && m_origin[resume] < stop)
        ++resume;
    return std::pair { ByteRange { start, stop }, resume };
}

std::vector<ByteRange> FoldedText::matches(FindQuery const& query, std::size_t limit) const
{
    std::vector<ByteRange> out;
    if (query.text.empty() || limit == 0)
        return out;
    if (m_ascii) {
        // Text of ASCII alone folds to ASCII, which holds no other query.
        if (!query.ascii)
            return out;
        for (auto found = next_ascii(query, 0); found; found = next_ascii(query, found->second)) {
            out.push_back(*found);
            if (out.size() == limit)
                break;
        }
        return out;
    }
    std::string_view const folded = m_folded;
    for (std::size_t at = folded.find(query.text); at != std::string_view::npos;) {
        auto found = folded_match_at(query, at);
        if (!found) {
            at = folded.find(query.text, at + 1);
            continue;
        }
        ByteRange const hit = whole_clusters(m_text, found->first);
        out.push_back(hit);
        if (out.size() == limit)
            break;
        std::size_t resume = found->second;
        while (resume < m_folded.size() && m_origin[resume] < hit.second)
            ++resume;
        at = folded.find(query.text, resume);
    }
    return out;
}

std::optional<ByteRange> FoldedText::first(FindQuery const& query) const
{
    auto found = matches(query, 1);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::optional<ByteRange> FoldedText::at_start(FindQuery const& query) const
{
    if (query.text.empty())
        return std::nullopt;
    if (m_ascii) {
        auto found = query.ascii && query.text.size() <= m_text.size() && matches_ascii(query.text, m_text, 0);
        return found ? std::optional(ByteRange { 0, query.text.size() }) : std::nullopt;
    }
    if (!std::string_view(m_folded).starts_with(query.text))
        return std::nullopt;
    auto found = folded_match_at(query, 0);
    return found ? std::optional(whole_clusters(m_text, found->first)) : std::nullopt;
}

namespace {

// The last character other than ASCII that folds to one ASCII character ("Å", the
// Angstrom sign); no later one does, but for a letter with an overlay ("≠"), which an
// accent-free query does not drop.
constexpr char32_t LAST_FOLDING_TO_ASCII = 0x212B;

// The ASCII character a character other than ASCII folds to, accents dropped: "e" for
// "é" and "É", "k" for the Kelvin sign, ";" for the Greek question mark; else 0.
char ascii_fold(char32_t c)
{
    static auto const table = [] {
        std::vector<char> folds(LAST_FOLDING_TO_ASCII + 1 - 0x80, 0);
        for (char32_t at = 0x80; at <= LAST_FOLDING_TO_ASCII; ++at) {
            std::string const lower = unicode::to_lower(at);
            std::u32string kept;
            for (std::size_t i = 0; i < lower.size();)
                for (char32_t piece : unicode::decompose(unicode::decode_utf8(lower, i)))
                    if (!unicode::is_accent(piece))
                        kept.push_back(piece);
            if (kept.size() == 1 && kept[0] < 0x80)
                folds[at - 0x80] = static_cast<char>(kept[0]);
        }
        return folds;
    }();
    return c >= 0x80 && c <= LAST_FOLDING_TO_ASCII ? table[c - 0x80] : 0;
}

// The match that begins at `start` of a query that begins with ASCII, where the text
// is folded only if it holds more than ASCII there.
std::optional<ByteRange> anchored_match_at(FindQuery const& query, std::string_view text, std::size_t start)
{
    std::size_t const n = query.text.size();
    std::size_t at = start;
    for (std::size_t i = 0; i < n; ++i, ++at) {
        if (at >= text.size())
            return std::nullopt;
        auto const byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80 || is_stray_control_byte(byte) || static_cast<unsigned char>(query.text[i]) >= 0x80)
            break;
        if (ascii_lower(char(byte)) != query.text[i])
            return std::nullopt;
    }
    if (at - start == n && (at == text.size() || static_cast<unsigned char>(text[at]) < 0x80))
        return ByteRange { start, at };
    // Something else than ASCII: the rule on a window of the text that holds the match
    // and what follows it, widened while the match may reach the window's end.
    for (std::size_t window = 4 * n + 128;; window *= 2) {
        std::size_t const end = std::min(text.size(), unicode::floor_char_boundary(text, std::min(text.size(), start + window)));
        auto found = FoldedText(text.substr(start, end - start), accents_of(query)).at_start(query);
        if (!found)
            return std::nullopt;
        if (end == text.size() || found->second + 64 < end - start)
            return ByteRange { start + found->first, start + found->second };
    }
}

// How many of the query's first letters are ASCII with another ASCII character after
// them: each stands for one letter of the text, so one of them can be looked for.
// Fewer than one means no letter can.
std::size_t anchor_letters(std::string_view q)
{
    std::size_t ascii = 0;
    while (ascii < q.size() && static_cast<unsigned char>(q[ascii]) < 0x80)
        ++ascii;
    return ascii < 2 ? 0 : ascii - 1;
}

// Where the letter `count` letters before `at` begins: each letter one character with
// the accents and controls a match passes over; none before the text's start.
std::optional<std::size_t> letters_before(std::string_view text, std::size_t at, std::size_t count, Accents accents)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (at == 0)
            return std::nullopt;
        do
            at = unicode::prev_char(text, at);
        while (at > 0 && is_skipped(text, at, accents));
    }
    return at;
}

std::vector<ByteRange> anchored_matches(FindQuery const& query, std::string_view text, std::size_t limit)
{
    std::string_view const q = query.text;
    // The candidates are found by the rarest of the anchor letters: its byte in either
    // case, or a character that folds to it (a letter with accents, the Kelvin sign).
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < anchor_letters(q); ++i)
        if (BYTE_RANKS[static_cast<unsigned char>(q[i])] < BYTE_RANKS[static_cast<unsigned char>(q[anchor])])
            anchor = i;
    char const lower = q[anchor];
    char const upper = ascii_upper(lower);
    char const* const data = text.data();
    std::size_t const size = text.size();
    auto next_byte = [&](char byte, std::size_t from) {
        auto const* found = from < size ? static_cast<char const*>(std::memchr(data + from, byte, size - from)) : nullptr;
        return found ? static_cast<std::size_t>(found - data) : size;
    };
    auto next_folding = [&](std::size_t from) {
        for (std::size_t at = unicode::next_non_ascii(text, from); at < size; at = unicode::next_non_ascii(text, at)) {
            std::size_t const found = at;
            if (ascii_fold(unicode::decode_utf8(text, at)) == lower)
                return found;
        }
        return size;
    };
    std::vector<ByteRange> out;
    std::size_t from = 0;
    std::size_t at = anchor;
    std::size_t next_lower = next_byte(lower, at);
    std::size_t next_upper = upper == lower ? size : next_byte(upper, at);
    std::size_t next_folded = next_folding(at);
    while (at < size) {
        if (next_lower < at)
            next_lower = next_byte(lower, at);
        if (upper != lower && next_upper < at)
            next_upper = next_byte(upper, at);
        if (next_folded < at)
            next_folded = next_folding(at);
        std::size_t const hit = std::min({ next_lower, next_upper, next_folded });
        if (hit >= size)
            break;
        std::optional<ByteRange> found;
        if (auto const start = letters_before(text, hit, anchor, accents_of(query)); start && *start >= from)
            found = anchored_match_at(query, text, *start);
        if (found) {
            out.push_back(*found);
            if (out.size() == limit)
                break;
            from = found->second;
            at = std::max(hit + 1, from);
        } else {
            at = hit + 1;
        }
    }
    return out;
}

}

std::vector<ByteRange> find_matches(FindQuery const& query, std::string_view text, std::size_t limit)
{
    if (query.text.empty() || limit == 0)
        return {};
    if (anchor_letters(query.text) > 0)
        return anchored_matches(query, text, limit);
    return FoldedText(text, accents_of(query)).matches(query, limit);
}

bool holds(FindQuery const& query, std::string_view text) { return !find_matches(query, text, 1).empty(); }

bool begins_part(FindQuery const& query, std::string_view name, char separator, bool prefix)
{
    auto const found = find_matches(query, name, 1);
    if (found.empty() || found.front().first != 0)
        return false;
    std::size_t const end = found.front().second;
    return prefix || end == name.size() || name[end] == separator;
}

std::vector<ByteRange> find_in_block(FindQuery const& query, std::string_view text) { return find_matches(query, text); }

std::string find_status(std::size_t current, std::size_t count)
{
    if (count == 0)
        return "No matches";
    return fmt::format("{} of {}", current + 1, count);
}

}
