#pragma once

#include "note/doc.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The canonical form of a block's inline text: edge white space dropped, white space
// between styled runs restyled, and the spans with styles given up step by step.
namespace note::markdown::inline_ {

struct StyledChar {
    std::size_t offset { 0 };
    char32_t ch { 0 };
    std::size_t len { 1 };
    doc::SpanStyle style;
};

struct Canonical {
    std::string text;
    // Offsets into `text`.
    std::vector<StyledChar> chars;
    std::vector<doc::Span> spans;
    // As `spans`, with white space keeping every style both its neighbours have.
    std::vector<doc::Span> shared_spans;
};

Canonical canonical_form(std::string_view text, std::vector<doc::Span> const& spans);

// One record per character of the text, with the style of the span over it.
std::vector<StyledChar> styled_chars(std::string_view text, std::vector<doc::Span> const& spans);

// Per character: white space whose style no rendering writes, as the canonical form
// drops it (at the text's or a line's edges) or gives it the style its neighbours
// share.
std::vector<bool> unwritten_white_styles(std::vector<StyledChar> const& chars);

// Punctuation inside a word gives up the emphasis flags its letters disagree on,
// since emphasis cannot open or close between a letter and punctuation there.
std::vector<doc::Span> repaired_spans(std::vector<StyledChar> chars);

enum class GiveUp {
    // Linked text keeps its link alone.
    LinkStyles,
    // Emphasis goes; links and code spans stay.
    Emphasis,
    // All text keeps its link alone.
    Styles,
    StylesAndLinks,
};

// The spans with styles given up; verbatim text stays verbatim.
std::vector<doc::Span> given_up(std::vector<doc::Span> spans, GiveUp what);

std::vector<doc::Span> single_span(std::string_view text);

}
