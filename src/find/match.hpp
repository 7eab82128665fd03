#pragma once

// The one rule by which every find matches a query in text: find in a note, in its
// Markdown source, in a map and across the notebooks.
//
// Query and text are compared folded: each character by its full lower case, then
// decomposed (NFD), so texts that are canonically equivalent ("é" as one character or
// as "e" with a combining accent) give the same matches. A match begins on a whole
// character, never on a mark that belongs to the letter before it, and ends on one,
// with one exception: a query that ends on a base letter is a word stem, found where
// the text goes on with a mark, vowel sign or joiner of that letter ("नमस" in
// "नमस्ते", "cafe" in "café"); the match then reaches the end of the letter it ends
// in. A character whose lower case is several characters ("İ" gives "i" and a dot
// above) is matched only as a whole. A query without accents finds letters with and
// without them ("resume" finds "Résumé"); one with accents, only the letters that carry
// them. What nothing draws (stray controls, zero width spaces, soft hyphens, bidi marks,
// variation selectors) is skipped, as if it were not there.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace find {

struct FindQuery {
    std::string text; // folded
    bool ascii { false };
    // It holds an accent, so the text's accents are compared too.
    bool keeps_accents { false };
    // Its last character is a base letter, so it may end inside a letter of the text.
    bool ends_on_base { false };
    // Its rarest byte, which candidates are looked for by.
    std::size_t rare { 0 };

    bool operator==(FindQuery const&) const = default;
};

// None for an empty typed text.
std::optional<FindQuery> fold_query(std::string_view typed);

using ByteRange = std::pair<std::size_t, std::size_t>;

enum class Accents : std::uint8_t { Dropped, Kept };

// A text folded whole, once, for any number of queries that keep or drop accents as it
// does; the text must outlive it. Text of ASCII alone is compared as it is.
class FoldedText {
public:
    FoldedText(std::string_view text, Accents);

    // The first `limit` matches, leftmost first, without overlaps, as byte ranges of
    // the text.
    std::vector<ByteRange> matches(FindQuery const&, std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
    std::optional<ByteRange> first(FindQuery const&) const;
    // The match that begins at the text's start, if any.
    std::optional<ByteRange> at_start(FindQuery const&) const;

private:
    std::optional<ByteRange> next_ascii(FindQuery const&, std::size_t from) const;
    // The match at `at` of the folded text, with where the search goes on after it.
    std::optional<std::pair<ByteRange, std::size_t>> folded_match_at(FindQuery const&, std::size_t at) const;

    std::string_view m_text;
    Accents m_accents;
    bool m_ascii { true };
    std::string m_folded;
    // For each byte of the folded text, and one past its end: the offset in the text
    // of the character it came from, and how it may bound a match (below).
    std::vector<std::uint32_t> m_origin;
    std::vector<std::uint8_t> m_bounds;
};

// The first `limit` matches in a text, leftmost first, without overlaps. A query of
// ASCII letters folds the text only around the places where its letters stand, so a
// long text with a few accents is searched almost as fast as plain ASCII.
std::vector<ByteRange> find_matches(FindQuery const&, std::string_view text, std::size_t limit = std::numeric_limits<std::size_t>::max());

// Whether the text holds a match: what a filter of names and lists asks.
bool holds(FindQuery const&, std::string_view text);

// Whether a name of parts ("work/meetings") begins with a match that ends where a part
// ends, or anywhere with `prefix`: what a tag filter asks of a tag.
bool begins_part(FindQuery const&, std::string_view name, char separator, bool prefix);

// Every match in a text, leftmost first, without overlaps.
std::vector<ByteRange> find_in_block(FindQuery const&, std::string_view text);

// "{} of {}" with the current index + 1, or "No matches".
std::string find_status(std::size_t current, std::size_t count);

}
