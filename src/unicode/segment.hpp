#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace unicode {

// Text segmentation with UTF-8 byte offsets: extended grapheme clusters (with the
// Indic conjunct rule GB9c, which the ICU in use predates), UAX #29 words and
// UAX #14 line-break opportunities. Usable from any thread.

// Boundaries of the grapheme clusters: 0, every cluster end, the text's length.
// An empty text gives {0}.
std::vector<std::size_t> grapheme_boundaries(std::string_view);
// The boundary after / before `offset` (offset is clamped; the ends stay).
std::size_t next_grapheme(std::string_view, std::size_t offset);
std::size_t prev_grapheme(std::string_view, std::size_t offset);
std::size_t grapheme_count(std::string_view);
// Whether a grapheme cluster boundary can never come before this character: a
// combining mark, a joiner, a spacing mark. Lets a search check a match's ends
// without segmenting the whole text.
bool extends_cluster(char32_t);
// Whether `offset` is no place inside a cluster by that rule (the ends always are).
bool may_start_cluster(std::string_view, std::size_t offset);

struct WordSegment {
    std::size_t start { 0 };
    std::size_t end { 0 };
    // Letters, digits, kana or ideographs; false for spaces and punctuation.
    bool is_word { false };

    bool operator==(WordSegment const&) const = default;
};

// Every segment between two word boundaries, in order, covering the whole text.
std::vector<WordSegment> word_segments(std::string_view);

struct LineBreak {
    std::size_t offset { 0 };

    bool operator==(LineBreak const&) const = default;
};

// The offsets at which a line may (or must) end, in order; the text's length is
// always the last one. An empty text gives none.
std::vector<LineBreak> line_breaks(std::string_view);

}
