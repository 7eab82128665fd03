/*
 * Parses the inline content of one leaf in two stages. start scans the run from mark to mark and
 * builds a flat list of nodes in run order; emit_some later turns the nodes into events, all at
 * once or in batches. Links and emphasis are settled after their opening mark was stored, so
 * brackets and delimiters refer back to nodes by index. The handlers share m_pos, the byte being
 * looked at, and m_text_start, where text without a node begins; pending text is flushed before
 * another node is added, which keeps the order.
 */
#include "commonmark/inlines.hpp"

#include "commonmark/chars.hpp"
#include "commonmark/limits.hpp"
#include "commonmark/queue.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace commonmark::inlines {

namespace {

constexpr uint32_t NONE = UINT32_MAX;

bool is_whitespace(char32_t c) { return chars::is_unicode_whitespace(c); }
bool is_punctuation(char32_t c) { return chars::is_unicode_punctuation(c); }

} // namespace

// Fills the byte table for the scalar scan in next_mark. Its set has to agree with the vector code
// there, and each mark needs a case in start(), or it passes as text.
Parser::Parser(Document& document)
    : m_doc(document)
{
    std::string_view marks = document.options.strikethrough ? "\n\\`*_[]!<&~" : "\n\\`*_[]!<&";
    for (char c : marks)
        m_marks[static_cast<unsigned char>(c)] = true;
}

size_t Parser::next_mark(size_t from) const
{
    char const* const run = m_run.data();
    size_t const n = m_run.size();
#if defined(__SSE2__)
    // Sixteen bytes at a time. "[", "\\", "]", "_" and "`" are found as one range of bytes,
    // with "^" among them: that one is given as a mark too, and passed over as a byte that
    // opens nothing. Without strikethrough, the place of "~" is taken by a line feed again.
    __m128i const range_start = _mm_set1_epi8('[');
    __m128i const range_width = _mm_set1_epi8('`' - '[');
    __m128i const line_feed = _mm_set1_epi8('\n');
    __m128i const star = _mm_set1_epi8('*');
    __m128i const bang = _mm_set1_epi8('!');
    __m128i const angle = _mm_set1_epi8('<');
    __m128i const ampersand = _mm_set1_epi8('&');
    __m128i const tilde = _mm_set1_epi8(m_doc.options.strikethrough ? '~' : '\n');
    for (; from + 16 <= n; from += 16) {
        __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const*>(run + from));
        // The subtraction wraps, so one unsigned comparison tests both ends of the range. The
        // width is 5: a backtick gives 5 and hits, while a gives 6 and A gives 230, and neither
        // does.
        __m128i const in_range = _mm_sub_epi8(bytes, range_start);
        __m128i hits = _mm_cmpeq_epi8(_mm_min_epu8(in_range, range_width), in_range);
        hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, line_feed), _mm_cmpeq_epi8(bytes, star)));
        hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, bang), _mm_cmpeq_epi8(bytes, angle)));
        hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, ampersand), _mm_cmpeq_epi8(bytes, tilde)));
        if (int const mask = _mm_movemask_epi8(hits))
            return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (from < n && !m_marks[static_cast<unsigned char>(run[from])])
        ++from;
    return from;
}

// The result goes into events and must outlive the run, whose scratch buffer is overwritten by a
// later block.
std::string_view Parser::source_view(size_t start, size_t end)
{
    // Bytes of one line are the text's own; a run copied from several lines is kept.
    std::string_view part = m_run.substr(start, end - start);
    if (m_content->in_place() || part.find('\n') == std::string_view::npos)
        return m_doc.text.substr(m_content->to_source(start), end - start);
    return m_doc.keep(std::string(part));
}

std::string_view Parser::unescaped(size_t start, size_t end)
{
    std::string_view part = m_run.substr(start, end - start);
    if (!chars::needs_unescape(part))
        return source_view(start, end);
    return m_doc.keep(chars::unescape(part));
}

Parser::Node& Parser::push_node(NodeKind kind, size_t start, size_t end, std::string_view text)
{
    return m_nodes.emplace_back(kind, start, end, text);
}

void Parser::push_link_node(NodeKind kind, uint32_t link, size_t start, size_t end)
{
    push_node(kind, start, end).link = link;
}

