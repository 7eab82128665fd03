#pragma once

#include "note/doc.hpp"
#include "unicode/chars.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

// What the canonical form and the rendering of inline Markdown both use: the markers
// a style opens, wiki link targets and the kinds of white space.
namespace note::markdown::inline_ {

struct Marker {
    enum class Kind : std::uint8_t {
        Link,
        Bold,
        Italic,
        Strike,
    };
    Kind kind { Kind::Bold };
    // Links only.
    doc::SharedText target;
    // Bold and italic: "_" where the text had it, and once opened the character it
    // was opened with; no part of what the marker means.
    char delimiter { 0 };

    bool operator==(Marker const& other) const;
};

// The markers a span's style opens, outermost first: link, bold, italic, strike; a
// wiki link, whose label holds no markers, innermost.
std::vector<Marker> style_markers(doc::SpanStyle const& style);

inline constexpr std::string_view WIKI_OPEN = "[[";

inline bool is_wiki_target(doc::SharedText const& target)
{
    return doc::text_of(target).starts_with(WIKI_OPEN);
}

inline std::string_view wiki_name(doc::SharedText const& target)
{
    return doc::text_of(target).substr(WIKI_OPEN.size());
}

inline constexpr char32_t NO_BREAK_SPACE = 0xA0;
inline constexpr char32_t LINE_TABULATION = 0x0B;
inline constexpr char32_t FORM_FEED = 0x0C;

// White space the writer keeps where it stands: a no-break space is how a line is
// indented on purpose, and the reader takes a form feed or a vertical tab for text,
// not for a space.
inline bool is_kept_white(char32_t c)
{
    return c == NO_BREAK_SPACE || c == FORM_FEED || c == LINE_TABULATION;
}

// White space the writer may move or drop.
inline bool is_loose_white(char32_t c)
{
    return !is_kept_white(c) && unicode::chars::is_white_space(c);
}

}
