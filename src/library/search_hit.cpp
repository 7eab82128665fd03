// A search hit as the palette shows it: where the match lies and the one-line
// snippet around it with the query's terms marked.

#include "library/search.hpp"

#include "note/chars.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace library::search {

namespace {

constexpr std::uint64_t CONTEXT_BEFORE = 32;
constexpr std::uint64_t SNIPPET_LENGTH = 120;
constexpr std::string_view ELLIPSIS = "\xe2\x80\xa6";
constexpr std::string_view LEFT_TO_RIGHT_MARK = "\u200E";

bool is_white_space_at(std::string_view text, std::size_t at)
{
    return note::chars::is_white_space(note::chars::decode(text, at).ch);
}

struct Line {
    std::size_t index { 0 };
    std::uint64_t start { 0 };
    std::uint64_t end { 0 };
};

// The line holding `offset`: the last one that starts at or before it.
Line line_at(FileSummary const& file, std::uint64_t offset)
{
    auto const& starts = file.line_starts;
    auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    std::size_t index = after == starts.begin() ? 0 : static_cast<std::size_t>(after - starts.begin()) - 1;
    std::uint64_t start = starts.empty() ? 0 : starts[index];
    std::uint64_t end = index + 1 < starts.size() ? starts[index + 1] - 1 : file.text_folded.size();
    return { index, start, end };
}

std::uint64_t first_non_white_space(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        auto c = note::chars::decode(text, at);
        if (!note::chars::is_white_space(c.ch))
            return at;
        at += c.len;
    }
    return 0;
}

// The two-byte controls U+0080 to U+009F: "\xc2" and a byte up to "\x9f".
bool is_two_byte_control(std::string_view text, std::size_t at)
{
    return static_cast<unsigned char>(text[at]) == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

}

void term_matches(std::string_view stretch, std::span<TermSearcher const> terms, std::uint64_t shift, std::vector<HighlightRange>& out)
{
    for (auto const& term : terms) {
        if (term.needle().empty())
            continue;
        for (auto found = term.find(stretch); found; found = term.find(stretch, *found + term.length_at(stretch, *found)))
            out.push_back({ *found + shift, *found + term.length_at(stretch, *found) + shift });
    }
}

Snippet snippet(FileSummary const& file, std::uint64_t s, std::uint64_t e, std::uint64_t p, std::uint64_t l, std::span<TermSearcher const> terms)
{
    e = std::min<std::uint64_t>(e, file.text_folded.size());
    s = std::min(s, e);
    p = std::clamp(p, s, e);
    l = std::min(l, e - p);
    // Only the line is given back as written; from here on offsets are the line's own.
    std::string const written = file.text_range(s, e);
    std::string_view const text = written;
    std::string_view const folded = std::string_view(file.text_folded).substr(s, e - s);
    p -= s;
    e -= s;
    s = 0;

    std::uint64_t a = p < CONTEXT_BEFORE ? 0 : p - CONTEXT_BEFORE;
    a = std::max(a, s);
    while (a < p && !unicode::is_char_boundary(text, a))
        ++a;
    // Starts at a word: just after the first white space before the match.
    if (a > s && a != p) {
        for (std::size_t at = a; at < p; at = unicode::next_char(text, at)) {
            if (is_white_space_at(text, at)) {
                a = unicode::next_char(text, at);
                break;
            }
        }
    }
    while (a < p && is_white_space_at(text, a))
        a = std::min<std::uint64_t>(unicode::next_char(text, a), p);
    std::uint64_t const b = a;

    std::uint64_t c = std::min(std::max(b + SNIPPET_LENGTH, p + l), e);
    c = unicode::floor_char_boundary(text, c);
    // Ends at a word: just before the last white space after the match.
    if (c < e) {
        std::optional<std::uint64_t> last_space;
        for (std::size_t at = p + l; at < c; at = unicode::next_char(text, at))
            if (is_white_space_at(text, at))
                last_space = at;
        if (last_space)
            c = *last_space;
    }

    Snippet out;
    // A table row reads left to right on the page whatever its cells hold; without
    // the mark a row whose first letter is Hebrew would show its cells reversed.
    if (unicode::trim_white_space(text.substr(s, e - s)).starts_with('|'))
        out.text += LEFT_TO_RIGHT_MARK;
    bool const leading_mark = b > s;
    if (leading_mark)
        out.text += ELLIPSIS;
    std::uint64_t const lead = out.text.size();
    // Each two-byte control shown as a one-byte space moves every later offset back one.
    std::vector<std::uint64_t> shrunk_at;
    for (std::size_t at = b; at < c;) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7f) {
            out.text += ' ';
            ++at;
        } else if (is_two_byte_control(text, at)) {
            out.text += ' ';
            shrunk_at.push_back(at - b);
            at += 2;
        } else {
            std::size_t next = unicode::next_char(text, at);
            out.text.append(text.substr(at, next - at));
            at = next;
        }
    }
    if (c < e)
        out.text += ELLIPSIS;

    std::vector<HighlightRange> ranges;
    term_matches(folded.substr(b, c - b), terms, 0, ranges);
    auto shown = [&](std::uint64_t offset) {
        auto before = std::lower_bound(shrunk_at.begin(), shrunk_at.end(), offset) - shrunk_at.begin();
        return offset - static_cast<std::uint64_t>(before) + lead;
    };
    for (auto& range : ranges)
        range = { shown(range.start), shown(range.end) };
    std::sort(ranges.begin(), ranges.end(), [](auto const& x, auto const& y) { return x.start < y.start; });
    for (auto const& range : ranges) {
        if (!out.highlights.empty() && range.start <= out.highlights.back().end)
            out.highlights.back().end = std::max(out.highlights.back().end, range.end);
        else
            out.highlights.push_back(range);
    }
    return out;
}

SearchHit make_hit(FileMatch const& match, std::span<TermSearcher const> terms)
{
    auto const& file = *match.file;
    SearchHit hit { file.path, file.title, file.kind, std::monostate {}, {} };
    if (match.position) {
        auto const [p, l] = *match.position;
        auto line = line_at(file, p);
        if (file.kind == DocumentKind::Note) {
            auto matched = std::make_shared<std::string const>(std::string_view(file.text_folded).substr(p, l));
            hit.location = NoteRange { line.index, p - line.start, p + l - line.start, std::move(matched) };
        } else if (line.index < file.line_keys.size()) {
            hit.location = file.line_keys[line.index];
        }
        hit.snippet = snippet(file, line.start, line.end, p, l, terms);
    } else {
        // Folding leaves white space as it is.
        auto f = first_non_white_space(file.text_folded);
        auto line = line_at(file, f);
        hit.snippet = snippet(file, f, line.end, f, 0, terms);
    }
    return hit;
}

}