// An empty text means the node shows the run's own bytes from start to end; otherwise text
// replaces them. An empty range with no text adds nothing.
void Parser::push_text(size_t start, size_t end, std::string_view text)
{
    if (start >= end && text.empty())
        return;
    // Runs of literal text (brackets that made no link, say) grow one node.
    if (text.empty() && !m_nodes.empty()) {
        Node& last = m_nodes.back();
        // Nodes join when they touch and both show their own bytes. Before an escaped character,
        // the skipped backslash leaves a gap, so the texts stay apart.
        if (last.kind == NodeKind::Text && last.text.empty() && last.end == start) {
            last.end = end;
            return;
        }
    }
    push_node(NodeKind::Text, start, end, text);
}

void Parser::flush_text(size_t end)
{
    if (end > m_text_start)
        push_text(m_text_start, end);
    m_text_start = end;
}

void Parser::parse(Content const& content, size_t from, bool table_cell, std::vector<Event>& out)
{
    start(content, from, table_cell);
    while (emit_some(out, SIZE_MAX)) {
    }
}

// Shortcut for a run without marks, which needs no nodes. False leaves out untouched and means a
// full parse is needed; a ^ reported by the vector scan leads there too, with the same text as
// result.
bool Parser::plain(Content const& content, size_t from, std::vector<Event>& out)
{
    m_content = &content;
    m_run = content.run();
    if (next_mark(from) != m_run.size())
        return false;
    emit_text(out, {}, from, m_run.size());
    return true;
}

// Scans the whole run and leaves its nodes ready for emit_some. The content is held by pointer, so
// it must stay alive and unchanged until the nodes are emitted. State from the earlier run is
// reset first, as its offsets and indices mean nothing here.
void Parser::start(Content const& content, size_t from, bool table_cell)
{
    m_content = &content;
    m_run = content.run();
    m_pos = from;
    m_text_start = from;
    m_table_cell = table_cell;
    m_nodes.clear();
    m_emitted = 0;
    m_links.clear();
    m_matches.clear();
    m_delimiters.clear();
    m_top_delimiter = NONE;
    m_brackets.clear();
    m_backtick_runs.clear();
    m_backticks_indexed = false;
    m_html_memo = {};

    size_t n = m_run.size();
    while (m_pos < n) {
        // Most bytes are plain text, skipped in a loop of their own.
        m_pos = next_mark(m_pos);
        if (m_pos == n)
            break;
        unsigned char c = static_cast<unsigned char>(m_run[m_pos]);
        switch (c) {
        case '\n':
            line_break();
            break;
        case '\\':
            backslash();
            break;
        case '`':
            code_span();
            break;
        case '*':
        case '_':
        case '~':
            delimiter_run();
            break;
        case '[':
            // wiki_link changes nothing when it returns false, so the same position can then be
            // tried as an ordinary bracket.
            if (m_doc.options.wiki_links && m_pos + 1 < n && m_run[m_pos + 1] == '[' && wiki_link(false))
                break;
            open_bracket(false);
            break;
        case '!':
            if (m_pos + 1 < n && m_run[m_pos + 1] == '[') {
                if (m_doc.options.wiki_links && m_pos + 2 < n && m_run[m_pos + 2] == '[' && wiki_link(true))
                    break;
                open_bracket(true);
            } else {
                ++m_pos;
            }
            break;
        case ']':
            close_bracket();
            break;
        case '<':
            angle_bracket();
            break;
        case '&':
            reference();
            break;
        default:
            ++m_pos;
            break;
        }
    }
    flush_text(n);
    // Delimiters outside links are matched last, over the whole remaining list. A bracket that
    // never closed keeps its Bracket node and comes out as text.
    process_emphasis(NONE);
}

// Counts the spaces before the line feed and keeps them out of the text. For a, two spaces and a
// line feed, trimmed is 1 and m_pos is 3, so the break is hard and covers 1 to 4; one space gives
// a soft break.
void Parser::line_break()
{
    size_t trimmed = m_pos;
    while (trimmed > m_text_start && m_run[trimmed - 1] == ' ')
        --trimmed;
    flush_text(trimmed);
    if (m_pos - trimmed >= 2)
        push_node(NodeKind::HardBreak, trimmed, m_pos + 1);
    else
        push_node(NodeKind::SoftBreak, m_pos, m_pos + 1);
    ++m_pos;
    m_text_start = m_pos;
}

