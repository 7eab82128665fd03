#include "commonmark/blocks.hpp"

#include "commonmark/chars.hpp"
#include "commonmark/content.hpp"
#include "commonmark/limits.hpp"
#include "commonmark/scan.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace commonmark::blocks {

using chars::is_space_or_tab;

namespace {

constexpr int TAB_STOP = 4;
constexpr int CODE_INDENT = 4;

// Whether a block marker, a setext underline or a table's delimiter row can start with c.
bool may_open_block(char c)
{
    switch (c) {
    case '>': case '#': case '`': case '~': case '<': case '=': case '-': case '*': case '_': case '[': case '+': case '|': case ':':
        return true;
    default:
        return chars::is_ascii_digit(c);
    }
}

bool is_container(BlockKind kind)
{
    return kind == BlockKind::Document || kind == BlockKind::BlockQuote || kind == BlockKind::List
        || kind == BlockKind::Item || kind == BlockKind::FootnoteDefinition;
}

// Nesting is counted in quotes, lists and footnote definitions; an item rides on its list.
bool counts_for_depth(BlockKind kind)
{
    return kind == BlockKind::BlockQuote || kind == BlockKind::List || kind == BlockKind::FootnoteDefinition;
}

bool can_contain(BlockKind parent, BlockKind child)
{
    if (parent == BlockKind::List)
        return child == BlockKind::Item;
    return is_container(parent) && child != BlockKind::Item;
}

// Reads link reference definitions off the start of a paragraph's content that begins with
// "["; gives the number of whole lines they took.
uint32_t read_link_definitions(Document& document, Content& content, Block const& paragraph)
{
    content.assign(document, paragraph.lines_begin, paragraph.lines_count);
    std::string_view run = content.run();
    size_t pos = 0;
    while (pos < run.size() && run[pos] == '[') {
        auto label = scan::link_label(run, pos);
        if (!label || label->next >= run.size() || run[label->next] != ':')
            break;
        size_t p = scan::spaces_and_one_line_end(run, label->next + 1);
        auto destination = scan::link_destination(run, p);
        if (!destination)
            break;
        size_t after_destination = destination->next;
        size_t title_start = scan::spaces_and_one_line_end(run, after_destination);
        std::optional<scan::Part> title;
        if (title_start > after_destination)
            title = scan::link_title(run, title_start);
        auto line_end_after = [&](size_t at) -> std::optional<size_t> {
            while (at < run.size() && is_space_or_tab(run[at]))
                ++at;
            if (at == run.size())
                return at;
            if (run[at] == '\n')
                return at + 1;
            return std::nullopt;
        };
        std::optional<size_t> end;
        if (title)
            end = line_end_after(title->next);
        if (!end) {
            title.reset();
            end = line_end_after(after_destination);
        }
        if (!end)
            break;
        std::string key = chars::normalize_label(run.substr(label->start, label->end - label->start));
        if (!document.links.contains(key)) {
            LinkDefinition definition;
            definition.destination = document.keep(chars::unescape(run.substr(destination->start, destination->end - destination->start)));
            if (title)
                definition.title = document.keep(chars::unescape(run.substr(title->start, title->end - title->start)));
            document.links.emplace(std::move(key), definition);
        }
        pos = *end;
    }
    if (pos == 0)
        return 0;
    document.definition_lines.push_back(Range { content.to_source(0), content.to_source(pos - 1) + 1 });
    uint32_t lines = static_cast<uint32_t>(std::count(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    if (pos >= run.size())
        lines = paragraph.lines_count;
    return lines;
}

// Most paragraphs do not begin with "[", and so hold no definitions.
inline uint32_t take_link_definitions(Document& document, Content& content, Block const& paragraph)
{
    if (paragraph.lines_count == 0 || document.text[document.lines[paragraph.lines_begin].start] != '[')
        return 0;
    return read_link_definitions(document, content, paragraph);
}

// Counts the cells of a table row: pipes not escaped, less a leading and a trailing one.
size_t count_cells(std::string_view text, size_t start, size_t end)
{
    while (start < end && is_space_or_tab(text[start]))
        ++start;
    while (end > start && is_space_or_tab(text[end - 1]))
        --end;
    if (start < end && text[start] == '|')
        ++start;
    if (end > start && text[end - 1] == '|' && !(end - 1 > start && text[end - 2] == '\\'))
        --end;
    size_t cells = 1;
    for (size_t i = start; i < end; ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '|')
            ++cells;
    }
    return cells;
}

// A table's delimiter row: cells of "-" with optional ":" at either end.
bool delimiter_row(std::string_view text, size_t start, size_t end, std::vector<Alignment>& alignments)
{
    alignments.clear();
    while (end > start && is_space_or_tab(text[end - 1]))
        --end;
    size_t i = start;
    bool pipe_seen = false;
    if (i < end && text[i] == '|') {
        pipe_seen = true;
        ++i;
    }
    while (i < end) {
        while (i < end && is_space_or_tab(text[i]))
            ++i;
        bool left = i < end && text[i] == ':';
        if (left)
            ++i;
        size_t dashes = i;
        while (i < end && text[i] == '-')
            ++i;
        if (i == dashes)
            return false;
        bool right = i < end && text[i] == ':';
        if (right)
            ++i;
        while (i < end && is_space_or_tab(text[i]))
            ++i;
        alignments.push_back(left && right ? Alignment::Center : left ? Alignment::Left : right ? Alignment::Right : Alignment::None);
        if (i < end) {
            if (text[i] != '|')
                return false;
            pipe_seen = true;
            ++i;
        }
    }
    return !alignments.empty() && (pipe_seen || alignments.size() > 1);
}

// A block that is open while the lines are read: its record, and what only reading needs.
struct Open {
    uint32_t index = 0;          // its record in Document::blocks; none for the document
    BlockKind kind = BlockKind::Document;
    char marker = 0;             // List: '-', '+', '*', '.' or ')'; CodeBlock: fence character
    uint8_t html_type = 0;       // HtmlBlock: 1..7
    bool tight = true;           // List
    bool has_child = false;      // List and Item: a child has closed
    uint32_t content_indent = 0; // Item: columns of its content; CodeBlock: indentation of the fence
    uint32_t fence_length = 0;   // CodeBlock, 0 for indented code
    uint32_t columns = 0;        // Table
    uint32_t first_line = 0;     // line numbers, for the tightness of lists
    uint32_t last_line = 0;
    uint32_t child_last_line = 0; // List and Item: last line of the child that closed last
    size_t end = 0;
};

// Every open block is the last child of the one before it, so they are a stack; the
// reader names them by their place in it, the document at 0.
class Parser {
public:
    explicit Parser(Document& document)
        : m_doc(document)
        , m_text(document.text)
    {
    }

    void run();

private:
    // Line state.
    size_t m_line_start = 0;
    size_t m_line_end = 0;
    size_t m_eol = 0;
    uint32_t m_line_number = 0;
    size_t m_offset = 0;
    int m_column = 0;
    bool m_partial_tab = false;
    size_t m_first_nonspace = 0;
    int m_first_nonspace_column = 0;
    int m_indent = 0;
    bool m_blank = false;
    // Where the first non-space was last looked for: a line's containers and the blocks it
    // opens mostly look again from the same place.
    size_t m_nonspace_offset = SIZE_MAX;
    int m_nonspace_column = 0;

    Document& m_doc;
    std::string_view m_text;
    Records<Open> m_open {};
    uint8_t m_closes = 0; // containers closed since the last record was made
    size_t m_depth = 0;   // open containers below the document
    Content m_content {};
    std::vector<Alignment> m_scratch_alignments {};
    size_t m_table_padding = 0; // empty cells added to the rows of the open table

    Block& record(size_t open) { return m_doc.blocks[m_open[open].index]; }
    BlockKind kind(size_t open) const { return m_open[open].kind; }
    size_t tip() const { return m_open.size() - 1; }
    char peek(size_t at) const { return at < m_line_end ? m_text[at] : '\n'; }

    void process_line();
    bool front_matter();
    void find_first_nonspace()
    {
        if (m_offset != m_nonspace_offset || m_column != m_nonspace_column)
            look_for_first_nonspace();
    }
    void look_for_first_nonspace();
    void advance(size_t count, bool columns);
    void advance_to_first_nonspace();
    size_t add_child(size_t parent, BlockKind kind, size_t start);
    // Where a line of a block that keeps its indentation starts.
    size_t unstripped_line_start() const;
    void add_line(size_t leaf, bool strip_leading);
    void finalize();
    void pop();
    void close_above(size_t keep);
    void extend(size_t from);
    bool open_list_item(size_t& container);
    bool can_nest_deeper() const { return m_depth < limits::MAX_BLOCK_NESTING; }
};

// At most twice the nesting limit of containers are open (a list holds one open item), and
// `closes` counts them in a byte.
static_assert(2 * limits::MAX_BLOCK_NESTING + 2 <= UINT8_MAX);

void Parser::look_for_first_nonspace()
{
    m_nonspace_offset = m_offset;
    m_nonspace_column = m_column;
    size_t i = m_offset;
    int column = m_column;
    while (i < m_line_end) {
        char c = m_text[i];
        if (c == ' ') {
            ++column;
        } else if (c == '\t') {
            column += TAB_STOP - (column % TAB_STOP);
        } else {
            break;
        }
        ++i;
    }
    m_first_nonspace = i;
    m_first_nonspace_column = column;
    m_indent = column - m_column;
    m_blank = i >= m_line_end;
}

void Parser::advance(size_t count, bool columns)
{
    while (count > 0 && m_offset < m_line_end) {
        if (m_text[m_offset] == '\t') {
            int to_tab = TAB_STOP - (m_column % TAB_STOP);
            if (columns) {
                m_partial_tab = static_cast<size_t>(to_tab) > count;
                int step = std::min(static_cast<int>(count), to_tab);
                m_column += step;
                m_offset += m_partial_tab ? 0 : 1;
                count -= static_cast<size_t>(step);
            } else {
                m_partial_tab = false;
                m_column += to_tab;
                ++m_offset;
                --count;
            }
        } else {
            m_partial_tab = false;
            ++m_offset;
            ++m_column;
            --count;
        }
    }
}

void Parser::advance_to_first_nonspace()
{
    advance(static_cast<size_t>(m_first_nonspace_column - m_column), true);
}

size_t Parser::add_child(size_t parent, BlockKind kind, size_t start)
{
    // A new block ends every open block below its parent that this line did not continue.
    close_above(parent);
    while (!can_contain(this->kind(parent), kind)) {
        finalize();
        --parent;
    }
    uint32_t index = static_cast<uint32_t>(m_doc.blocks.size());
    m_doc.blocks.emplace_back(kind, m_closes, start, static_cast<uint32_t>(m_doc.lines.size()));
    m_closes = 0;
    Open& open = m_open.emplace_back();
    open.index = index;
    open.kind = kind;
    open.first_line = m_line_number;
    open.last_line = m_line_number;
    open.end = m_eol;
    if (counts_for_depth(kind))
        ++m_depth;
    return parent + 1;
}

size_t Parser::unstripped_line_start() const
{
    return m_partial_tab ? m_offset + 1 : m_offset;
}

void Parser::add_line(size_t leaf, bool strip_leading)
{
    size_t start = strip_leading ? m_first_nonspace : unstripped_line_start();
    uint8_t pad = 0;
    if (!strip_leading && m_partial_tab)
        pad = static_cast<uint8_t>(TAB_STOP - (m_column % TAB_STOP));
    m_doc.lines.emplace_back(std::min(start, m_line_end), m_line_end, m_eol, pad);
    record(leaf).lines_count += 1;
}

void Parser::extend(size_t from)
{
    for (size_t i = 1; i <= from; ++i) {
        m_open[i].end = m_eol;
        m_open[i].last_line = m_line_number;
    }
}

// Closes the tip: what its kind does at its end, then pop().
void Parser::finalize()
{
    Open const& open = m_open.back();
    Block& b = m_doc.blocks[open.index];
    switch (open.kind) {
    case BlockKind::Paragraph: {
        uint32_t taken = take_link_definitions(m_doc, m_content, b);
        b.lines_begin += taken;
        b.lines_count -= taken;
        if (b.lines_count > 0) {
            Line& last = m_doc.lines[b.lines_begin + b.lines_count - 1];
            while (last.length > 0 && is_space_or_tab(m_text[last.end() - 1]))
                last.set_end(last.end() - 1);
        }
        break;
    }
    case BlockKind::CodeBlock:
        if (open.fence_length == 0) {
            // Indented code ends at its last line that is not blank.
            while (b.lines_count > 0) {
                Line const& line = m_doc.lines[b.lines_begin + b.lines_count - 1];
                bool blank = true;
                for (size_t i = line.start; i < line.end(); ++i)
                    if (!is_space_or_tab(m_text[i]))
                        blank = false;
                if (!blank)
                    break;
                b.lines_count -= 1;
            }
        }
        break;
    default:
        break;
    }
    pop();
}

// Takes the tip off the open blocks, with nothing more done at its end than its record
// and its list need.
void Parser::pop()
{
    Open const& open = m_open.back();
    Block& b = m_doc.blocks[open.index];
    b.end = static_cast<uint32_t>(open.end);
    if (open.kind == BlockKind::List)
        b.tight = open.tight;
    if (counts_for_depth(open.kind))
        --m_depth;
    if (is_container(open.kind))
        ++m_closes;
    // A list is loose when a blank line separates two items, or two blocks of one item.
    size_t parent = m_open.size() - 2;
    Open& p = m_open[parent];
    if (p.kind == BlockKind::List || p.kind == BlockKind::Item) {
        if (p.has_child && open.first_line > p.child_last_line + 1)
            m_open[p.kind == BlockKind::List ? parent : parent - 1].tight = false;
        p.has_child = true;
        p.child_last_line = open.last_line;
    }
    m_open.pop_back();
}

void Parser::close_above(size_t keep)
{
    while (tip() > keep)
        finalize();
}

bool Parser::open_list_item(size_t& container)
{
    size_t at = m_first_nonspace;
    char c = peek(at);
    char marker = 0;
    bool ordered = false;
    uint32_t start_number = 1;
    size_t marker_end = 0;
    bool interrupting = kind(container) == BlockKind::Paragraph;
    if (c == '*' || c == '+' || c == '-') {
        marker = c;
        marker_end = at + 1;
    } else if (chars::is_ascii_digit(c)) {
        size_t i = at;
        uint64_t number = 0;
        while (i < m_line_end && chars::is_ascii_digit(m_text[i]) && i - at < 9) {
            number = number * 10 + static_cast<uint64_t>(m_text[i] - '0');
            ++i;
        }
        char d = peek(i);
        if (d != '.' && d != ')')
            return false; // also when a tenth digit follows
        if (interrupting && number != 1)
            return false;
        marker = d;
        ordered = true;
        start_number = static_cast<uint32_t>(number);
        marker_end = i + 1;
    } else {
        return false;
    }
    char after = peek(marker_end);
    if (!(after == '\n' || is_space_or_tab(after)))
        return false;
    // Content after the marker: blank lines start an empty item, which cannot interrupt.
    size_t rest = marker_end;
    while (rest < m_line_end && is_space_or_tab(m_text[rest]))
        ++rest;
    bool blank_item = rest >= m_line_end;
    if (interrupting && blank_item)
        return false;

    int marker_offset = m_indent;
    advance_to_first_nonspace();
    int marker_width = static_cast<int>(marker_end - at);
    advance(marker_end - m_offset, true);
    // Padding: 1 to 4 columns of white space. With 5 or more (indented code) or none before
    // the line end, the content starts one column after the marker.
    size_t saved_offset = m_offset;
    int saved_column = m_column;
    bool saved_partial = m_partial_tab;
    while (m_column - saved_column <= 5 && is_space_or_tab(peek(m_offset)))
        advance(1, true);
    int spaces = m_column - saved_column;
    int padding = marker_width + spaces;
    if (spaces >= 5 || spaces < 1 || m_offset >= m_line_end) {
        padding = marker_width + 1;
        m_offset = saved_offset;
        m_column = saved_column;
        m_partial_tab = saved_partial;
        if (spaces > 0)
            advance(1, true);
    }
    uint32_t content_indent = static_cast<uint32_t>(marker_offset + padding);

    bool same_list = kind(container) == BlockKind::List && m_open[container].marker == marker;
    if (!same_list) {
        container = add_child(container, BlockKind::List, at);
        m_open[container].marker = marker;
        Block& list = record(container);
        list.ordered = ordered;
        list.detail = start_number;
    }
    container = add_child(container, BlockKind::Item, at);
    m_open[container].content_indent = content_indent;
    return true;
}

bool Parser::front_matter()
{
    // "---" on the first line, a closing "---" or "..." line further on, and a first line
    // of content that is not blank.
    auto line_at = [&](size_t start) {
        size_t end = start;
        while (end < m_text.size() && !chars::is_line_end(m_text[end]))
            ++end;
        size_t eol = end;
        if (eol < m_text.size() && m_text[eol] == '\r')
            ++eol;
        if (eol < m_text.size() && m_text[eol] == '\n')
            ++eol;
        return std::pair {end, eol};
    };
    auto is_fence = [&](size_t start, size_t end, std::string_view fence) {
        if (m_text.substr(start, 3) != fence)
            return false;
        for (size_t i = start + 3; i < end; ++i)
            if (!is_space_or_tab(m_text[i]))
                return false;
        return true;
    };
    // Most texts open no front matter: their first line, which may be the whole text, is
    // not walked for its end.
    if (!m_text.starts_with("---"))
        return false;
    auto [first_end, first_eol] = line_at(0);
    if (!is_fence(0, first_end, "---") || first_eol == first_end)
        return false;
    size_t start = first_eol;
    uint32_t lines = 0;
    for (size_t at = first_eol; at < m_text.size();) {
        auto [end, eol] = line_at(at);
        if (is_fence(at, end, "---") || is_fence(at, end, "...")) {
            size_t block = add_child(0, BlockKind::MetadataBlock, 0);
            record(block).detail = static_cast<uint32_t>(m_doc.details.size());
            m_doc.details.push_back(Range {start, at});
            m_open[block].end = eol;
            finalize();
            m_line_number = lines + 2;
            m_line_start = eol;
            return true;
        }
        bool blank = true;
        for (size_t i = at; i < end; ++i)
            if (!is_space_or_tab(m_text[i]))
                blank = false;
        if (blank && lines == 0)
            return false;
        ++lines;
        if (eol == end)
            break;
        at = eol;
    }
    return false;
}

void Parser::run()
{
    // Room for dense Markdown (a block per 6 bytes, a line per 8) spares most regrowth
    // copies; reserving more would put large texts past the size up to which the allocator
    // keeps freed memory for the next parse.
    m_doc.blocks.reserve(m_text.size() / 6 + 8);
    m_doc.lines.reserve(m_text.size() / 8 + 8);
    m_open.reserve(2 * limits::MAX_BLOCK_NESTING + 4);
    m_open.emplace_back().end = m_text.size();
    if (m_doc.options.metadata_blocks)
        front_matter();
    bool has_carriage_returns = m_text.find('\r') != std::string_view::npos;
    while (m_line_start < m_text.size()) {
        size_t end = m_line_start;
        if (has_carriage_returns) {
            while (end < m_text.size() && !chars::is_line_end(m_text[end]))
                ++end;
        } else {
            void const* found = std::memchr(m_text.data() + end, '\n', m_text.size() - end);
            end = found ? static_cast<size_t>(static_cast<char const*>(found) - m_text.data()) : m_text.size();
        }
        m_line_end = end;
        m_eol = end;
        if (m_eol < m_text.size() && m_text[m_eol] == '\r')
            ++m_eol;
        if (m_eol < m_text.size() && m_text[m_eol] == '\n' && (m_eol == end || m_text[end] == '\r'))
            ++m_eol;
        process_line();
        ++m_line_number;
        m_line_start = m_eol;
    }
    close_above(0);
}

void Parser::process_line()
{
    m_offset = m_line_start;
    m_column = 0;
    m_partial_tab = false;
    m_nonspace_offset = SIZE_MAX;

    // Open blocks that this line continues.
    size_t container = 0;
    size_t marked = 0; // the deepest block that took a marker from this line
    bool all_matched = true;
    for (size_t child = 1; child < m_open.size(); ++child) {
        find_first_nonspace();
        Open const& b = m_open[child];
        bool matched = false;
        switch (b.kind) {
        case BlockKind::BlockQuote:
            if (m_indent < CODE_INDENT && peek(m_first_nonspace) == '>') {
                advance_to_first_nonspace();
                advance(1, true);
                if (is_space_or_tab(peek(m_offset)))
                    advance(1, true);
                matched = true;
                marked = child;
            }
            break;
        case BlockKind::List:
            matched = true;
            break;
        case BlockKind::Item:
            if (m_indent >= static_cast<int>(b.content_indent)) {
                advance(b.content_indent, true);
                matched = true;
            } else if (m_blank && (b.has_child || child < tip())) {
                advance_to_first_nonspace();
                matched = true;
            }
            break;
        case BlockKind::FootnoteDefinition:
            if (m_indent >= CODE_INDENT) {
                advance(CODE_INDENT, true);
                matched = true;
            } else if (m_blank) {
                advance_to_first_nonspace();
                matched = true;
            }
            break;
        case BlockKind::CodeBlock:
            if (b.fence_length > 0) {
                if (m_indent < CODE_INDENT && scan::closing_fence(m_text, m_first_nonspace, m_line_end, b.marker, b.fence_length)) {
                    extend(child);
                    finalize();
                    return;
                }
                int skip = std::min(m_indent, static_cast<int>(b.content_indent));
                advance(static_cast<size_t>(skip), true);
                matched = true;
            } else if (m_indent >= CODE_INDENT) {
                advance(CODE_INDENT, true);
                matched = true;
            } else if (m_blank) {
                advance_to_first_nonspace();
                matched = true;
            }
            break;
        case BlockKind::HtmlBlock:
            matched = b.html_type <= 5 || !m_blank;
            break;
        case BlockKind::Paragraph:
        case BlockKind::Table:
            matched = !m_blank;
            break;
        default:
            break;
        }
        if (!matched) {
            all_matched = false;
            break;
        }
        container = child;
    }
    size_t last_matched = container;

    auto accepts_lines = [&](size_t i) {
        return kind(i) == BlockKind::CodeBlock || kind(i) == BlockKind::HtmlBlock;
    };
    bool maybe_lazy = kind(tip()) == BlockKind::Paragraph;

    // New blocks opened by this line, in CommonMark's order of precedence.
    while (!accepts_lines(container) && kind(container) != BlockKind::Heading && kind(container) != BlockKind::ThematicBreak) {
        find_first_nonspace();
        bool indented = m_indent >= CODE_INDENT;
        char c = peek(m_first_nonspace);
        bool in_paragraph = kind(container) == BlockKind::Paragraph;
        // Most lines start with a letter: nothing below can open there.
        if (!indented && !may_open_block(c))
            break;

        // A block quote marker.
        if (!indented && c == '>' && can_nest_deeper()) {
            size_t start = m_first_nonspace;
            advance_to_first_nonspace();
            advance(1, true);
            if (is_space_or_tab(peek(m_offset)))
                advance(1, true);
            container = add_child(container, BlockKind::BlockQuote, start);
            marked = container;
            maybe_lazy = false;
            continue;
        }
        // An ATX heading.
        if (!indented && c == '#') {
            if (auto heading = scan::atx_heading(m_text, m_first_nonspace, m_line_end)) {
                container = add_child(container, BlockKind::Heading, m_first_nonspace);
                Block& h = record(container);
                h.level = heading->level;
                m_doc.lines.emplace_back(heading->content_start, heading->content_end, m_eol);
                h.lines_count = 1;
                break;
            }
        }
        // A code fence.
        if (!indented && (c == '`' || c == '~')) {
            if (auto fence = scan::opening_fence(m_text, m_first_nonspace, m_line_end)) {
                int fence_indent = m_indent;
                container = add_child(container, BlockKind::CodeBlock, m_first_nonspace);
                Open& open = m_open[container];
                open.marker = fence->character;
                open.fence_length = static_cast<uint32_t>(fence->length);
                open.content_indent = static_cast<uint32_t>(fence_indent);
                Block& code = record(container);
                code.fenced = true;
                code.detail = static_cast<uint32_t>(m_doc.details.size());
                m_doc.details.push_back(Range {fence->info_start, fence->info_end});
                extend(container);
                return;
            }
        }
        // An HTML block.
        if (!indented && c == '<') {
            if (uint8_t type = scan::html_block_start(m_text, m_first_nonspace, m_line_end, in_paragraph)) {
                // The block's lines keep their indentation, so its range starts with them.
                container = add_child(container, BlockKind::HtmlBlock, std::min(unstripped_line_start(), m_line_end));
                m_open[container].html_type = type;
                break;
            }
        }
        // A setext underline under a paragraph.
        if (!indented && in_paragraph && (c == '=' || c == '-')) {
            if (uint8_t level = scan::setext_underline(m_text, m_first_nonspace, m_line_end)) {
                Block& p = record(container);
                uint32_t taken = take_link_definitions(m_doc, m_content, p);
                p.lines_begin += taken;
                p.lines_count -= taken;
                if (p.lines_count > 0) {
                    p.kind = BlockKind::Heading;
                    m_open[container].kind = BlockKind::Heading;
                    p.level = level;
                    p.setext = true;
                    Line& last = m_doc.lines[p.lines_begin + p.lines_count - 1];
                    while (last.length > 0 && is_space_or_tab(m_text[last.end() - 1]))
                        last.set_end(last.end() - 1);
                    extend(container);
                    finalize();
                    return;
                }
            }
        }
        // A thematic break.
        if (!indented && (c == '*' || c == '-' || c == '_') && scan::thematic_break(m_text, m_first_nonspace, m_line_end)) {
            container = add_child(container, BlockKind::ThematicBreak, m_first_nonspace);
            break;
        }
        // A footnote definition.
        if (!indented && c == '[' && m_doc.options.footnotes && peek(m_first_nonspace + 1) == '^' && can_nest_deeper()) {
            size_t i = m_first_nonspace + 2;
            while (i < m_line_end && m_text[i] != ']' && m_text[i] != '[' && !is_space_or_tab(m_text[i]) && i - m_first_nonspace <= limits::MAX_LABEL_LENGTH)
                ++i;
            if (i > m_first_nonspace + 2 && peek(i) == ']' && peek(i + 1) == ':') {
                size_t start = m_first_nonspace;
                container = add_child(container, BlockKind::FootnoteDefinition, start);
                record(container).detail = static_cast<uint32_t>(m_doc.details.size());
                m_doc.details.push_back(Range {start + 2, i});
                m_doc.footnotes.insert(chars::normalize_label(m_text.substr(start + 2, i - start - 2)));
                advance(i + 2 - m_offset, false);
                marked = container;
                maybe_lazy = false;
                continue;
            }
        }
        // A list item.
        if (!indented && can_nest_deeper() && (c == '*' || c == '+' || c == '-' || chars::is_ascii_digit(c))) {
            if (open_list_item(container)) {
                marked = container;
                maybe_lazy = false;
                continue;
            }
        }
        // Indented code.
        if (indented && !maybe_lazy && !m_blank && !in_paragraph && kind(container) != BlockKind::Table) {
            size_t start = m_offset;
            advance(CODE_INDENT, true);
            container = add_child(container, BlockKind::CodeBlock, start);
            break;
        }
        // A table: a delimiter row under a paragraph's last line with as many cells.
        // The header is the paragraph's last line; its cells are counted first, so that
        // a long paragraph of lines like delimiter rows costs one pass.
        if (!indented && in_paragraph && m_doc.options.tables && record(container).lines_count > 0
            && delimiter_row(m_text, m_first_nonspace, m_line_end, m_scratch_alignments)) {
            Block const& paragraph = record(container);
            Line const& last = m_doc.lines[paragraph.lines_begin + paragraph.lines_count - 1];
            if (count_cells(m_text, last.start, last.end()) == m_scratch_alignments.size()) {
                Block& p = record(container);
                uint32_t taken = take_link_definitions(m_doc, m_content, p);
                p.lines_begin += taken;
                p.lines_count -= taken;
                // The paragraph is the tip; it ends without finalize(), its definitions taken.
                size_t parent = container - 1;
                if (p.lines_count == 0) {
                    // Only definitions: the row is an ordinary line of a new paragraph.
                    pop();
                    container = parent;
                    continue;
                }
                Line header = m_doc.lines[p.lines_begin + p.lines_count - 1];
                p.lines_count -= 1;
                if (p.lines_count > 0) {
                    m_open[container].end = m_doc.lines[p.lines_begin + p.lines_count - 1].eol();
                    m_open[container].last_line = m_line_number - 2;
                    finalize();
                } else {
                    pop();
                }
                size_t table = add_child(parent, BlockKind::Table, header.start);
                m_open[table].first_line = m_line_number - 1;
                m_open[table].columns = static_cast<uint32_t>(m_scratch_alignments.size());
                Block& t = record(table);
                // The header line is the table's; the delimiter row is not content.
                t.lines_begin = static_cast<uint32_t>(m_doc.lines.size()) - 1;
                t.lines_count = 1;
                t.detail = static_cast<uint32_t>(m_doc.details.size());
                size_t alignments = m_doc.alignments.size();
                m_doc.details.push_back(Range {alignments, alignments + m_scratch_alignments.size()});
                m_table_padding = 0;
                m_doc.alignments.insert(m_doc.alignments.end(), m_scratch_alignments.begin(), m_scratch_alignments.end());
                extend(table);
                return;
            }
        }
        break;
    }

    // What is left of the line.
    if (!all_matched && !m_blank && kind(tip()) == BlockKind::Paragraph && container == last_matched && maybe_lazy) {
        // A lazy continuation line.
        add_line(tip(), true);
        extend(tip());
        return;
    }
    close_above(container);
    switch (kind(container)) {
    case BlockKind::CodeBlock:
        add_line(container, false);
        if (!m_blank || m_open[container].fence_length > 0)
            extend(container);
        else
            extend(marked);
        return;
    case BlockKind::HtmlBlock: {
        add_line(container, false);
        extend(container);
        uint8_t type = m_open[container].html_type;
        if (type <= 5 && scan::html_block_end(m_text, m_first_nonspace, m_line_end, type))
            finalize();
        return;
    }
    case BlockKind::Heading:
    case BlockKind::ThematicBreak:
        extend(container);
        finalize();
        return;
    case BlockKind::Paragraph:
        add_line(container, true);
        extend(container);
        return;
    case BlockKind::Table: {
        Block& table = record(container);
        size_t columns = m_open[container].columns;
        size_t cells = count_cells(m_text, m_first_nonspace, m_line_end);
        m_table_padding += columns > cells ? columns - cells : 0;
        if (m_table_padding <= m_eol - table.start + limits::TABLE_PADDING_ALLOWANCE) {
            m_doc.lines.emplace_back(m_first_nonspace, m_line_end, m_eol);
            table.lines_count += 1;
            extend(container);
            return;
        }
        // Past its padding allowance the table ends, and the line starts a paragraph.
        finalize();
        container -= 1;
        break;
    }
    default:
        break;
    }
    if (m_blank) {
        extend(marked);
        return;
    }
    find_first_nonspace();
    size_t paragraph = add_child(container, BlockKind::Paragraph, m_first_nonspace);
    add_line(paragraph, true);
    extend(paragraph);
}

} // namespace

void parse(Document& document)
{
    Parser parser(document);
    parser.run();
}

} // namespace commonmark::blocks
