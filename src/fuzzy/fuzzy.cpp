#include "fuzzy/fuzzy.hpp"

#include "unicode/case.hpp"
#include "unicode/chars.hpp"
#include "unicode/normalize.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace fuzzy {

namespace {

constexpr std::int32_t WORD_START_BONUS = 9;
constexpr std::int32_t INNER_BONUS = 1;
constexpr std::int32_t ADJACENT_BONUS = 5;
// Skipping more than this many characters costs no more than skipping this many.
constexpr std::int32_t MAX_GAP_PENALTY = 10;

// Titles are written with typographic marks that a keyboard types as ASCII stand-ins:
// an ellipsis reads as three dots on both sides, and a straight quote finds the curly
// ones as well as itself.
constexpr char32_t ELLIPSIS = U'\u2026';
constexpr std::size_t ELLIPSIS_DOTS = 3;
constexpr char32_t FIRST_COMBINING = U'\u0300';

bool same_char(char32_t typed, char32_t shown)
{
    if (typed == shown)
        return true;
    if (typed == U'\'')
        return shown == U'\u2018' || shown == U'\u2019';
    if (typed == U'"')
        return shown == U'\u201C' || shown == U'\u201D';
    return false;
}

}

std::u32string query_chars(std::string_view text)
{
    std::u32string chars;
    for (std::size_t at = 0; at < text.size();) {
        char32_t const c = unicode::decode_utf8(text, at);
        if (unicode::is_passed_over_by_finds(c))
            continue;
        if (c == ELLIPSIS)
            chars.append(ELLIPSIS_DOTS, U'.');
        else
            chars += unicode::decompose(c);
    }
    return chars;
}

namespace {

// The characters of a label as a query meets them, by the rule of the finds: each
// decomposed, an ellipsis as three dots, without what nothing draws and,
// for a query without accents, without the label's accents.
class LabelChars {
public:
    LabelChars(std::string_view label, bool drop_accents)
        : m_label(label)
        , m_drop_accents(drop_accents)
    {
    }

    // The next character, none at the label's end. Printable ASCII, most of every
    // label, reads as itself without decoding: a keystroke in the palette reads every
    // character of thousands of labels.
    std::optional<char32_t> next()
    {
        if (m_pending_at >= m_pending.size() && m_at < m_label.size()) {
            auto const byte = static_cast<unsigned char>(m_label[m_at]);
            if (byte >= 0x20 && byte < 0x7F) {
                ++m_at;
                return byte;
            }
        }
        return next_decoded();
    }

private:
    [[gnu::noinline]] std::optional<char32_t> next_decoded()
    {
        while (true) {
            if (m_pending_at < m_pending.size()) {
                char32_t const c = m_pending[m_pending_at++];
                if (m_drop_accents && unicode::is_accent(c))
                    continue;
                return c;
            }
            if (m_at >= m_label.size())
                return std::nullopt;
            char32_t const c = unicode::decode_utf8(m_label, m_at);
            if (unicode::is_passed_over_by_finds(c))
                continue;
            if (c < 0xC0)
                return c;
            m_pending = c == ELLIPSIS ? std::u32string(ELLIPSIS_DOTS, U'.') : unicode::decompose(c);
            m_pending_at = 0;
        }
    }

    std::string_view m_label;
    bool m_drop_accents;
    std::size_t m_at { 0 };
    std::u32string m_pending {};
    std::size_t m_pending_at { 0 };
};

}

Score fuzzy_score(std::u32string_view query, std::string_view label, std::string_view then)
{
    if (query.empty())
        return { true, 0 };

    bool const drop_accents = std::none_of(query.begin(), query.end(), unicode::is_accent);
    LabelChars chars(label, drop_accents);
    std::int32_t score = 0;
    std::size_t next = 0;
    // Index and character of the last label character read, and of the last hit.
    std::int64_t index = -1;
    std::int64_t last_hit = -1;
    char32_t before = 0;
    // Every hit so far was the label's next character from its start.
    bool from_start = true;
    while (next < query.size()) {
        auto read = chars.next();
        if (!read) {
            if (then.empty())
                return { false, 0 };
            // A space between the label and what it reads on with.
            chars = LabelChars(std::exchange(then, std::string_view()), drop_accents);
            read = U' ';
            from_start = false;
        }
        // An accent belongs to its letter: it is no character of its own to count, to
        // score or to start a word after.
        char32_t const c = *read;
        // No character below the combining marks' block is an accent.
        bool const accent = c >= FIRST_COMBINING && unicode::is_accent(c);
        if (!accent)
            ++index;
        if (accent && query[next] == c) {
            ++next;
        } else if (same_char(query[next], c)) {
            bool word_start = index == 0 || !unicode::is_alphanumeric(before);
            std::int32_t gain = word_start ? WORD_START_BONUS : INNER_BONUS;
            std::int64_t gap;
            if (next == 0) {
                gap = index;
            } else {
                gap = index - last_hit - 1;
                if (gap == 0)
                    gain += ADJACENT_BONUS;
            }
            gain -= static_cast<std::int32_t>(std::min<std::int64_t>(gap, MAX_GAP_PENALTY));
            score += gain;
            from_start = from_start && gap == 0;
            last_hit = index;
            ++next;
        }
        if (!accent)
            before = c;
    }
    if (!from_start)
        return { true, score };
    // The whole name when nothing but accents is left of it.
    while (auto rest = chars.next())
        if (*rest < FIRST_COMBINING || !unicode::is_accent(*rest))
            return { true, score, Closeness::Start };
    return { true, score, Closeness::Whole };
}

bool Score::ranks_above(Score const& other) const
{
    if (closeness != other.closeness)
        return closeness > other.closeness;
    return score > other.score;
}

void sort_matches(std::vector<FuzzyMatch>& matches)
{
    std::stable_sort(matches.begin(), matches.end(),
        [](FuzzyMatch const& a, FuzzyMatch const& b) { return a.score.ranks_above(b.score); });
}

void rank_matches(FilterList& list, std::string_view query)
{
    auto search = unicode::to_lower(unicode::chars::trim(query));
    auto chars = query_chars(search);

    std::vector<FuzzyMatch> matches;
    bool exact = false;
    if (list.entries) {
        auto const& entries = *list.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto result = fuzzy_score(chars, entries[i].key, entries[i].label_key);
            if (!entries[i].label_key.empty()) {
                // The folder tells entries apart: it is no name typed whole.
                auto by_label = fuzzy_score(chars, entries[i].label_key);
                by_label.closeness = Closeness::Scattered;
                if (by_label.matched && (!result.matched || by_label.ranks_above(result)))
                    result = by_label;
            }
            if (result.matched)
                matches.push_back({ result, i });
            exact = exact || entries[i].key == search;
        }
    }
    sort_matches(matches);

    list.rows.clear();
    list.rows.reserve(matches.size() + 1);
    for (auto const& match : matches)
        list.rows.push_back(FilterRow::item(match.index));
    if (!search.empty() && !exact)
        list.rows.push_back(FilterRow::query());
    list.query = std::string(query);
    list.selected = 0;
}

}