void Parser::backslash()
{
    size_t next = m_pos + 1;
    if (next < m_run.size() && m_run[next] == '\n') {
        flush_text(m_pos);
        push_node(NodeKind::HardBreak, m_pos, next + 1);
        m_pos = next + 1;
        m_text_start = m_pos;
        return;
    }
    if (next < m_run.size() && chars::is_ascii_punctuation(m_run[next])) {
        // The escaped character is text of its own, so the backslash lies outside every text.
        flush_text(m_pos);
        push_text(next, next + 1);
        m_pos = next + 1;
        m_text_start = m_pos;
        return;
    }
    ++m_pos;
}

// Finds the first backtick string of exactly this length at or after a position. The index is
// sorted by length, then start: strings of length 1 at 0, 2 at 2 and 1 at 5 become (1, 0), (1, 5),
// (2, 2), and a search for (1, 1) finds 5.
std::optional<size_t> Parser::find_backtick_run(size_t length, size_t after)
{
    if (!m_backticks_indexed) {
        // One pass over the run finds every backtick string, so that openers without a
        // closer cost a lookup each, not a scan to the end.
        for (size_t i = 0; i < m_run.size();) {
            if (m_run[i] != '`') {
                ++i;
                continue;
            }
            size_t start = i;
            while (i < m_run.size() && m_run[i] == '`')
                ++i;
            m_backtick_runs.emplace_back(i - start, start);
        }
        std::sort(m_backtick_runs.begin(), m_backtick_runs.end());
        m_backticks_indexed = true;
    }
    auto it = std::lower_bound(m_backtick_runs.begin(), m_backtick_runs.end(), std::pair {length, after});
    if (it == m_backtick_runs.end() || it->first != length)
        return std::nullopt;
    return it->second;
}

void Parser::code_span()
{
    size_t start = m_pos;
    size_t open_end = start;
    while (open_end < m_run.size() && m_run[open_end] == '`')
        ++open_end;
    size_t length = open_end - start;
    auto closer = find_backtick_run(length, open_end);
    if (!closer) {
        m_pos = open_end; // the backticks stay text
        return;
    }
    flush_text(start);
    size_t content_start = open_end;
    size_t content_end = *closer;
    std::string_view content = m_run.substr(content_start, content_end - content_start);
    bool has_line_end = content.find('\n') != std::string_view::npos;
    bool has_pipe_escape = m_table_cell && content.find("\\|") != std::string_view::npos;
    // Content of blanks alone keeps its spaces. Otherwise one is removed from each end if both
    // ends have one, which lets a span hold a backtick at its edge.
    bool all_spaces = content.find_first_not_of(has_line_end ? " \n" : " ") == std::string_view::npos;
    auto is_space = [](char ch) { return ch == ' ' || ch == '\n'; };
    bool strip = !all_spaces && content.size() >= 2 && is_space(content.front()) && is_space(content.back());
    if (strip) {
        ++content_start;
        --content_end;
        content = content.substr(1, content.size() - 2);
    }
    Node& node = push_node(NodeKind::Code, start, *closer + length);
    // A copy is made when bytes change: line feeds turn into spaces, and in a table cell the
    // backslash before a pipe is dropped, so a\|b becomes a|b. Other spans need no such copy.
    if (has_line_end || has_pipe_escape) {
        std::string text;
        text.reserve(content.size());
        for (size_t i = 0; i < content.size(); ++i) {
            char ch = content[i];
            if (ch == '\n')
                ch = ' ';
            else if (has_pipe_escape && ch == '\\' && i + 1 < content.size() && content[i + 1] == '|')
                continue;
            text += ch;
        }
        node.text = m_doc.keep(std::move(text));
    } else {
        node.text = source_view(content_start, content_end);
    }
    m_pos = node.end;
    m_text_start = m_pos;
}

