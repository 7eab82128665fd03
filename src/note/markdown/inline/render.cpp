#include "note/markdown/inline/render.hpp"

#include "base/ascii.hpp"
#include "note/markdown/inline.hpp"
#include "note/markdown/inline/common.hpp"
#include "note/parse.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <optional>
#include <span>

namespace note::markdown::inline_ {

using doc::Span;

namespace {

constexpr std::size_t MAX_HEADING_HASHES = 6;
constexpr std::size_t MAX_ORDERED_DIGITS = 9;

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

// The state of one rendering.
struct InlineWriter {
    std::string output;
    std::vector<Marker> open;
    std::string pending_space;
    char emphasis { '*' };
    // Bold and italics read or typed with "_" are written with it.
    bool keep_delimiters { false };
    bool escape_all { false };
    bool at_line_start { true };
    // A wiki link written whole when opened has nothing left to close.
    bool wiki_closed { false };
};

bool is_ascii_punctuation(char32_t c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

using base::is_ascii_digit;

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

// `line` gives the text of the piece's line from the piece on; only a piece that opens
// its line asks for it, as finding its end in a paragraph of one long line again for
// every word would cost the square of the line.
template <typename Line>
void write_escaped(InlineWriter& w, std::string_view piece, Line line, bool escaped_hash)
{
    std::optional<std::size_t> const first = w.at_line_start ? line_start_escape(piece, line()) : std::nullopt;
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
        // A "#" escaped opens no tag: only one read so is written so.
        bool const escape = at == first || (d.ch == U'#' ? escaped_hash
            : w.escape_all ? is_ascii_punctuation(d.ch) : needs_escape(d.ch, last_char(w.output), after));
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

// Pops and writes closing markers until `depth` stay open.
void close_markers(InlineWriter& w, std::size_t depth)
{
    while (w.open.size() > depth) {
        Marker const marker = std::move(w.open.back());
        w.open.pop_back();
        switch (marker.kind) {
        case Marker::Kind::Bold:
            w.output.append(2, marker.delimiter == '_' ? '_' : '*');
            break;
        case Marker::Kind::Italic:
            w.output += marker.delimiter ? marker.delimiter : w.emphasis;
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

// Opens the marker; bold and italic remember the character they opened with, which
// closes them.
void open_marker(InlineWriter& w, Marker& marker, bool wiki_form)
{
    switch (marker.kind) {
    case Marker::Kind::Bold:
        marker.delimiter = w.keep_delimiters && marker.delimiter == '_' ? '_' : '*';
        w.output.append(2, marker.delimiter);
        break;
    case Marker::Kind::Italic:
        marker.delimiter = w.keep_delimiters && marker.delimiter == '_' ? '_' : w.emphasis;
        w.output += marker.delimiter;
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
            if (!holds(style_markers(spans[pieces[p].span].style), marker))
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
        auto markers = style_markers(spans[span].style);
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
                    [&](Span const& between) { return !holds(style_markers(between.style), w.open[m]); });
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
        // The markers kept open close as they were opened.
        std::copy(w.open.begin(), w.open.begin() + static_cast<std::ptrdiff_t>(k), markers.begin());
        close_markers(w, k);
        flush_pending_space(w);
        for (std::size_t m = k; m < markers.size(); ++m)
            open_marker(w, markers[m], wiki_form[span]);
        w.open = markers;
        if (!wiki_form[span]) {
            Span const& s = spans[span];
            // The reader takes a wiki link's label as it stands, escapes and all.
            if (s.style.raw)
                write_verbatim(w, piece);
            else if (in_wiki_label())
                w.output += piece;
            else if (s.style.code)
                write_code_span(w, piece);
            else
                write_escaped(w, piece, [&] { return rest_of_line(piece); }, s.style.escaped_hash);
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

    // The rendering's Markdown.
    std::string run()
    {
        cut();
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            if (pieces[p].white)
                w.pending_space += pieces[p].text;
            else
                solid(p);
        }
        close_markers(w, 0);
        return std::move(w.output);
    }

    void cut()
    {
        std::size_t at = 0;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            std::string_view const s = text.substr(at, spans[i].len);
            at += spans[i].len;
            // A wiki link written whole is one piece: white space in its name is its own,
            // never pending white space written before it.
            if (spans[i].style.raw || wiki_form[i]) {
                solid(i, s);
            } else if (spans[i].style.code) {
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
        while (j < spans.size() && doc::same_text(spans[j].style.link, spans[i].style.link)) {
            auto const& s = spans[j];
            uniform = uniform && !s.style.code && !s.style.raw && s.style.bold == spans[i].style.bold
                && s.style.italic == spans[i].style.italic && s.style.strikethrough == spans[i].style.strikethrough;
            len += s.len;
            ++j;
        }
        auto const& target = spans[i].style.link;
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
        if (span.style.raw) {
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

std::string render(std::string_view text, std::vector<Span> const& spans, char emphasis, bool escape_all, bool nested, bool keep_delimiters)
{
    Rendering r { text, spans, wiki_groups(text, spans), nested, {} };
    r.w.emphasis = emphasis;
    r.w.keep_delimiters = keep_delimiters;
    r.w.escape_all = escape_all;
    return with_html_kept_inline(r.run(), text, spans);
}

}
