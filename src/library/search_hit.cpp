// A search hit as the palette shows it: where the match lies and the one-line
// snippet around it with the query's terms marked.

#include "library/search.hpp"

#include "unicode/chars.hpp"
#include "unicode/properties.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace library::search {

namespace {

constexpr std::uint64_t CONTEXT_BEFORE = 32;
constexpr std::uint64_t SNIPPET_LENGTH = 120;
constexpr std::string_view ELLIPSIS = "\xe2\x80\xa6";

bool is_white_space_at(std::string_view text, std::size_t at)
{
    return unicode::chars::is_white_space(unicode::chars::decode(text, at).ch);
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
        auto c = unicode::chars::decode(text, at);
        if (!unicode::chars::is_white_space(c.ch))
            return at;
        at += c.len;
    }
    return 0;
}

// A line of a table: its first character that is not white space is "|".
bool is_table_row(std::string_view line)
{
    return unicode::chars::trim(line).starts_with('|');
}

// The shown text of a stretch of a line, and where each byte of the stretch landed
// in it, so highlights found in the folded line can be placed.
class Shown {
public:
    Shown(std::string& text, std::size_t length)
        : m_text(text)
        , m_before(length + 1, text.size())
        , m_after(length + 1, text.size())
    {
    }

    // Every character as written, each control character as a space.
    void plain(std::string_view line, std::size_t from, std::size_t to)
    {
        m_from = from;
        for (std::size_t at = from; at < to;)
            at = append_char(line, at);
    }

    // The cells of a table row in the table's order, separated as by the page's
    // rules, each cell isolated so that right-to-left cells next to each other keep
    // their places instead of reading as one right-to-left run.
    void cells(std::string_view line, std::size_t from, std::size_t to)
    {
        m_from = from;
        std::size_t at = from;
        bool first = true;
        while (at < to) {
            std::size_t end = at;
            while (end < to && !(line[end] == '|' && (end == 0 || line[end - 1] != '\\')))
                ++end;
            std::size_t cell_start = at, cell_end = end;
            while (cell_start < cell_end && line[cell_start] == ' ')
                ++cell_start;
            while (cell_end > cell_start && line[cell_end - 1] == ' ')
                --cell_end;
            // The blank before a row's first "|" and after its last is no cell.
            bool const outer = cell_start == cell_end && (at == from || end == to);
            skip(at, cell_start);
            if (!outer) {
                if (!first)
                    m_text += CELL_SEPARATOR;
                first = false;
                m_text += FIRST_STRONG_ISOLATE;
                for (std::size_t c = cell_start; c < cell_end;)
                    c = line[c] == '\\' && c + 1 < cell_end && line[c + 1] == '|' ? skip(c, c + 1) : append_char(line, c);
                m_text += POP_DIRECTIONAL_ISOLATE;
            }
            skip(cell_end, std::min(end + 1, to));
            at = std::min(end + 1, to);
        }
    }

    // A range of stretch offsets as a range of the shown text.
    HighlightRange range(std::uint64_t start, std::uint64_t end) const
    {
        return { m_before[start], end > start ? m_after[end - 1] : m_before[start] };
    }

private:
    static constexpr std::string_view CELL_SEPARATOR = " | ";
    static constexpr std::string_view FIRST_STRONG_ISOLATE = "\u2068";
    static constexpr std::string_view POP_DIRECTIONAL_ISOLATE = "\u2069";

    std::size_t append_char(std::string_view line, std::size_t at)
    {
        std::size_t const next = unicode::next_char(line, at);
        mark_before(at, next);
        std::size_t decoded = at;
        if (unicode::is_control(unicode::decode_utf8(line, decoded)))
            m_text += ' ';
        else
            m_text.append(line.substr(at, next - at));
        mark_after(at, next);
        return next;
    }

    // Bytes that are not shown.
    std::size_t skip(std::size_t at, std::size_t to)
    {
        mark_before(at, to);
        mark_after(at, to);
        return to;
    }

    void mark_before(std::size_t at, std::size_t to)
    {
        for (std::size_t i = at; i < to; ++i)
            m_before[i - m_from] = m_text.size();
    }
    void mark_after(std::size_t at, std::size_t to)
    {
        for (std::size_t i = at; i < to; ++i)
            m_after[i - m_from] = m_text.size();
    }

    std::string& m_text;
    std::vector<std::uint64_t> m_before;
    std::vector<std::uint64_t> m_after;
    std::size_t m_from { 0 };
};

}

void term_matches(std::string_view stretch, std::span<find::FindQuery const> terms, std::uint64_t shift, std::vector<HighlightRange>& out)
{
    for (auto const& term : terms)
        for (auto [start, end] : find::find_matches(term, stretch))
            out.push_back({ start + shift, end + shift });
}

Snippet snippet(FileSummary const& file, std::uint64_t s, std::uint64_t e, std::uint64_t p, std::uint64_t l, std::span<find::FindQuery const> terms)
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
    // A table is one block of many rows; the snippet shows the row of the match.
    if (is_table_row(text)) {
        auto row_start = text.rfind('\n', p == 0 ? 0 : p - 1);
        s = row_start == std::string_view::npos || p == 0 ? 0 : row_start + 1;
        e = std::min<std::uint64_t>(text.find('\n', p), e);
        l = std::min(l, e - p);
    }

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
    bool const leading_mark = b > s;
    if (leading_mark)
        out.text += ELLIPSIS;
    Shown shown(out.text, c - b);
    if (is_table_row(text.substr(s, e - s)))
        shown.cells(text, b, c);
    else
        shown.plain(text, b, c);
    if (c < e)
        out.text += ELLIPSIS;

    std::vector<HighlightRange> ranges;
    term_matches(folded.substr(b, c - b), terms, 0, ranges);
    for (auto& range : ranges)
        range = shown.range(range.start, range.end);
    std::sort(ranges.begin(), ranges.end(), [](auto const& x, auto const& y) { return x.start < y.start; });
    for (auto const& range : ranges) {
        if (!out.highlights.empty() && range.start <= out.highlights.back().end)
            out.highlights.back().end = std::max(out.highlights.back().end, range.end);
        else
            out.highlights.push_back(range);
    }
    return out;
}

SearchHit make_hit(FileMatch const& match, std::span<find::FindQuery const> terms)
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