// Stores a run of equal marks and works out from its neighbours whether it may open or close
// emphasis. Matching waits for process_emphasis, because the closer is not yet known.
void Parser::delimiter_run()
{
    char c = m_run[m_pos];
    size_t start = m_pos;
    size_t end = start;
    while (end < m_run.size() && m_run[end] == c)
        ++end;
    size_t length = end - start;
    if (c == '~' && length > 2) {
        m_pos = end; // three or more tildes are text
        return;
    }
    char32_t before = chars::decode_before(m_run, start);
    char32_t after = end < m_run.size() ? chars::decode(m_run, end).code_point : U' ';
    // A run can open when text follows it directly, and close when text stands directly before it.
    // Next to punctuation, the other side must be whitespace or punctuation as well.
    bool left = !is_whitespace(after) && (!is_punctuation(after) || is_whitespace(before) || is_punctuation(before));
    bool right = !is_whitespace(before) && (!is_punctuation(before) || is_whitespace(after) || is_punctuation(after));
    bool can_open = left;
    bool can_close = right;
    // Underscores inside a word do nothing: in snake_case the run is both left and right with
    // letters around it, so both flags become false. An asterisk there could do either.
    if (c == '_') {
        can_open = left && (!right || is_punctuation(before));
        can_close = right && (!left || is_punctuation(after));
    }
    flush_text(start);
    push_node(NodeKind::Delimiter, start, end);
    // A run that can do neither stays out of the list; emit_node then writes its node as text, as
    // none of its marks were used.
    if (can_open || can_close) {
        uint32_t index = static_cast<uint32_t>(m_delimiters.size());
        if (m_top_delimiter != NONE)
            m_delimiters[m_top_delimiter].next = index;
        Delimiter& d = m_delimiters.emplace_back();
        d.node = static_cast<uint32_t>(m_nodes.size() - 1);
        d.prev = m_top_delimiter;
        d.character = c;
        d.can_open = can_open;
        d.can_close = can_close;
        d.length = length;
        d.original = length;
        m_top_delimiter = index;
    }
    m_pos = end;
    m_text_start = end;
}

uint32_t Parser::add_link(Tag tag, LinkKind kind, std::string_view destination, std::string_view title, size_t start, size_t end)
{
    m_links.push_back(Link { tag, kind, destination, title, start, end });
    return static_cast<uint32_t>(m_links.size() - 1);
}

// Handles [[target]] and [[target|label]], and returns false before changing anything if the form
// is not met. In [[a|b]] the target is 2 to 3 and the label 4 to 5, so Open covers 0 to 4 and
// Close 5 to 7. Marks in the label are not parsed.
bool Parser::wiki_link(bool image)
{
    size_t start = m_pos;
    size_t open = image ? m_pos + 1 : m_pos; // the first "["
    size_t i = open + 2;
    size_t target_start = i;
    auto stops = [&](char ch) { return ch == '|' || ch == ']' || ch == '[' || ch == '\n'; };
    while (i < m_run.size() && !stops(m_run[i]))
        ++i;
    if (i == target_start || i >= m_run.size() || m_run[i] == '[' || m_run[i] == '\n')
        return false;
    size_t target_end = i;
    size_t label_start = target_start;
    size_t label_end = target_end;
    if (m_run[i] == '|') {
        label_start = ++i;
        while (i < m_run.size() && m_run[i] != ']' && m_run[i] != '[' && m_run[i] != '\n')
            ++i;
        label_end = i;
    }
    if (i + 1 >= m_run.size() || m_run[i] != ']' || m_run[i + 1] != ']')
        return false;
    size_t end = i + 2;
    flush_text(start);
    uint32_t link = add_link(image ? Tag::Image : Tag::Link, LinkKind::Wiki, source_view(target_start, target_end), {}, start, end);
    push_link_node(NodeKind::Open, link, start, label_start);
    push_text(label_start, label_end);
    push_link_node(NodeKind::Close, link, label_end, end);
    if (!image)
        deactivate_brackets();
    m_pos = end;
    m_text_start = end;
    return true;
}

void Parser::open_bracket(bool image)
{
    size_t start = m_pos;
    size_t length = image ? 2 : 1;
    flush_text(start);
    push_node(NodeKind::Bracket, start, start + length);
    // The enclosing bracket can then not serve as a shortcut or collapsed label, which may hold no
    // bracket of its own.
    if (!m_brackets.empty())
        m_brackets.back().holds_bracket = true;
    Bracket& b = m_brackets.emplace_back();
    b.node = static_cast<uint32_t>(m_nodes.size() - 1);
    // Remembers the last delimiter before the bracket, so that emphasis in a link is matched apart
    // from what precedes it.
    b.delimiters_below = m_top_delimiter;
    b.position = start;
    b.image = image;
    m_pos = start + length;
    m_text_start = m_pos;
}

