#include "kit/core/text_edit.hpp"

#include "unicode/properties.hpp"
#include "unicode/segment.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace kit::core::text_edit {

std::size_t word_start_before(std::string_view text, std::size_t offset)
{
    std::size_t found = 0;
    for (auto const& s : unicode::word_segments(text)) {
        if (s.start >= offset)
            break;
        if (s.is_word)
            found = s.start;
    }
    return found;
}

std::size_t word_end_after(std::string_view text, std::size_t offset)
{
    for (auto const& s : unicode::word_segments(text))
        if (s.is_word && s.end > offset)
            return s.end;
    return text.size();
}

std::pair<std::size_t, std::size_t> segment_around(std::string_view text, std::size_t offset)
{
    auto const segments = unicode::word_segments(text);
    if (segments.empty())
        return { 0, 0 };
    offset = std::min(offset, text.size());
    for (auto const& s : segments)
        if (offset >= s.start && offset < s.end)
            return { s.start, s.end };
    return { segments.back().start, segments.back().end };
}

std::size_t through_change(std::string_view before, std::string_view after, std::size_t at)
{
    // The common end first: where the stretch could lie in more than one place (a
    // space typed before a space), it is taken as early as it can lie, so a caret just
    // after it, where typing leaves the caret, moves with the text behind it.
    std::size_t const shorter = std::min(before.size(), after.size());
    std::size_t same_end = 0;
    while (same_end < shorter && before[before.size() - 1 - same_end] == after[after.size() - 1 - same_end])
        ++same_end;
    std::size_t same_start = 0;
    while (same_start < shorter - same_end && before[same_start] == after[same_start])
        ++same_start;
    if (at >= before.size() - same_end)
        return after.size() - (before.size() - std::min(at, before.size()));
    if (at <= same_start)
        return at;
    return after.size() - same_end;
}

bool is_typed_text(std::string_view text)
{
    if (text.empty())
        return false;
    std::size_t i = 0;
    while (i < text.size())
        if (unicode::is_control(unicode::decode_utf8(text, i)))
            return false;
    return true;
}

}
