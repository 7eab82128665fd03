#include "note/doc/steps.hpp"

#include "kit/core/text_edit.hpp"
#include "unicode/segment.hpp"

namespace note::doc {

std::uint64_t prev_grapheme(std::string_view text, std::uint64_t offset)
{
    return unicode::prev_grapheme(text, offset);
}

std::uint64_t next_grapheme(std::string_view text, std::uint64_t offset)
{
    return unicode::next_grapheme(text, offset);
}

std::uint64_t prev_word_start(std::string_view text, std::uint64_t offset)
{
    return kit::core::text_edit::word_start_before(text, offset);
}

std::uint64_t next_word_end(std::string_view text, std::uint64_t offset)
{
    return kit::core::text_edit::word_end_after(text, offset);
}

SpanStyle style_at(std::span<Span const> spans, std::uint64_t offset)
{
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        std::uint64_t const end = start + spans[i].len;
        if ((start < offset && offset <= end) || (offset == 0 && i == 0)) {
            SpanStyle style = spans[i].style;
            // How a "#" was written goes to no text typed beside it.
            style.escaped_hash = false;
            if (offset == end) {
                // Typing continues after the span: a link, raw text or code goes on
                // only into a neighbour that carries it too (the caret is drawn after a
                // code span's closing mark).
                bool const has_next = i + 1 < spans.size();
                if (!has_next || !same_text(spans[i + 1].style.link, style.link))
                    style.link.reset();
                if (!has_next || !spans[i + 1].style.raw)
                    style.raw = false;
                if (!has_next || !spans[i + 1].style.code)
                    style.code = false;
            }
            return style;
        }
        start = end;
    }
    return {};
}

}