void Parser::deactivate_brackets()
{
    // Links hold no links: every "[" still open before this one can no longer make one.
    for (auto it = m_brackets.rbegin(); it != m_brackets.rend(); ++it) {
        if (it->image)
            continue;
        // Deactivation marks the non-image openers below as well, and new ones are pushed on top,
        // so below an inactive one there is nothing left to mark.
        if (!it->active)
            break;
        it->active = false;
    }
}

// Turns [^label] into one node if the label is defined. For [^a] at 0, label_start is 2 and m_pos
// is 3; an empty label or one with blanks is refused. close_bracket has flushed the text by now,
// so the label's nodes exist and can be cancelled.
bool Parser::footnote_reference(Bracket const& opener)
{
    size_t label_start = opener.position + 2;
    if (opener.image || label_start > m_pos || m_run[opener.position + 1] != '^' || label_start == m_pos)
        return false;
    std::string_view label = m_run.substr(label_start, m_pos - label_start);
    if (label.find_first_of(" \t\n") != std::string_view::npos)
        return false;
    if (!m_doc.footnotes.contains(chars::normalize_label(label)))
        return false;
    Node& node = m_nodes[opener.node];
    node.kind = NodeKind::FootnoteReference;
    node.text = source_view(label_start, m_pos);
    node.start = opener.position;
    node.end = m_pos + 1;
    // Nodes made from the label are marked Dead rather than erased. The delimiters among them must
    // go too, or a later closer could pair with one.
    for (size_t i = opener.node + 1; i < m_nodes.size(); ++i)
        m_nodes[i].kind = NodeKind::Dead;
    while (m_top_delimiter != opener.delimiters_below && m_top_delimiter != NONE)
        remove_delimiter(m_top_delimiter);
    return true;
}

// Decides what the latest open bracket was for, trying a footnote, an inline link and a reference
// in that order. If none fits, the bracket is popped and both marks stay text.
void Parser::close_bracket()
{
    size_t close = m_pos;
    flush_text(close);
    auto literal = [&] {
        push_text(close, close + 1);
        m_pos = close + 1;
        m_text_start = m_pos;
    };
    if (m_brackets.empty()) {
        literal();
        return;
    }
    Bracket opener = m_brackets.back();
    if (!opener.active) {
        m_brackets.pop_back();
        literal();
        return;
    }
    if (m_doc.options.footnotes && footnote_reference(opener)) {
        m_brackets.pop_back();
        m_pos = close + 1;
        m_text_start = m_pos;
        return;
    }
    size_t text_start = opener.position + (opener.image ? 2 : 1);
    size_t after = close + 1;
    std::optional<size_t> end;
    LinkKind kind = LinkKind::Inline;
    std::string_view destination_text;
    std::string_view title_text;

    // An inline link: "(" destination, title ")".
    if (after < m_run.size() && m_run[after] == '(') {
        size_t p = scan::spaces_and_one_line_end(m_run, after + 1);
        std::optional<scan::Part> destination;
        if (p < m_run.size() && m_run[p] == ')')
            destination = scan::Part {p, p, p};
        else
            destination = scan::link_destination(m_run, p);
        if (destination) {
            size_t q = scan::spaces_and_one_line_end(m_run, destination->next);
            std::optional<scan::Part> title;
            if (q > destination->next)
                title = scan::link_title(m_run, q);
            size_t r = title ? scan::spaces_and_one_line_end(m_run, title->next) : q;
            if (r < m_run.size() && m_run[r] == ')') {
                end = r + 1;
                destination_text = unescaped(destination->start, destination->end);
                if (title)
                    title_text = unescaped(title->start, title->end);
            }
        }
    }
    // A reference: full "[label]", collapsed "[]" or shortcut.
    if (!end) {
        std::optional<scan::Part> label;
        size_t label_end = after;
        LinkKind reference_kind = LinkKind::Shortcut;
        if (after < m_run.size() && m_run[after] == '[') {
            label = scan::link_label(m_run, after);
            if (label) {
                reference_kind = LinkKind::Reference;
                label_end = label->next;
            } else if (after + 1 < m_run.size() && m_run[after + 1] == ']') {
                reference_kind = LinkKind::Collapsed;
                label_end = after + 2;
            }
        }
        // A shortcut or collapsed reference uses the bracketed text as its label. A full label
        // that is not defined does not fall back to it.
        if (!label && !opener.holds_bracket)
            label = scan::Part {text_start, close, 0};
        if (label && label->end > label->start) {
            auto found = m_doc.links.find(chars::normalize_label(m_run.substr(label->start, label->end - label->start)));
            size_t repeated = found == m_doc.links.end() ? 0 : found->second.destination.size() + found->second.title.size();
            // Limits how much text references can repeat, so a short document cannot grow without
            // bound from one long definition. A reference that would pass the limit stays text.
            size_t budget = std::max(m_doc.text.size(), limits::REFERENCE_BYTES_FLOOR);
            if (found != m_doc.links.end() && m_doc.reference_bytes + repeated <= budget) {
                m_doc.reference_bytes += repeated;
                end = reference_kind == LinkKind::Shortcut ? after : label_end;
                kind = reference_kind;
                destination_text = found->second.destination;
                title_text = found->second.title;
            }
        }
    }
    if (!end) {
        m_brackets.pop_back();
        literal();
        return;
    }
    uint32_t index = add_link(opener.image ? Tag::Image : Tag::Link, kind, destination_text, title_text, opener.position, *end);
    // The fields are set before push_link_node, which may move the nodes and leave this reference
    // dangling.
    Node& open = m_nodes[opener.node];
    open.kind = NodeKind::Open;
    open.link = index;
    open.end = text_start;
    push_link_node(NodeKind::Close, index, close, *end);
    // Emphasis inside the link is settled now, down to the delimiters before its bracket, so no
    // pair can cross the link's edge.
    process_emphasis(opener.delimiters_below);
    // Popped first, so that deactivate_brackets sees just the brackets around this link. An image
    // leaves them active, as a link may hold images.
    m_brackets.pop_back();
    if (!opener.image)
        deactivate_brackets();
    m_pos = *end;
    m_text_start = m_pos;
}

