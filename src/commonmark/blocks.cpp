#include "commonmark/blocks.hpp"

#include "commonmark/chars.hpp"
#include "commonmark/content.hpp"
#include "commonmark/limits.hpp"
#include "commonmark/scan.hpp"

#include <algorithm>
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

// Reads link reference definitions off the start of a paragraph's content; gives the number
// of whole lines they took.
uint32_t take_link_definitions(Document& document, Content& content, Block const& paragraph)
{
    if (paragraph.lines_count == 0 || document.text[document.lines[paragraph.lines_begin].start] != '[')
        return 0;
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
    uint32_t lines = static_cast<uint32_t>(std::count(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    if (pos >= run.size())
        lines = paragraph.lines_count;
    return lines;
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

    Document& m_doc;
    std::string_view m_text;
    uint32_t m_tip = 0;
    size_t m_depth = 0; // open containers below the document
    Content m_content {};
    std::vector<Alignment> m_scratch_alignments {};
    size_t m_table_padding = 0; // empty cells added to the rows of the open table

    Block& block(uint32_t index) { return m_doc.blocks[index]; }
    char peek(size_t at) const { return at < m_line_end ? m_text[at] : '\n'; }

    void process_line();
    bool front_matter();
    void find_first_nonspace();
    void advance(size_t count, bool columns);
    void advance_to_first_nonspace();
    uint32_t add_child(uint32_t parent, BlockKind kind, size_t start);
    // Where a line of a block that keeps its indentation starts.
    size_t unstripped_line_start() const;
    void add_line(uint32_t leaf, bool strip_leading);
    void finalize(uint32_t index);
    void close_down_to(uint32_t keep);
    void extend(uint32_t from);
    uint32_t last_open_child(uint32_t index) const;
    bool open_list_item(uint32_t& container);
    bool can_nest_deeper() const { return m_depth < limits::MAX_BLOCK_NESTING; }
};

uint32_t Parser::last_open_child(uint32_t index) const
{
    uint32_t child = m_doc.blocks[index].last_child;
    if (child != NO_BLOCK && m_doc.blocks[child].open)
        return child;
    return NO_BLOCK;
}

void Parser::find_first_nonspace()
{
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

uint32_t Parser::add_child(uint32_t parent, BlockKind kind, size_t start)
{
    // A new block ends every open block below its parent that this line did not continue.
    close_down_to(parent);
    while (!can_contain(block(parent).kind, kind)) {
        uint32_t up = block(parent).parent;
        finalize(parent);
        parent = up;
    }
    uint32_t index = static_cast<uint32_t>(m_doc.blocks.size());
    Block& child = m_doc.blocks.emplace_back(kind, parent, start, m_eol);
    child.first_line = m_line_number;
    child.last_line = m_line_number;
    child.lines_begin = static_cast<uint32_t>(m_doc.lines.size());
    Block& p = block(parent);
    if (p.last_child != NO_BLOCK)
        m_doc.blocks[p.last_child].next = index;
    else
        p.first_child = index;
    p.last_child = index;
    if (counts_for_depth(kind))
        ++m_depth;
    m_tip = index;
    return index;
}

size_t Parser::unstripped_line_start() const
{
    return m_partial_tab ? m_offset + 1 : m_offset;
}

void Parser::add_line(uint32_t leaf, bool strip_leading)
{
    size_t start = strip_leading ? m_first_nonspace : unstripped_line_start();
    uint8_t pad = 0;
    if (!strip_leading && m_partial_tab)
        pad = static_cast<uint8_t>(TAB_STOP - (m_column % TAB_STOP));
    m_doc.lines.emplace_back(std::min(start, m_line_end), m_line_end, m_eol, pad);
    block(leaf).lines_count += 1;
}

void Parser::extend(uint32_t from)
{
    for (uint32_t i = from; i != NO_BLOCK; i = block(i).parent) {
        block(i).end = m_eol;
        block(i).last_line = m_line_number;
    }
}

void Parser::finalize(uint32_t index)
{
    Block& b = block(index);
    if (!b.open)
        return;
    b.open = false;
    if (counts_for_depth(b.kind))
        --m_depth;
    m_tip = b.parent;
    switch (b.kind) {
    case BlockKind::Paragraph: {
        uint32_t taken = take_link_definitions(m_doc, m_content, b);
        Block& p = block(index);
        p.lines_begin += taken;
        p.lines_count -= taken;
        if (p.lines_count > 0) {
            Line& last = m_doc.lines[p.lines_begin + p.lines_count - 1];
            while (last.length > 0 && is_space_or_tab(m_text[last.end() - 1]))
                last.set_end(last.end() - 1);
        }
        break;
    }
    case BlockKind::CodeBlock:
        if (b.fence_length == 0) {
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
    case BlockKind::List: {
        // Loose when a blank line separates two items, or two blocks of one item.
        bool tight = true;
        for (uint32_t item = b.first_child; item != NO_BLOCK && tight; item = block(item).next) {
            Block const& it = block(item);
            if (it.next != NO_BLOCK && block(it.next).first_line > it.last_line + 1)
                tight = false;
            for (uint32_t c = it.first_child; c != NO_BLOCK && tight; c = block(c).next)
                if (block(c).next != NO_BLOCK && block(block(c).next).first_line > block(c).last_line + 1)
                    tight = false;
        }
        block(index).tight = tight;
        break;
    }
    default:
        break;
    }
}

void Parser::close_down_to(uint32_t keep)
{
    while (m_tip != keep && m_tip != NO_BLOCK) {
        uint32_t tip = m_tip;
        finalize(tip);
        if (m_tip == tip)
            break;
    }
}

bool Parser::open_list_item(uint32_t& container)
{
    size_t at = m_first_nonspace;
    char c = peek(at);
    Block item;
    size_t marker_end = 0;
    bool interrupting = block(container).kind == BlockKind::Paragraph;
    if (c == '*' || c == '+' || c == '-') {
        item.marker = c;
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
        item.marker = d;
        item.ordered = true;
        item.number = static_cast<uint32_t>(number);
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
    item.content_indent = static_cast<uint32_t>(marker_offset + padding);

    Block const& current = block(container);
    bool same_list = current.kind == BlockKind::List && current.marker == item.marker;
    if (!same_list) {
        uint32_t list = add_child(container, BlockKind::List, at);
        Block& l = block(list);
        l.marker = item.marker;
        l.ordered = item.ordered;
        l.number = item.number;
        container = list;
    }
    uint32_t index = add_child(container, BlockKind::Item, at);
    Block& b = block(index);
    b.marker = item.marker;
    b.ordered = item.ordered;
    b.content_indent = item.content_indent;
    container = index;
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
    auto [first_end, first_eol] = line_at(0);
    if (!is_fence(0, first_end, "---") || first_eol == first_end)
        return false;
    size_t start = first_eol;
    uint32_t lines = 0;
    for (size_t at = first_eol; at < m_text.size();) {
        auto [end, eol] = line_at(at);
        if (is_fence(at, end, "---") || is_fence(at, end, "...")) {
            uint32_t index = add_child(0, BlockKind::MetadataBlock, 0);
            Block& b = block(index);
            b.detail = static_cast<uint32_t>(m_doc.details.size());
            m_doc.details.push_back(Range {start, at});
            b.end = eol;
            b.last_line = lines + 1;
            finalize(index);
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
    // Room for dense Markdown (a block per 16 bytes, a line per 8) spares most regrowth
    // copies; reserving more would put large texts past the size up to which the allocator
    // keeps freed memory for the next parse.
    m_doc.blocks.reserve(m_text.size() / 16 + 8);
    m_doc.lines.reserve(m_text.size() / 8 + 8);
    m_doc.blocks.emplace_back(BlockKind::Document, NO_BLOCK, 0, m_text.size());
    m_tip = 0;
    if (m_doc.options.metadata_blocks)
        front_matter();
    bool has_carriage_returns = m_text.find('\r') != std::string_view::npos;
    while (m_line_start < m_text.size()) {
        size_t longest = m_line_start + std::min(m_text.size() - m_line_start, limits::MAX_LINE_LENGTH);
        size_t end = m_line_start;
        if (has_carriage_returns) {
            while (end < longest && !chars::is_line_end(m_text[end]))
                ++end;
        } else {
            void const* found = std::memchr(m_text.data() + end, '\n', longest - end);
            end = found ? static_cast<size_t>(static_cast<char const*>(found) - m_text.data()) : longest;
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
    close_down_to(NO_BLOCK);
    while (m_tip != NO_BLOCK)
        finalize(m_tip);
    m_doc.blocks[0].end = m_text.size();
}

void Parser::process_line()
{
    m_offset = m_line_start;
    m_column = 0;
    m_partial_tab = false;

    // Open blocks that this line continues.
    uint32_t container = 0;
    uint32_t marked = 0; // the deepest block that took a marker from this line
    bool all_matched = true;
    for (uint32_t child = last_open_child(container); child != NO_BLOCK; child = last_open_child(container)) {
        find_first_nonspace();
        Block& b = block(child);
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
            } else if (m_blank && b.first_child != NO_BLOCK) {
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
                    finalize(child);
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
    uint32_t last_matched = container;

    auto kind = [&](uint32_t i) { return block(i).kind; };
    auto accepts_lines = [&](uint32_t i) {
        return kind(i) == BlockKind::CodeBlock || kind(i) == BlockKind::HtmlBlock;
    };
    bool maybe_lazy = kind(m_tip) == BlockKind::Paragraph;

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
                Block& h = block(container);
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
                Block& code = block(container);
                code.marker = fence->character;
                code.fence_length = static_cast<uint32_t>(fence->length);
                code.content_indent = static_cast<uint32_t>(fence_indent);
                code.detail = static_cast<uint32_t>(m_doc.details.size());
                m_doc.details.push_back(Range {fence->info_start, fence->info_end});
                code.lines_begin = static_cast<uint32_t>(m_doc.lines.size());
                extend(container);
                return;
            }
        }
        // An HTML block.
        if (!indented && c == '<') {
            if (uint8_t type = scan::html_block_start(m_text, m_first_nonspace, m_line_end, in_paragraph)) {
                // The block's lines keep their indentation, so its range starts with them.
                container = add_child(container, BlockKind::HtmlBlock, std::min(unstripped_line_start(), m_line_end));
                block(container).html_type = type;
                break;
            }
        }
        // A setext underline under a paragraph.
        if (!indented && in_paragraph && (c == '=' || c == '-')) {
            if (uint8_t level = scan::setext_underline(m_text, m_first_nonspace, m_line_end)) {
                Block& p = block(container);
                uint32_t taken = take_link_definitions(m_doc, m_content, p);
                p.lines_begin += taken;
                p.lines_count -= taken;
                if (p.lines_count > 0) {
                    p.kind = BlockKind::Heading;
                    p.level = level;
                    p.setext = true;
                    Line& last = m_doc.lines[p.lines_begin + p.lines_count - 1];
                    while (last.length > 0 && is_space_or_tab(m_text[last.end() - 1]))
                        last.set_end(last.end() - 1);
                    extend(container);
                    finalize(container);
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
                block(container).detail = static_cast<uint32_t>(m_doc.details.size());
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
        if (!indented && in_paragraph && m_doc.options.tables && block(container).lines_count > 0
            && delimiter_row(m_text, m_first_nonspace, m_line_end, m_scratch_alignments)) {
            Line const& last = m_doc.lines[block(container).lines_begin + block(container).lines_count - 1];
            if (count_cells(m_text, last.start, last.end()) == m_scratch_alignments.size()) {
                Block& p = block(container);
                uint32_t taken = take_link_definitions(m_doc, m_content, p);
                p.lines_begin += taken;
                p.lines_count -= taken;
                if (p.lines_count == 0) {
                    // Only definitions: the row is an ordinary line of a new paragraph.
                    p.open = false;
                    m_tip = p.parent;
                    container = p.parent;
                    continue;
                }
                Line header = m_doc.lines[p.lines_begin + p.lines_count - 1];
                uint32_t parent = p.parent;
                p.lines_count -= 1;
                if (p.lines_count > 0) {
                    p.end = m_doc.lines[p.lines_begin + p.lines_count - 1].eol();
                    p.last_line = m_line_number - 2;
                    finalize(container);
                } else {
                    p.open = false;
                    m_tip = parent;
                }
                uint32_t table = add_child(parent, BlockKind::Table, header.start);
                Block& t = block(table);
                t.first_line = m_line_number - 1;
                // The header line is the table's; the delimiter row is not content.
                t.lines_begin = static_cast<uint32_t>(m_doc.lines.size()) - 1;
                t.lines_count = 1;
                t.detail = static_cast<uint32_t>(m_doc.alignments.size());
                t.number = static_cast<uint32_t>(m_scratch_alignments.size());
                m_table_padding = 0;
                m_doc.alignments.insert(m_doc.alignments.end(), m_scratch_alignments.begin(), m_scratch_alignments.end());
                extend(table);
                return;
            }
        }
        break;
    }

    // What is left of the line.
    uint32_t tip = m_tip;
    if (!all_matched && !m_blank && kind(tip) == BlockKind::Paragraph && container == last_matched && maybe_lazy) {
        // A lazy continuation line.
        add_line(tip, true);
        extend(tip);
        return;
    }
    close_down_to(container);
    switch (kind(container)) {
    case BlockKind::CodeBlock:
        add_line(container, false);
        if (!m_blank || block(container).fence_length > 0)
            extend(container);
        else
            extend(marked);
        return;
    case BlockKind::HtmlBlock: {
        add_line(container, false);
        extend(container);
        uint8_t type = block(container).html_type;
        if (type <= 5 && scan::html_block_end(m_text, m_first_nonspace, m_line_end, type))
            finalize(container);
        return;
    }
    case BlockKind::Heading:
    case BlockKind::ThematicBreak:
        extend(container);
        finalize(container);
        return;
    case BlockKind::Paragraph:
        add_line(container, true);
        extend(container);
        return;
    case BlockKind::Table: {
        Block& table = block(container);
        size_t cells = count_cells(m_text, m_first_nonspace, m_line_end);
        m_table_padding += table.number > cells ? table.number - cells : 0;
        if (m_table_padding <= m_eol - table.start + limits::TABLE_PADDING_ALLOWANCE) {
            m_doc.lines.emplace_back(m_first_nonspace, m_line_end, m_eol);
            table.lines_count += 1;
            extend(container);
            return;
        }
        // Past its padding allowance the table ends, and the line starts a paragraph.
        uint32_t parent = table.parent;
        finalize(container);
        container = parent;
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
    uint32_t paragraph = add_child(container, BlockKind::Paragraph, m_first_nonspace);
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
