#include "note/markdown/inline.hpp"

#include "note/markdown.hpp"
#include "note/parse.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace note::markdown::inline_ {

using doc::SharedText;
using doc::Span;
using doc::SpanStyle;

namespace {

constexpr std::string_view WIKI_OPEN = "[[";
constexpr std::size_t MAX_HEADING_HASHES = 6;
constexpr std::size_t MAX_ORDERED_DIGITS = 9;

bool is_wiki_target(SharedText const& target)
{
    return doc::text_of(target).starts_with(WIKI_OPEN);
}

std::string_view wiki_name(SharedText const& target)
{
    return doc::text_of(target).substr(WIKI_OPEN.size());
}

SpanStyle style_of(StyledChar const& c)
{
    return { c.link, c.bold, c.italic, c.strikethrough, c.code, c.raw };
}

void set_style(StyledChar& c, SpanStyle const& style)
{
    c.link = style.link;
    c.bold = style.bold;
    c.italic = style.italic;
    c.strikethrough = style.strikethrough;
    c.code = style.code;
    c.raw = style.raw;
}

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
        Span span = Span::styled(c.len, style_of(c));
        if (!spans.empty() && spans.back().same_style(span))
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

constexpr char32_t NO_BREAK_SPACE = 0xA0;
constexpr char32_t LINE_TABULATION = 0x0B;
constexpr char32_t FORM_FEED = 0x0C;

// White space the writer keeps where it stands: a no-break space is how a line is
// indented on purpose, and the reader takes a form feed or a vertical tab for text,
// not for a space.
bool is_kept_white(char32_t c)
{
    return c == NO_BREAK_SPACE || c == FORM_FEED || c == LINE_TABULATION;
}

std::string_view kept_white_entity(char32_t c)
{
    switch (c) {
    case FORM_FEED:
        return "&#12;";
    case LINE_TABULATION:
        return "&#11;";
    default:
        return "&nbsp;";
    }
}

// White space the writer may move or drop.
bool is_loose_white(char32_t c)
{
    return !is_kept_white(c) && unicode::chars::is_white_space(c);
}

// ---------------------------------------------------------------------------
// Canonical form
// ---------------------------------------------------------------------------

struct Canonical {
    std::string text;
    // Offsets into `text`.
    std::vector<StyledChar> chars;
    std::vector<Span> spans;
    // As `spans`, with white space keeping every style both its neighbours have.
    std::vector<Span> shared_spans;
};

// A code span's own white space is its content, which its backticks keep.
bool is_code_content(StyledChar const& c)
{
    return c.code && c.ch != '\n';
}

// White space of the text itself, not of a code span or raw text, that the writer may
// move, drop or restyle.
bool is_loose_space(StyledChar const& c)
{
    return is_loose_white(c.ch) && !is_code_content(c) && !c.raw;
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
    if (at < n && chars[at].raw && chars[at].ch == '<') {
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
    auto const ours = style_markers(style_of(a));
    auto const theirs = style_markers(style_of(b));
    SpanStyle common;
    for (std::size_t i = 0; i < ours.size() && i < theirs.size() && ours[i] == theirs[i]; ++i) {
        switch (ours[i].kind) {
        case Marker::Kind::Link:
            common.link = a.link;
            break;
        case Marker::Kind::Bold:
            common.bold = true;
            break;
        case Marker::Kind::Italic:
            common.italic = true;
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
    if (doc::same_text(a.link, b.link))
        shared.link = a.link;
    shared.bold = a.bold && b.bold;
    shared.italic = a.italic && b.italic;
    shared.strikethrough = a.strikethrough && b.strikethrough;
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
            bool const stretches_wiki = common.link && is_wiki_target(common.link) && !doc::same_text(chars[i].link, common.link);
            for (std::size_t k = i; k < end && !stretches_wiki; ++k)
                set_style(chars[k], common);
        }
        i = end;
    }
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

// Punctuation inside a word gives up the emphasis flags its letters disagree on,
// since emphasis cannot open or close between a letter and punctuation there.
std::vector<Span> repaired_spans(std::vector<StyledChar> chars)
{
    auto const is_repairable = [](StyledChar const& c) {
        return !unicode::chars::is_alphanumeric(c.ch) && !unicode::chars::is_white_space(c.ch) && !c.code && !c.raw;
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
                bool const bold = c.bold && neighbour.bold;
                bool const italic = c.italic && neighbour.italic;
                bool const strikethrough = c.strikethrough && neighbour.strikethrough;
                if (bold == c.bold && italic == c.italic && strikethrough == c.strikethrough)
                    continue;
                c.bold = bold;
                c.italic = italic;
                c.strikethrough = strikethrough;
                changed = true;
            }
        }
    }
    return spans_of(chars);
}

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
std::vector<Span> given_up(std::vector<Span> spans, GiveUp what)
{
    for (auto& s : spans) {
        if (what == GiveUp::LinkStyles && !s.link)
            continue;
        s.bold = s.italic = s.strikethrough = false;
        if (what != GiveUp::Emphasis)
            s.code = false;
        if (what == GiveUp::StylesAndLinks)
            s.link.reset();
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

// ---------------------------------------------------------------------------
// Rendering
// ---------------------------------------------------------------------------

bool is_ascii_punctuation(char32_t c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool consists_of(std::string_view piece, char c)
{
    return !piece.empty() && piece.find_first_not_of(c) == std::string_view::npos;
}

bool needs_escape(char32_t c, std::optional<char32_t> before, std::optional<char32_t> after)
{
    auto const alnum = [](std::optional<char32_t> x) { return x && unicode::chars::is_alphanumeric(*x); };
    switch (c) {
    case '&':
        return alnum(after) || after == U'#';
    case '*':
        return !(!after && (!before || unicode::chars::is_white_space(*before)));
    case '<':
        return (after && unicode::chars::is_alphabetic(*after)) || after == U'/' || after == U'!' || after == U'?';
    case '_':
        return !(alnum(before) && alnum(after));
    case '[':
    case '\\':
    case ']':
    case '~':
    case '`':
        return true;
    default:
        return false;
    }
}

std::optional<char32_t> last_char(std::string_view output)
{
    if (output.empty())
        return std::nullopt;
    return unicode::chars::before(output, output.size());
}

void write_escaped(InlineWriter& w, std::string_view piece, std::string_view line)
{
    std::optional<std::size_t> const first = w.at_line_start ? line_start_escape(piece, line) : std::nullopt;
    // Kept white space that begins or ends a piece is written as entities, which no
    // reader takes for the edge white space it drops, nor a marker for one beside it.
    bool edge = true;
    std::size_t at = 0;
    while (at < piece.size()) {
        auto const d = unicode::chars::decode(piece, at);
        if (is_kept_white(d.ch)) {
            bool const trailing = piece.find_first_not_of("\v\f\xC2\xA0", at) == std::string_view::npos;
            if (edge || trailing) {
                w.output += kept_white_entity(d.ch);
                at += d.len;
                continue;
            }
        }
        edge = false;
        std::optional<char32_t> after;
        if (at + d.len < piece.size())
            after = unicode::chars::decode(piece, at + d.len).ch;
        bool const escape = at == first
            || (w.escape_all ? is_ascii_punctuation(d.ch) : needs_escape(d.ch, last_char(w.output), after));
        if (escape)
            w.output += '\\';
        w.output.append(piece.substr(at, d.len));
        at += d.len;
    }
}

// Verbatim text (inline HTML, an image) goes out as it stands, but where it opens a
// line after the block's first with punctuation or a digit, which could start a block
// there (">", "#", "-", "1.", an HTML block's "<"), it is written after four spaces: the
// reader drops a paragraph line's leading white space, and four spaces start no block
// inside a paragraph.
void write_verbatim(InlineWriter& w, std::string_view piece)
{
    auto const opens_block = [](char c) {
        auto const u = static_cast<unsigned char>(c);
        return u < 0x80 && (is_ascii_digit(c) || is_ascii_punctuation(u));
    };
    if (!piece.empty() && w.output.ends_with('\n') && opens_block(piece.front()))
        w.output += "    ";
    std::size_t at = 0;
    for (std::size_t lf = piece.find('\n'); lf != std::string_view::npos; lf = piece.find('\n', at)) {
        w.output += piece.substr(at, lf + 1 - at);
        at = lf + 1;
        if (at < piece.size() && opens_block(piece[at]))
            w.output += "    ";
    }
    w.output += piece.substr(at);
}

void write_code_span(InlineWriter& w, std::string_view piece)
{
    std::string const fence(unicode::chars::longest_run(piece, '`') + 1, '`');
    bool const pad = piece.starts_with('`') || piece.ends_with('`')
        || (piece.starts_with(' ') && piece.ends_with(' ') && !unicode::chars::is_blank(piece));
    w.output += fence;
    if (pad)
        w.output += ' ';
    w.output += piece;
    if (pad)
        w.output += ' ';
    w.output += fence;
}

// A destination with spaces, parentheses, angle brackets or backslashes goes between
// angle brackets. Inside them "<", ">" and backslashes are escaped with a backslash rather
// than percent-encoded: the reader keeps "%3C" as it stands, so an encoded target would
// read back as another target and the link would be written as plain text. A backslash
// left bare would escape the character after it (an autolink keeps its backslashes).
std::string link_destination(std::string_view target)
{
    if (target.find_first_of("<>() \\") == std::string_view::npos)
        return std::string(target);
    std::string out = "<";
    for (char c : target) {
        if (c == '<' || c == '>' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '>';
    return out;
}

void open_marker(InlineWriter& w, Marker const& marker, bool wiki_form)
{
    switch (marker.kind) {
    case Marker::Kind::Bold:
        w.output += "**";
        break;
    case Marker::Kind::Italic:
        w.output += w.emphasis;
        break;
    case Marker::Kind::Strike:
        w.output += "~~";
        break;
    case Marker::Kind::Link:
        if (!is_wiki_target(marker.target)) {
            w.output += '[';
        } else if (wiki_form) {
            w.output += WIKI_OPEN;
            w.output += wiki_name(marker.target);
            w.output += "]]";
            w.wiki_closed = true;
        } else {
            w.output += WIKI_OPEN;
            w.output += wiki_name(marker.target);
            w.output += '|';
        }
        break;
    }
}

// White space of the text as it stands, but for a carriage return (a note's line breaks
// are line feeds there), which would end its line.
void append_white_space(std::string& output, std::string_view white)
{
    for (char const c : white) {
        if (c == '\r')
            output += "&#13;";
        else
            output += c;
    }
}

// Pending white space is written only once the next solid text is known, so that
// markers close before it; a line break in it ends the line cleanly.
void flush_pending_space(InlineWriter& w)
{
    std::string_view const pending = w.pending_space;
    std::size_t const lf = pending.find('\n');
    if (!w.at_line_start)
        append_white_space(w.output, pending.substr(0, lf));
    if (lf != std::string_view::npos) {
        for (std::size_t at = lf; at != std::string_view::npos; at = pending.find('\n', at + 1)) {
            // Before any text a line break would only open the block with an empty line,
            // which the reader drops as it drops the text's leading white space.
            if (w.output.empty())
                continue;
            while (!w.output.empty() && w.output.back() == ' ')
                w.output.pop_back();
            // An empty line would end the paragraph: a hard break keeps it inside.
            if (!w.output.empty() && w.output.back() == '\n')
                w.output += '\\';
            w.output += '\n';
            w.at_line_start = true;
        }
    }
    // A tab that indents the line is kept from there on: the reader drops a line's
    // leading white space, but not a character reference, after which nothing leads.
    if (w.at_line_start) {
        auto const line = pending.substr(lf == std::string_view::npos ? 0 : pending.rfind('\n') + 1);
        if (auto const tab = line.find('\t'); tab != std::string_view::npos) {
            w.output += "&#9;";
            append_white_space(w.output, line.substr(tab + 1));
            w.at_line_start = false;
        }
    }
    w.pending_space.clear();
}

struct Piece {
    std::size_t span { 0 };
    std::string_view text;
    bool white { false };
};

bool holds(std::span<Marker const> markers, Marker const& marker)
{
    return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

struct Rendering {
    std::string_view text;
    std::vector<Span> const& spans;
    // Per span: part of a wiki link written whole as "[[name]]".
    std::vector<bool> wiki_form;
    // Markers that are open stay open for as long as the text keeps them, and new
    // ones open outermost when they stay open longest; otherwise markers open in
    // their fixed order, closing those that come after a marker that ends.
    bool nested { false };
    InlineWriter w;
    std::vector<Piece> pieces {};
    // The span of the solid piece written last.
    std::optional<std::size_t> last_solid {};

    // The last solid piece from `from` on up to which every solid piece has `marker`.
    std::size_t open_until(std::size_t from, Marker const& marker) const
    {
        std::size_t last = from;
        for (std::size_t p = from + 1; p < pieces.size(); ++p) {
            if (pieces[p].white)
                continue;
            if (!holds(style_markers(spans[pieces[p].span].style()), marker))
                break;
            last = p;
        }
        return last;
    }

    // The markers piece `at` opens after the first `kept` of the open stack, those
    // that stay open longest first.
    std::vector<Marker> fresh_markers(std::size_t at, std::vector<Marker> const& markers, std::size_t kept) const
    {
        std::vector<std::pair<std::size_t, Marker>> fresh;
        for (auto const& m : markers) {
            if (!holds(std::span(w.open).first(kept), m))
                fresh.emplace_back(open_until(at, m), m);
        }
        std::stable_sort(fresh.begin(), fresh.end(), [](auto const& a, auto const& b) { return a.first > b.first; });
        std::vector<Marker> sorted;
        for (auto& [until, m] : fresh)
            sorted.push_back(std::move(m));
        return sorted;
    }

    void solid(std::size_t at)
    {
        std::size_t const span = pieces[at].span;
        std::string_view const piece = pieces[at].text;
        auto markers = style_markers(spans[span].style());
        std::size_t k = 0;
        if (nested) {
            while (k < w.open.size() && holds(markers, w.open[k]))
                ++k;
        } else {
            while (k < markers.size() && k < w.open.size() && markers[k] == w.open[k])
                ++k;
        }
        // A wiki link closes at white space that lay outside it, so that two links to one
        // note with only white space between them are written as two.
        if (last_solid && *last_solid + 1 < span) {
            for (std::size_t m = 0; m < k; ++m) {
                if (w.open[m].kind != Marker::Kind::Link || !is_wiki_target(w.open[m].target))
                    continue;
                bool const apart = std::any_of(spans.begin() + static_cast<std::ptrdiff_t>(*last_solid + 1), spans.begin() + static_cast<std::ptrdiff_t>(span),
                    [&](Span const& between) { return !holds(style_markers(between.style()), w.open[m]); });
                if (apart) {
                    k = m;
                    break;
                }
            }
        }
        last_solid = span;
        // A wiki link written whole is open already for the rest of its text.
        auto const link_open = [&] {
            return std::any_of(w.open.begin(), w.open.begin() + static_cast<std::ptrdiff_t>(k),
                [](Marker const& m) { return m.kind == Marker::Kind::Link; });
        };
        if (wiki_form[span] && link_open()) {
            w.pending_space.clear();
            return;
        }
        if (nested) {
            auto fresh = fresh_markers(at, markers, k);
            markers.assign(w.open.begin(), w.open.begin() + static_cast<std::ptrdiff_t>(k));
            markers.insert(markers.end(), fresh.begin(), fresh.end());
        }
        close_markers(w, k);
        flush_pending_space(w);
        for (std::size_t m = k; m < markers.size(); ++m)
            open_marker(w, markers[m], wiki_form[span]);
        w.open = markers;
        if (!wiki_form[span]) {
            Span const& s = spans[span];
            // The reader takes a wiki link's label as it stands, escapes and all.
            if (s.raw)
                write_verbatim(w, piece);
            else if (in_wiki_label())
                w.output += piece;
            else if (s.code)
                write_code_span(w, piece);
            else
                write_escaped(w, piece, rest_of_line(piece));
        }
        w.at_line_start = false;
    }

    // The text of the piece's line from the piece on, whatever its styles.
    std::string_view rest_of_line(std::string_view piece) const
    {
        auto const from = static_cast<std::size_t>(piece.data() - text.data());
        return text.substr(from, text.find('\n', from) - from);
    }

    bool in_wiki_label() const
    {
        return std::any_of(w.open.begin(), w.open.end(),
            [](Marker const& m) { return m.kind == Marker::Kind::Link && is_wiki_target(m.target); });
    }

    void solid(std::size_t span, std::string_view piece) { pieces.push_back({ span, piece, false }); }
    void space(std::string_view piece) { pieces.push_back({ 0, piece, true }); }

    void run()
    {
        cut();
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            if (pieces[p].white)
                w.pending_space += pieces[p].text;
            else
                solid(p);
        }
        close_markers(w, 0);
    }

    void cut()
    {
        std::size_t at = 0;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            std::string_view const s = text.substr(at, spans[i].len);
            at += spans[i].len;
            // A wiki link written whole is one piece: white space in its name is its own,
            // never pending white space written before it.
            if (spans[i].raw || wiki_form[i]) {
                solid(i, s);
            } else if (spans[i].code) {
                std::size_t from = 0;
                for (std::size_t lf = s.find('\n'); lf != std::string_view::npos; lf = s.find('\n', from)) {
                    if (lf > from)
                        solid(i, s.substr(from, lf - from));
                    space("\n");
                    from = lf + 1;
                }
                if (from < s.size())
                    solid(i, s.substr(from));
            } else {
                std::size_t from = 0;
                while (from < s.size()) {
                    bool const white = is_loose_white(unicode::chars::decode(s, from).ch);
                    std::size_t to = from;
                    while (to < s.size()) {
                        auto const d = unicode::chars::decode(s, to);
                        if (is_loose_white(d.ch) != white)
                            break;
                        to += d.len;
                    }
                    if (white)
                        space(s.substr(from, to - from));
                    else
                        solid(i, s.substr(from, to - from));
                    from = to;
                }
            }
        }
    }
};

std::vector<bool> wiki_groups(std::string_view text, std::vector<Span> const& spans)
{
    std::vector<bool> wiki(spans.size(), false);
    std::size_t at = 0;
    std::size_t i = 0;
    while (i < spans.size()) {
        std::size_t j = i;
        std::size_t len = 0;
        // Emphasis the whole link has goes around it; code, raw text or emphasis over
        // part of it has no place in "[[name]]".
        bool uniform = true;
        while (j < spans.size() && doc::same_text(spans[j].link, spans[i].link)) {
            auto const& s = spans[j];
            uniform = uniform && !s.code && !s.raw && s.bold == spans[i].bold && s.italic == spans[i].italic
                && s.strikethrough == spans[i].strikethrough;
            len += s.len;
            ++j;
        }
        auto const& target = spans[i].link;
        if (is_wiki_target(target) && uniform && text.substr(at, len) == wiki_name(target))
            std::fill(wiki.begin() + static_cast<std::ptrdiff_t>(i), wiki.begin() + static_cast<std::ptrdiff_t>(j), true);
        at += len;
        i = j;
    }
    return wiki;
}

// Where `piece`, verbatim text that opens `markdown`, ends in it: it is written as it
// stands, but for the four spaces a later line of it may open with (`write_verbatim`).
std::optional<std::size_t> written_end(std::string_view markdown, std::string_view piece)
{
    std::size_t at = 0;
    std::size_t from = 0;
    while (from < piece.size()) {
        std::size_t const lf = piece.find('\n', from);
        std::string_view const line = piece.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf + 1 - from);
        if (from > 0 && !markdown.substr(at).starts_with(line) && markdown.substr(at).starts_with("    "))
            at += 4;
        if (!markdown.substr(at).starts_with(line))
            return std::nullopt;
        at += line.size();
        from += line.size();
    }
    return at;
}

// Inline HTML that opens a block's text could open an HTML block there: the white space
// kept before it is written as references (at a line's start a reader drops it); HTML
// that opened a link's text, which the reader takes without the link, goes back inside
// the link; a line of the tag alone ends in a hard break, so that it is not a line of
// its own; or else the HTML goes inside a link without text and destination, which the
// reader takes for the HTML alone, as it did when the note was read.
std::string with_html_kept_inline(std::string markdown, std::string_view text, std::vector<Span> const& spans)
{
    if (!markdown.starts_with('<'))
        return markdown;
    std::string const before = white_space_references(text.substr(0, text.find('<')), {});
    if (!before.empty())
        return before + markdown;
    auto const opens_html_block = [](std::string_view written) {
        return parse::top_level_tags(written.substr(0, written.find('\n'))) == std::vector { commonmark::Tag::HtmlBlock };
    };
    if (!opens_html_block(markdown))
        return markdown;
    // Where the HTML ends, which opens the text but for white space the canonical form drops.
    std::optional<std::size_t> html;
    std::size_t lead = 0;
    for (Span const& span : spans) {
        if (span.raw) {
            if (text.substr(0, lead).find_first_not_of(" \t\r\n") == std::string_view::npos)
                html = written_end(markdown, text.substr(lead, span.len));
            break;
        }
        lead += span.len;
    }
    // The white space between them, which the link's text had, goes into it again.
    std::size_t const bracket = html ? std::min(markdown.find_first_not_of(" \t\n", *html), markdown.size()) : markdown.size();
    std::string_view const after = std::string_view(markdown).substr(bracket);
    if (after.starts_with('[') && !after.starts_with("[[")) {
        markdown.erase(bracket, 1);
        markdown.insert(0, 1, '[');
        return markdown;
    }
    if (std::size_t const lf = markdown.find('\n'); lf != std::string::npos) {
        std::string broken = markdown;
        broken.insert(lf, 1, '\\');
        if (!opens_html_block(broken) || !html)
            return broken;
    }
    if (html) {
        markdown.insert(*html, "]()");
        markdown.insert(0, 1, '[');
    }
    return markdown;
}

std::string render(std::string_view text, std::vector<Span> const& spans, char emphasis, bool escape_all, bool nested = false)
{
    Rendering r { text, spans, wiki_groups(text, spans), nested, {} };
    r.w.emphasis = emphasis;
    r.w.escape_all = escape_all;
    r.run();
    return with_html_kept_inline(std::move(r.w.output), text, spans);
}

// ---------------------------------------------------------------------------
// Choosing
// ---------------------------------------------------------------------------

enum class Verdict {
    Exact,
    TextEqual,
    Miss,
};

// Whether two span lists over `text` agree byte for byte by `same`, which is given the
// two spans and the bytes they share.
template <typename Same>
bool spans_agree(std::string_view text, std::vector<Span> const& written, std::vector<Span> const& read, Same same)
{
    std::size_t wi = 0;
    std::size_t ri = 0;
    std::uint64_t w_left = written.empty() ? 0 : written[0].len;
    std::uint64_t r_left = read.empty() ? 0 : read[0].len;
    std::size_t at = 0;
    while (wi < written.size() && ri < read.size()) {
        std::uint64_t const step = std::min(w_left, r_left);
        if (!same(written[wi], read[ri], text.substr(std::min(at, text.size()), step)))
            return false;
        at += step;
        w_left -= step;
        r_left -= step;
        if (w_left == 0 && ++wi < written.size())
            w_left = written[wi].len;
        if (r_left == 0 && ++ri < read.size())
            r_left = read[ri].len;
    }
    return wi == written.size() && ri == read.size();
}

// Raw text is written as it was read, and some of it reads as Markdown only in
// its note (a footnote reference, an image by reference): read alone it comes
// back as plain text of the same bytes, which still counts as the same.
bool read_as_raw(Span const& w, Span const& r)
{
    return w.raw && !r.link && !r.bold && !r.italic && !r.strikethrough && !r.code && !r.raw;
}

bool same_styles(std::string_view text, std::vector<Span> const& written, std::vector<Span> const& read)
{
    return spans_agree(text, written, read, [](Span const& w, Span const& r, std::string_view) { return w.same_style(r) || read_as_raw(w, r); });
}

// The links and verbatim text (images, embeds) of two span lists agree: what no
// rendering may give up, as the user could not get it back. White space that the
// canonical form moved out of a link may come back inside it, as no link is lost.
bool same_marks(std::string_view text, std::vector<Span> const& written, std::vector<Span> const& read)
{
    return spans_agree(text, written, read, [](Span const& w, Span const& r, std::string_view bytes) {
        return (doc::same_text(w.link, r.link) && w.raw == r.raw) || read_as_raw(w, r)
            || (!w.link && !w.raw && !r.raw && bytes.find_first_not_of(" \t\n") == std::string_view::npos);
    });
}

struct ReadBack {
    Verdict verdict { Verdict::Miss };
    // The text reads back with the links and verbatim text of `marks`.
    bool marks_kept { false };
};

ReadBack read_back(std::string const& markdown, std::string_view text, std::vector<Span> const& spans, std::vector<Span> const& marks)
{
    auto const model = parse(markdown);
    if (model.blocks.size() != 1)
        return {};
    auto const& block = *model.blocks.front();
    if (!block.kind.is(doc::BlockKind::Tag::Paragraph) || block.text != text)
        return {};
    return { same_styles(text, spans, block.spans) ? Verdict::Exact : Verdict::TextEqual, same_marks(text, marks, block.spans) };
}

std::string continued(std::string result, std::string_view continuation)
{
    if (continuation.empty())
        return result;
    std::string out;
    out.reserve(result.size());
    for (char c : result) {
        out += c;
        if (c == '\n')
            out += continuation;
    }
    return out;
}

enum class SpanChoice {
    Canonical,
    Repaired,
    // Links lose their styles, the rest keeps its own.
    LinksUnstyled,
    // Only links and verbatim text stay.
    LinksKept,
    // Only links, code spans and verbatim text stay: a code span's white space is its
    // text, which plain text at a line's edge would lose.
    CodeKept,
    Plain,
    Single,
};

struct Candidate {
    char emphasis;
    bool escape_all;
    SpanChoice spans;
};

// Tried in order: the styles as they are, then with more escaping, then giving
// styles up step by step, links last of all.
constexpr std::array<Candidate, 11> CANDIDATES { {
    { '*', false, SpanChoice::Canonical },
    { '_', false, SpanChoice::Canonical },
    { '*', true, SpanChoice::Canonical },
    { '*', false, SpanChoice::Repaired },
    { '*', false, SpanChoice::LinksUnstyled },
    { '*', false, SpanChoice::LinksKept },
    { '*', true, SpanChoice::LinksKept },
    { '*', false, SpanChoice::CodeKept },
    { '*', false, SpanChoice::Plain },
    { '*', true, SpanChoice::Plain },
    { '*', false, SpanChoice::Single },
} };

}

std::optional<std::size_t> line_start_escape(std::string_view piece, std::string_view line)
{
    if (consists_of(piece, '#') && piece.size() <= MAX_HEADING_HASHES)
        return 0;
    if (piece.starts_with('>') || consists_of(piece, '*') || consists_of(piece, '+') || consists_of(piece, '-')
        || consists_of(piece, '='))
        return 0;
    // Dashes with pipes or colons would be a table's delimiter row under the line above.
    if (line.find('-') != std::string_view::npos && line.find_first_not_of("-:| \t") == std::string_view::npos)
        return 0;
    std::size_t digits = 0;
    while (digits < piece.size() && is_ascii_digit(piece[digits]))
        ++digits;
    if (digits >= 1 && digits <= MAX_ORDERED_DIGITS && piece.size() == digits + 1
        && (piece[digits] == '.' || piece[digits] == ')'))
        return digits;
    return std::nullopt;
}

// A block's text of white space alone that is not blank, as character references: the
// canonical form drops a line's edge white space, which would leave nothing of it. The
// text's own edge line breaks are dropped as well, and a line left empty inside it is a
// hard break, so that the block stays one. Later lines open with `continuation`.
std::string white_space_references(std::string_view text, std::string_view continuation)
{
    std::size_t const first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    text = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
    std::string out;
    bool empty_line = false;
    std::size_t at = 0;
    while (at < text.size()) {
        auto const d = unicode::chars::decode(text, at);
        at += d.len;
        if (d.ch == '\n') {
            if (empty_line)
                out += '\\';
            out += '\n';
            out += continuation;
            empty_line = true;
        } else if (d.ch != ' ' && d.ch != '\t' && d.ch != '\r') {
            out += "&#" + std::to_string(static_cast<std::uint32_t>(d.ch)) + ';';
            empty_line = false;
        }
    }
    return out;
}

bool Marker::operator==(Marker const& other) const
{
    return kind == other.kind && (kind != Kind::Link || doc::text_of(target) == doc::text_of(other.target));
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
            set_style(c, style);
            out.push_back(std::move(c));
            at += d.len;
        }
    };
    for (auto const& span : spans)
        take(std::min<std::size_t>(text.size(), at + span.len), span.style());
    // Spans always cover the text; should they fall short, the rest is written
    // plain rather than lost.
    take(text.size(), {});
    return out;
}

std::vector<Marker> style_markers(SpanStyle const& style)
{
    std::vector<Marker> markers;
    // A wiki link's label is read as it stands, so emphasis goes around the link:
    // "**[[Settings]]**" is a bold link, "[[Settings|**Settings**]]" a label of asterisks.
    bool const wiki = style.link && is_wiki_target(style.link);
    if (style.link && !wiki)
        markers.push_back({ Marker::Kind::Link, style.link });
    if (style.bold)
        markers.push_back({ Marker::Kind::Bold, nullptr });
    if (style.italic)
        markers.push_back({ Marker::Kind::Italic, nullptr });
    if (style.strikethrough)
        markers.push_back({ Marker::Kind::Strike, nullptr });
    if (wiki)
        markers.push_back({ Marker::Kind::Link, style.link });
    return markers;
}

void close_markers(InlineWriter& w, std::size_t depth)
{
    while (w.open.size() > depth) {
        Marker const marker = std::move(w.open.back());
        w.open.pop_back();
        switch (marker.kind) {
        case Marker::Kind::Bold:
            w.output += "**";
            break;
        case Marker::Kind::Italic:
            w.output += w.emphasis;
            break;
        case Marker::Kind::Strike:
            w.output += "~~";
            break;
        case Marker::Kind::Link:
            if (!is_wiki_target(marker.target)) {
                w.output += "](";
                w.output += link_destination(doc::text_of(marker.target));
                w.output += ')';
            } else if (w.wiki_closed) {
                w.wiki_closed = false;
            } else {
                w.output += "]]";
            }
            break;
        }
    }
}

namespace {

// A rendering, whether it reads back as the styles it was made from rather than as
// styles given up or as another text, and whether it is the first rendering tried, of
// the styles nested as they close.
struct Form {
    std::string markdown;
    bool settled { true };
    bool nested { true };
};

Form inline_form(std::string_view text, std::vector<Span> const& spans)
{
    auto const canon = canonical_form(text, spans);
    if (canon.text.empty())
        return {};
    // First the styles as read, white space keeping what its neighbours share and
    // markers nested as they close ("*a **b** c*"); the renderings below give up
    // what this cannot write.
    std::string nested = render(canon.text, canon.shared_spans, '*', false, true);
    auto const nested_back = read_back(nested, canon.text, canon.shared_spans, canon.shared_spans);
    if (nested_back.verdict == Verdict::Exact)
        return { std::move(nested), true, true };

    bool const linked = std::any_of(canon.spans.begin(), canon.spans.end(), [](Span const& span) { return span.link != nullptr; });
    bool const coded = std::any_of(canon.spans.begin(), canon.spans.end(), [](Span const& span) { return span.code; });
    std::optional<std::string> first;
    std::optional<std::string> marked;
    std::optional<std::string> exact;
    std::optional<std::string> text_equal;
    std::optional<std::vector<Span>> repaired;
    std::optional<std::vector<Span>> links_unstyled;
    std::optional<std::vector<Span>> links_kept;
    std::optional<std::vector<Span>> code_kept;
    std::optional<std::vector<Span>> plain;
    std::optional<std::vector<Span>> single;
    auto const lazily = [](std::optional<std::vector<Span>>& spans, auto make) -> std::vector<Span> const& {
        if (!spans)
            spans = make();
        return *spans;
    };
    for (auto const& candidate : CANDIDATES) {
        std::vector<Span> const* spans = &canon.spans;
        switch (candidate.spans) {
        case SpanChoice::Canonical:
            break;
        case SpanChoice::Repaired:
            spans = &lazily(repaired, [&] { return repaired_spans(canon.chars); });
            break;
        case SpanChoice::LinksUnstyled:
        case SpanChoice::LinksKept:
            // Without links these are the canonical and the plain renderings.
            if (!linked)
                continue;
            spans = candidate.spans == SpanChoice::LinksUnstyled
                ? &lazily(links_unstyled, [&] { return given_up(canon.spans, GiveUp::LinkStyles); })
                : &lazily(links_kept, [&] { return given_up(canon.spans, GiveUp::Styles); });
            break;
        case SpanChoice::CodeKept:
            // Without code spans this is the rendering that keeps links alone.
            if (!coded)
                continue;
            spans = &lazily(code_kept, [&] { return given_up(canon.spans, GiveUp::Emphasis); });
            break;
        case SpanChoice::Plain:
            spans = &lazily(plain, [&] { return given_up(canon.spans, GiveUp::StylesAndLinks); });
            break;
        case SpanChoice::Single:
            spans = &lazily(single, [&] { return single_span(canon.text); });
            break;
        }
        std::string markdown = render(canon.text, *spans, candidate.emphasis, candidate.escape_all);
        auto const back = read_back(markdown, canon.text, *spans, canon.spans);
        if (!first)
            first = markdown;
        if (back.verdict == Verdict::Exact && back.marks_kept)
            return { std::move(markdown), candidate.spans == SpanChoice::Canonical, false };
        if (back.verdict != Verdict::Miss && back.marks_kept && !marked)
            marked = markdown;
        if (back.verdict == Verdict::Exact && !exact)
            exact = markdown;
        if (back.verdict == Verdict::TextEqual && !text_equal)
            text_equal = std::move(markdown);
    }
    // Links and verbatim text come first, then the styles of the rest.
    for (auto* kept : { &marked, &exact, &text_equal })
        if (*kept)
            return { std::move(**kept), false, false };
    return { std::move(*first), false, false };
}

// How often a rendering that gave styles up is read back before the writer stops
// looking for one that settles.
constexpr int MAX_REWRITES = 32;

// The rendering of what `markdown` reads back as; none where that is not one paragraph.
std::optional<Form> form_read_back(std::string const& markdown)
{
    auto const back = parse(markdown);
    if (back.blocks.size() != 1 || !back.blocks.front()->kind.is(doc::BlockKind::Tag::Paragraph))
        return std::nullopt;
    return inline_form(back.blocks.front()->text, back.blocks.front()->spans);
}

}

std::string write_spans(doc::Block const& block, std::string_view continuation)
{
    Form form = inline_form(block.text, block.spans);
    // Another rendering that keeps the styles reads back as styles whose own rendering
    // may be the first one tried, as where white space moved into or out of a style:
    // that one is taken then, as a note written from what it reads back as has it.
    if (form.settled && !form.nested) {
        if (auto again = form_read_back(form.markdown); again && again->nested)
            form = std::move(*again);
    }
    // A rendering that gave styles up reads back as other styles, which may render
    // otherwise. Reading back and rendering again is followed until it settles: at a
    // rendering that keeps its own styles or is written the same again, or on a round
    // of renderings that write each other in turn, where the least of them is taken.
    // A note written from what it reads back as then follows the same renderings to
    // the same end, so it is written the same again.
    std::vector<std::string> seen;
    while (!form.settled && seen.size() < MAX_REWRITES) {
        auto again = form_read_back(form.markdown);
        if (!again) {
            // Written as it stands this would read back as other blocks; the one
            // before it read back as this paragraph.
            if (!seen.empty())
                form.markdown = std::move(seen.back());
            break;
        }
        seen.push_back(std::move(form.markdown));
        form = std::move(*again);
        auto const round = std::find(seen.begin(), seen.end(), form.markdown);
        if (round != seen.end()) {
            form.markdown = *std::min_element(round, seen.end());
            break;
        }
    }
    if (!form.settled && seen.size() == MAX_REWRITES)
        form.markdown = std::move(seen.front());
    return continued(std::move(form.markdown), continuation);
}

}