// Tries a URI, an email address and inline HTML in that order; a < that starts none of them stays
// text.
void Parser::angle_bracket()
{
    size_t start = m_pos;
    auto link = [&](size_t end, LinkKind kind) {
        flush_text(start);
        uint32_t index = add_link(Tag::Link, kind, source_view(start + 1, end - 1), {}, start, end);
        push_link_node(NodeKind::Open, index, start, start + 1);
        push_text(start + 1, end - 1);
        push_link_node(NodeKind::Close, index, end - 1, end);
        m_pos = end;
        m_text_start = end;
    };
    if (auto end = scan::uri_autolink(m_run, start)) {
        link(*end, LinkKind::Autolink);
        return;
    }
    if (auto end = scan::email_autolink(m_run, start)) {
        link(*end, LinkKind::Email);
        return;
    }
    if (auto end = scan::inline_html(m_run, start, m_html_memo)) {
        flush_text(start);
        push_node(NodeKind::Html, start, *end, source_view(start, *end));
        m_pos = *end;
        m_text_start = m_pos;
        return;
    }
    ++m_pos;
}

// The node's range covers the whole reference while its text is the replacement. A named result is
// used as it is; otherwise the bytes are built and kept in the document, since events refer to
// them.
void Parser::reference()
{
    auto ref = chars::reference(m_run, m_pos);
    if (!ref) {
        ++m_pos;
        return;
    }
    flush_text(m_pos);
    std::string_view text = ref->named;
    if (text.empty()) {
        std::string bytes;
        ref->append_to(bytes);
        text = m_doc.keep(std::move(bytes));
    }
    push_text(m_pos, ref->end, text);
    m_pos = ref->end;
    m_text_start = m_pos;
}

// Unlinks the entry but leaves it in the vector, so indices stay valid. The top moves down if this
// entry was the top.
void Parser::remove_delimiter(uint32_t index)
{
    Delimiter& d = m_delimiters[index];
    if (d.prev != NONE)
        m_delimiters[d.prev].next = d.next;
    if (d.next != NONE)
        m_delimiters[d.next].prev = d.prev;
    if (m_top_delimiter == index)
        m_top_delimiter = d.prev;
}

