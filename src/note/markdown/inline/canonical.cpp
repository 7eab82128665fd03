#include "note/markdown/inline/canonical.hpp"

#include "note/markdown/inline/common.hpp"
#include "unicode/chars.hpp"

#include <algorithm>

namespace note::markdown::inline_ {

using doc::Span;
using doc::SpanStyle;

namespace {

std::vector<Span> merged(std::vector<Span> spans)
{
    doc::Block scratch;
    scratch.spans = std::move(spans);
    Span::normalize(scratch);
    return std::move(scratch.spans);
}

// The characters' styles as merged spans, merged as they are read.
std::vector<Span> spans_of(std::vector<StyledChar> const& chars)
{
    std::vector<Span> spans;
    for (auto const& c : chars) {
        Span span { c.len, c.style };
        if (!spans.empty() && spans.back().style == span.style)
            spans.back().len += span.len;
        else
            spans.push_back(std::move(span));
    }
    return spans;
}

bool is_space_or_tab(char32_t c)
{
    return c == ' ' || c == '\t';
}

// A code span's own white space is its content, which its backticks keep.
bool is_code_content(StyledChar const& c)
{
    return c.style.code && c.ch != '\n';
}

// White space of the text itself, not of a code span or raw text, that the writer may
// move, drop or restyle.
bool is_loose_space(StyledChar const& c)
{
    return is_loose_white(c.ch) && !is_code_content(c) && !c.style.raw;
}

// Per character: lines never begin or end with spaces or tabs in the output, and the
// text neither begins nor ends with white space, other than a code span's or raw
// text's. A line's leading white space goes up to a tab, which indents the line as
// the page shows it and is written as a character reference (`flush_pending_space`);
// at a line's end only spaces and tabs, which a reader drops, while other white space
// stays written.
std::vector<bool> edge_space(std::vector<StyledChar> const& chars)
{
    std::size_t const n = chars.size();
    std::vector<bool> marked(n, false);
    auto const droppable = [&](std::size_t i) { return is_loose_space(chars[i]); };
    auto const leading = [&](std::size_t i) { return droppable(i) && chars[i].ch != '\t'; };
    std::size_t at = 0;
    for (; at < n && leading(at); ++at)
        marked[at] = true;
    // White space other than spaces and tabs before inline HTML that opens the text is
    // kept: without it the HTML would open an HTML block.
    if (at < n && chars[at].style.raw && chars[at].ch == '<') {
        for (std::size_t i = 0; i < at; ++i)
            marked[i] = is_space_or_tab(chars[i].ch) || chars[i].ch == '\n' || chars[i].ch == '\r';
    }
    for (std::size_t end = n; end > at && droppable(end - 1); --end)
        marked[end - 1] = true;
    for (std::size_t lf = 0; lf < n; ++lf) {
        if (chars[lf].ch != '\n')
            continue;
        for (std::size_t i = lf; i > 0 && droppable(i - 1) && is_space_or_tab(chars[i - 1].ch); --i)
            marked[i - 1] = true;
        for (std::size_t i = lf + 1; i < n && leading(i) && chars[i].ch != '\n'; ++i)
            marked[i] = true;
    }
    return marked;
}

// The style made of the markers two neighbours open alike, outermost first, without
// code or raw.
SpanStyle common_style(StyledChar const& a, StyledChar const& b)
{
    auto const ours = style_markers(a.style);
    auto const theirs = style_markers(b.style);
    SpanStyle common;
    for (std::size_t i = 0; i < ours.size() && i < theirs.size() && ours[i] == theirs[i]; ++i) {
        switch (ours[i].kind) {
        case Marker::Kind::Link:
            common.link = a.style.link;
            break;
        case Marker::Kind::Bold:
            common.bold = true;
            common.bold_underscore = a.style.bold_underscore;
            break;
        case Marker::Kind::Italic:
            common.italic = true;
            common.underscore = a.style.underscore;
            break;
        case Marker::Kind::Strike:
            common.strikethrough = true;
            break;
        }
    }
    return common;
}

// The styles two neighbours both have, whatever order their markers open in.
SpanStyle shared_style(StyledChar const& a, StyledChar const& b)
{
    SpanStyle shared;
    if (doc::same_text(a.style.link, b.style.link))
        shared.link = a.style.link;
    shared.bold = a.style.bold && b.style.bold;
    shared.italic = a.style.italic && b.style.italic;
    shared.underscore = shared.italic && a.style.underscore;
    shared.bold_underscore = shared.bold && a.style.bold_underscore;
    shared.strikethrough = a.style.strikethrough && b.style.strikethrough;
    return shared;
}

// White space between two styled runs takes only the style both runs share, so
// that markers close before it rather than around it.
template<typename Common>
void restyle_loose_space(std::vector<StyledChar>& chars, Common common_of)
{
    std::size_t const n = chars.size();
    std::size_t i = 0;
    while (i < n) {
        if (!is_loose_space(chars[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < n && is_loose_space(chars[end]))
            ++end;
        // White space with a neighbour missing keeps its style.
        if (i > 0 && end < n) {
            SpanStyle const common = common_of(chars[i - 1], chars[end]);
            // A wiki link is not stretched over white space that lay outside it: its label
            // could not hold a line break, and two links to one note stay two.
            bool const stretches_wiki = common.link && is_wiki_target(common.link) && !doc::same_text(chars[i].style.link, common.link);
            for (std::size_t k = i; k < end && !stretches_wiki; ++k)
                chars[k].style = common;
        }
        i = end;
    }
}

}

std::vector<StyledChar> styled_chars(std::string_view text, std::vector<Span> const& spans)
{
    std::vector<StyledChar> out;
    out.reserve(text.size());
    std::size_t at = 0;
    auto const take = [&](std::size_t end, SpanStyle const& style) {
        while (at < end) {
            // A span ends inside a character only where a stray byte stood beside a
            // marker the reader took away: each side keeps its bytes and style.
            auto const d = unicode::chars::decode(text.substr(0, end), at);
            StyledChar c;
            c.offset = at;
            c.ch = d.ch;
            c.len = d.len;
            c.style = style;
            out.push_back(std::move(c));
            at += d.len;
        }
    };
    for (auto const& span : spans)
        take(std::min<std::size_t>(text.size(), at + span.len), span.style);
    // Spans always cover the text; should they fall short, the rest is written
    // plain rather than lost.
    take(text.size(), {});
    return out;
}

std::vector<bool> unwritten_white_styles(std::vector<StyledChar> const& chars)
{
    std::vector<bool> out = edge_space(chars);
    auto restyled = chars;
    restyle_loose_space(restyled, common_style);
    for (std::size_t i = 0; i < chars.size(); ++i)
        out[i] = out[i] || restyled[i].style != chars[i].style;
    return out;
}

Canonical canonical_form(std::string_view text, std::vector<Span> const& spans)
{
    Canonical out;
    out.chars = styled_chars(text, spans);
    auto const marked = edge_space(out.chars);
    out.text.reserve(text.size());
    // Drop the marked characters in place, their offsets now into the canonical text.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.chars.size(); ++i) {
        auto& c = out.chars[i];
        if (marked[i])
            continue;
        std::size_t const from = c.offset;
        c.offset = out.text.size();
        out.text.append(text.substr(from, c.len));
        if (kept != i)
            out.chars[kept] = std::move(c);
        ++kept;
    }
    out.chars.resize(kept);
    auto shared = out.chars;
    restyle_loose_space(shared, shared_style);
    out.shared_spans = spans_of(shared);
    restyle_loose_space(out.chars, common_style);
    out.spans = spans_of(out.chars);
    return out;
}

std::vector<Span> repaired_spans(std::vector<StyledChar> chars)
{
    auto const is_repairable = [](StyledChar const& c) {
        return !unicode::chars::is_alphanumeric(c.ch) && !unicode::chars::is_white_space(c.ch) && !c.style.code && !c.style.raw;
    };
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            auto& c = chars[i];
            if (!is_repairable(c))
                continue;
            for (std::size_t n : { i - 1, i + 1 }) {
                if (n >= chars.size())
                    continue;
                auto const& neighbour = chars[n];
                if (!unicode::chars::is_alphanumeric(neighbour.ch))
                    continue;
                // Only flags the punctuation has and the letter lacks are given up;
                // flags of the letter alone leave it as it is.
                bool const bold = c.style.bold && neighbour.style.bold;
                bool const italic = c.style.italic && neighbour.style.italic;
                bool const strikethrough = c.style.strikethrough && neighbour.style.strikethrough;
                if (bold == c.style.bold && italic == c.style.italic && strikethrough == c.style.strikethrough)
                    continue;
                c.style.bold = bold;
                c.style.italic = italic;
                c.style.strikethrough = strikethrough;
                changed = true;
            }
        }
    }
    return spans_of(chars);
}

std::vector<Span> given_up(std::vector<Span> spans, GiveUp what)
{
    for (auto& s : spans) {
        if (what == GiveUp::LinkStyles && !s.style.link)
            continue;
        s.style.bold = s.style.italic = s.style.strikethrough = false;
        if (what != GiveUp::Emphasis)
            s.style.code = false;
        if (what == GiveUp::StylesAndLinks)
            s.style.link.reset();
    }
    return merged(std::move(spans));
}

std::vector<Span> single_span(std::string_view text)
{
    if (text.empty())
        return {};
    Span span;
    span.len = text.size();
    return { span };
}

}
