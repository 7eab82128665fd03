#include "unicode/bidi.hpp"

#include "unicode/properties.hpp"

#include <algorithm>

namespace unicode {

namespace {

struct Line {
    std::size_t begin;
    std::size_t end;
};

Line line_at(std::string_view text, std::size_t at)
{
    std::size_t const begin = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    std::size_t const end = std::min(text.find('\n', at), text.size());
    return { begin, end };
}

bool reads_right_to_left(std::string_view text, Line line)
{
    std::string_view const s = text.substr(line.begin, line.end - line.begin);
    return may_hold_right_to_left(s) && starts_right_to_left(s);
}

// Where an arrow enters `line` of `text`: where it starts to go on along that line.
std::size_t entry(std::string_view text, Line line, bool rightward)
{
    bool const forward = rightward != reads_right_to_left(text, line);
    return forward ? line.begin : line.end;
}

}

bool may_hold_right_to_left(std::string_view line)
{
    // Hebrew, the first right-to-left script, starts at U+0590 (lead byte 0xD6); the
    // bidi controls lie above it too.
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xD6; });
}

std::optional<std::size_t> arrow_step(std::string_view text, std::size_t caret, bool rightward, CaretStep later, CaretStep earlier)
{
    caret = std::min(caret, text.size());
    Line const line = line_at(text, caret);
    bool const forward = rightward != reads_right_to_left(text, line);
    // A step stays in its line: the line's edge is a stop of its own.
    if (forward && caret < line.end)
        return std::min(later(text, caret), line.end);
    if (!forward && caret > line.begin)
        return std::max(earlier(text, caret), line.begin);
    if (!rightward)
        return line.begin == 0 ? std::nullopt : std::optional(entry(text, line_at(text, line.begin - 1), false));
    return line.end == text.size() ? std::nullopt : std::optional(entry(text, line_at(text, line.end + 1), true));
}

std::size_t arrow_entry(std::string_view text, bool rightward)
{
    return entry(text, line_at(text, rightward ? 0 : text.size()), rightward);
}

}