// Pairs closers with openers above bottom, going forward from the oldest, and records the pairs on
// their nodes. bottom itself is left out; NONE means the whole list. Afterwards the list ends at
// bottom again.
void Parser::process_emphasis(uint32_t bottom)
{
    if (m_top_delimiter == bottom)
        return;
    uint32_t closer = m_top_delimiter;
    while (m_delimiters[closer].prev != bottom && m_delimiters[closer].prev != NONE)
        closer = m_delimiters[closer].prev;
    // Where the search for an opener stops, per kind of closer, so that closers without
    // openers do not search the same stretch again.
    std::array<uint32_t, 18> openers_bottom;
    openers_bottom.fill(bottom);
    // Asterisks use slots 0 to 5, underscores 6 to 11, tildes 13 and 14. An asterisk closer that
    // can also open, with 4 marks, gets 0 + 3 + 1 = 4.
    auto bottom_slot = [&](Delimiter const& d) -> uint32_t& {
        if (d.character == '~')
            return openers_bottom[12 + std::min<size_t>(d.length, 2)];
        size_t base = d.character == '*' ? 0 : 6;
        return openers_bottom[base + (d.can_open ? 3 : 0) + d.original % 3];
    };
    while (closer != NONE) {
        Delimiter& c = m_delimiters[closer];
        if (!c.can_close) {
            closer = c.next;
            continue;
        }
        uint32_t& stop = bottom_slot(c);
        uint32_t opener = c.prev;
        bool found = false;
        while (opener != NONE && opener != bottom && opener != stop) {
            Delimiter const& o = m_delimiters[opener];
            if (o.character == c.character && o.can_open) {
                if (c.character == '~') {
                    found = o.length == c.length;
                } else {
                    // When the closer could also open or the opener also close, lengths that add
                    // up to a multiple of 3 do not match, unless both are multiples. In *a**b* the
                    // inner run of 2 pairs with neither single mark, so the outer two match.
                    bool odd = (c.can_open || o.can_close) && (o.original + c.original) % 3 == 0
                        && !(o.original % 3 == 0 && c.original % 3 == 0);
                    found = !odd;
                }
                if (found)
                    break;
            }
            opener = o.prev;
        }
        // No opener was found down to the old stop, so the next closer of this kind may stop at
        // c.prev. A run that can open stays in the list for later closers.
        if (!found) {
            stop = c.prev;
            uint32_t next = c.next;
            if (!c.can_open)
                remove_delimiter(closer);
            closer = next;
            continue;
        }
        Delimiter& o = m_delimiters[opener];
        // Two marks make strong when both runs have two left, otherwise one makes emphasis. Tildes
        // are used up whole.
        size_t use = c.character == '~' ? c.length : (c.length >= 2 && o.length >= 2 ? 2 : 1);
        o.length -= use;
        c.length -= use;
        Node& open_node = m_nodes[o.node];
        Node& close_node = m_nodes[c.node];
        // Marks are used from the inside: the opener's right end and the closer's left. In ***a**
        // use is 2, open_at is 3 - 0 - 2 = 1 and close_end is 4 + 0 + 2 = 6, which leaves one
        // asterisk as text.
        size_t open_at = open_node.end - open_node.used_right - use;
        open_node.used_right += static_cast<uint32_t>(use);
        size_t close_end = close_node.start + close_node.used_left + use;
        close_node.used_left += static_cast<uint32_t>(use);
        Tag tag = c.character == '~' ? Tag::Strikethrough : use == 2 ? Tag::Strong : Tag::Emphasis;
        uint32_t open_match = static_cast<uint32_t>(m_matches.size());
        // Later pairs of the same run lie further out, so an opening match goes to the front of
        // its list and a closing one to the back. That way the emitted elements nest.
        m_matches.push_back(Match { tag, open_at, close_end, open_node.opens });
        open_node.opens = open_match;
        uint32_t close_match = static_cast<uint32_t>(m_matches.size());
        m_matches.push_back(Match { tag, open_at, close_end, NONE });
        if (close_node.closes_tail == NONE)
            close_node.closes = close_match;
        else
            m_matches[close_node.closes_tail].next = close_match;
        close_node.closes_tail = close_match;
        // Delimiters between the two can no longer match.
        for (uint32_t between = o.next; between != closer && between != NONE;) {
            uint32_t next = m_delimiters[between].next;
            remove_delimiter(between);
            between = next;
        }
        if (m_delimiters[opener].length == 0)
            remove_delimiter(opener);
        // A closer with marks left stays current and searches again: ***a*** gives strong first,
        // then emphasis around it.
        if (m_delimiters[closer].length == 0) {
            uint32_t next = m_delimiters[closer].next;
            remove_delimiter(closer);
            closer = next;
        }
    }
    // Drops the leftovers, so marks inside a finished link are out of reach for later closers.
    // Their nodes stay, and unused marks come out as text.
    while (m_top_delimiter != bottom && m_top_delimiter != NONE)
        remove_delimiter(m_top_delimiter);
}

