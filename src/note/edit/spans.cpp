/*
 * Walks the spans in order, adding up their lengths to find where each begins, and copies out the
 * overlaps until a span reaches the end of the range.
 */
#include "note/edit/spans.hpp"

#include <algorithm>

namespace note::edit {

std::vector<doc::Span> spans_in_range(std::span<doc::Span const> spans, std::uint64_t start, std::uint64_t end)
{
    std::vector<doc::Span> out;
    std::uint64_t at = 0;
    for (auto const& span : spans) {
        std::uint64_t const span_end = at + span.len;
        std::uint64_t const from = std::max(at, start);
        std::uint64_t const to = std::min(span_end, end);
        // An empty overlap yields no span.
        if (from < to) {
            doc::Span cut = span;
            cut.len = to - from;
            out.push_back(std::move(cut));
        }
        if (span_end >= end)
            break;
        at = span_end;
    }
    return out;
}

}