void Parser::emit_text(std::vector<Event>& out, std::string_view text, size_t start, size_t end)
{
    std::string_view source = m_doc.text;
    // A text never holds a line end, so both ends lie on one line.
    size_t s = m_content->to_source(start);
    size_t e = s + (end - start);
    if (text.empty()) {
        if (start >= end)
            return;
        text = source.substr(s, end - start);
    }
    if (!out.empty()) {
        Event& last = out.back();
        // A text is verbatim when its view points at its own range in the document; a replaced
        // one, such as a resolved reference, points elsewhere and must not be extended.
        bool last_verbatim = last.kind == EventKind::Text && last.text.data() == source.data() + last.range.start
            && last.text.size() == last.range.size();
        bool verbatim = text.data() == source.data() + s && text.size() == e - s;
        if (last_verbatim && verbatim && last.range.end == s) {
            last.range.end = e;
            last.text = source.substr(last.range.start, e - last.range.start);
            return;
        }
    }
    queue::append(out, EventKind::Text, Range {s, e}).text = text;
}

// Continues from m_emitted and returns whether nodes are left. count is a level for out.size(),
// including events already there, and can be passed, as one delimiter node may give several
// events. It has to be at least 1, so that out.back() exists.
bool Parser::emit_some(std::vector<Event>& out, size_t count)
{
    std::string_view source = m_doc.text;
    while (m_emitted < m_nodes.size()) {
        emit_node(m_nodes[m_emitted++], out);
        if (out.size() < count)
            continue;
        // A text of the text's own bytes may still grow by the next node's; anything else
        // is complete.
        Event const& last = out.back();
        bool growing = last.kind == EventKind::Text && last.text.data() == source.data() + last.range.start
            && last.text.size() == last.range.size();
        if (!growing)
            return m_emitted < m_nodes.size();
    }
    return false;
}

void Parser::emit_node(Node const& node, std::vector<Event>& out)
{
    auto range = [&](size_t start, size_t end) { return Range {m_content->to_source(start), m_content->to_source(end)}; };
    auto element = [&](EventKind kind, Tag tag, size_t start, size_t end) {
        queue::append(out, kind, range(start, end)).tag = tag;
    };
    switch (node.kind) {
    case NodeKind::Text:
    case NodeKind::Bracket:
        emit_text(out, node.text, node.start, node.end);
        break;
    case NodeKind::Code:
    case NodeKind::Html: {
        EventKind kind = node.kind == NodeKind::Code ? EventKind::Code : EventKind::InlineHtml;
        queue::append(out, kind, range(node.start, node.end)).text = node.text;
        break;
    }
    case NodeKind::SoftBreak:
    case NodeKind::HardBreak:
        queue::append(out, node.kind == NodeKind::SoftBreak ? EventKind::SoftBreak : EventKind::HardBreak, range(node.start, node.end));
        break;
    // Ends come first, then the unused marks, then starts, since marks used for closing lie on the
    // left of the run and those used for opening on the right.
    case NodeKind::Delimiter:
        for (uint32_t m = node.closes; m != NONE; m = m_matches[m].next)
            element(EventKind::End, m_matches[m].tag, m_matches[m].range_start, m_matches[m].range_end);
        emit_text(out, {}, node.start + node.used_left, node.end - node.used_right);
        for (uint32_t m = node.opens; m != NONE; m = m_matches[m].next)
            element(EventKind::Start, m_matches[m].tag, m_matches[m].range_start, m_matches[m].range_end);
        break;
    case NodeKind::Open:
    case NodeKind::Close: {
        Link const& link = m_links[node.link];
        // Start and end carry the same link data and the range of the whole link, so a consumer
        // can take the title of an image from its end.
        Event& event = queue::append(out, node.kind == NodeKind::Open ? EventKind::Start : EventKind::End, range(link.range_start, link.range_end));
        event.tag = link.tag;
        event.link_kind = link.kind;
        event.destination = link.destination;
        event.title = link.title;
        if (node.kind == NodeKind::Open)
            event.text = source_view(link.range_start, link.range_end);
        break;
    }
    case NodeKind::FootnoteReference:
        queue::append(out, EventKind::FootnoteReference, range(node.start, node.end)).text = node.text;
        break;
    case NodeKind::Dead:
        break;
    }
}

} // namespace commonmark::inlines
