// The pull API: walks the block tree of a parse and gives its events one at a time, running
// the inline parser on each leaf block as the walk reaches it.

#include "commonmark/commonmark.hpp"

#include "commonmark/blocks.hpp"
#include "commonmark/chars.hpp"
#include "commonmark/content.hpp"
#include "commonmark/document.hpp"
#include "commonmark/inlines.hpp"
#include "commonmark/queue.hpp"

#include <array>

namespace commonmark {

Options Options::from_bits(uint32_t bits)
{
    return Options {
        .tables = (bits & TABLES) != 0,
        .footnotes = (bits & FOOTNOTES) != 0,
        .strikethrough = (bits & STRIKETHROUGH) != 0,
        .task_lists = (bits & TASK_LISTS) != 0,
        .metadata_blocks = (bits & METADATA_BLOCKS) != 0,
        .wiki_links = (bits & WIKI_LINKS) != 0,
        .alerts = (bits & ALERTS) != 0,
    };
}

uint32_t Options::bits() const
{
    return (tables ? TABLES : 0) | (footnotes ? FOOTNOTES : 0) | (strikethrough ? STRIKETHROUGH : 0)
        | (task_lists ? TASK_LISTS : 0) | (metadata_blocks ? METADATA_BLOCKS : 0) | (wiki_links ? WIKI_LINKS : 0)
        | (alerts ? ALERTS : 0);
}

Options Options::notes()
{
    return Options {.tables = true, .footnotes = true, .strikethrough = true, .task_lists = true, .metadata_blocks = true, .wiki_links = true};
}

namespace {

struct AlertName {
    std::string_view name;
    AlertKind kind;
};
constexpr std::array<AlertName, 5> ALERTS = {{{"note", AlertKind::Note}, {"tip", AlertKind::Tip},
    {"important", AlertKind::Important}, {"warning", AlertKind::Warning}, {"caution", AlertKind::Caution}}};

// "[!NOTE]" and its kin alone on a line, in any letter case.
AlertKind alert_kind(std::string_view line)
{
    while (!line.empty() && chars::is_space_or_tab(line.back()))
        line.remove_suffix(1);
    if (line.size() < 4 || line.substr(0, 2) != "[!" || line.back() != ']')
        return AlertKind::None;
    std::string_view word = line.substr(2, line.size() - 3);
    for (auto const& alert : ALERTS) {
        if (word.size() != alert.name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < word.size(); ++i)
            if ((word[i] | 0x20) != alert.name[i])
                same = false;
        if (same)
            return alert.kind;
    }
    return AlertKind::None;
}

} // namespace

// Events are made a batch at a time: the walk takes fewer rounds, and each event is
// written well before next() reads it.
constexpr size_t BATCH = 64;

struct Parser::State {
    Document doc;
    inlines::Parser inline_parser;
    Content content;
    std::vector<Event> queue;
    size_t head = 0;
    // Start events of the open blocks: containers, and a paragraph or heading whose inline
    // events are still going out.
    std::vector<Event> open;
    uint32_t current = NO_BLOCK;
    bool entering = true;
    bool inlines_pending = false;
    bool inlines_close = false; // the innermost open block ends with the inlines

    explicit State(std::string_view text, Options options)
        : doc(text, options)
        , inline_parser(doc)
    {
        blocks::parse(doc);
        current = doc.blocks[0].first_child;
        // Room for a batch and the few events that finish its last inline or block.
        queue.reserve(2 * BATCH);
    }

    Block& block(uint32_t i) { return doc.blocks[i]; }
    bool fill();
    void enter(uint32_t index);
    void leave();
    void close_innermost();
    void advance_after(uint32_t index);
    void leaf(uint32_t index);
    void paragraph(uint32_t index);
    void heading(Block const&);
    void start_inlines(size_t from, bool closes);
    void code_lines(Block const&, EventKind);
    void table(Block const&);
    bool is_tight_paragraph(Block const&);
    Event& push_start(Block const&, Tag);
    void push_end(Event const& start);
    std::string_view line_text(Line const&);
};

Event& Parser::State::push_start(Block const& b, Tag tag)
{
    Event& event = queue::append(queue, EventKind::Start, Range {b.start, b.end});
    event.tag = tag;
    return event;
}

// `start` may be in the queue itself: push_back copies it before the queue grows.
void Parser::State::push_end(Event const& start)
{
    queue.push_back(start);
    queue.back().kind = EventKind::End;
}

bool Parser::State::is_tight_paragraph(Block const& b)
{
    if (b.parent == NO_BLOCK || block(b.parent).kind != BlockKind::Item)
        return false;
    uint32_t list = block(b.parent).parent;
    return list != NO_BLOCK && block(list).tight;
}

std::string_view Parser::State::line_text(Line const& line)
{
    // A line as it reads in a code or HTML block: its text ending in one line feed.
    std::string_view text = doc.text;
    bool plain_end = line.eol_length == 1 && text[line.end()] == '\n';
    if (line.pad == 0 && plain_end)
        return text.substr(line.start, line.length + 1);
    std::string made(line.pad, ' ');
    made.append(text.substr(line.start, line.length));
    made += '\n';
    return doc.keep(std::move(made));
}

void Parser::State::code_lines(Block const& b, EventKind kind)
{
    for (uint32_t i = 0; i < b.lines_count; ++i) {
        Line const& line = doc.lines[b.lines_begin + i];
        std::string_view text = line_text(line);
        queue::append(queue, kind, Range {line.start, line.eol()}).text = text;
    }
}

void Parser::State::paragraph(uint32_t index)
{
    Block& b = block(index);
    if (b.lines_count == 0)
        return;
    bool tight = is_tight_paragraph(b);
    if (!tight) {
        Event& start = push_start(b, Tag::Paragraph);
        start.range.start = doc.lines[b.lines_begin].start;
        open.push_back(start);
    }
    content.assign(doc, b.lines_begin, b.lines_count);
    size_t from = 0;
    std::string_view run = content.run();
    bool first_in_item = b.parent != NO_BLOCK && block(b.parent).kind == BlockKind::Item && block(b.parent).first_child == index;
    if (doc.options.task_lists && first_in_item && run.size() >= 3 && run[0] == '[' && run[2] == ']'
        && (run[1] == ' ' || run[1] == 'x' || run[1] == 'X')
        && (run.size() == 3 || chars::is_space_or_tab(run[3]) || run[3] == '\n')) {
        size_t box = content.to_source(0);
        queue::append(queue, EventKind::TaskBox, Range {box, box + 3}).checked = run[1] != ' ';
        from = 3;
    }
    start_inlines(from, !tight);
}

void Parser::State::heading(Block const& b)
{
    Event& start = push_start(b, Tag::Heading);
    start.level = b.level;
    if (b.setext && b.lines_count > 0)
        start.range.start = doc.lines[b.lines_begin].start;
    open.push_back(start);
    content.assign(doc, b.lines_begin, b.lines_count);
    start_inlines(0, true);
}

void Parser::State::start_inlines(size_t from, bool closes)
{
    inline_parser.start(content, from, false);
    inlines_pending = true;
    inlines_close = closes;
}

void Parser::State::table(Block const& b)
{
    size_t table_start = queue.size();
    push_start(b, Tag::Table).alignments = std::span<Alignment const>(doc.alignments.data() + b.detail, b.number);
    std::string_view text = doc.text;
    for (uint32_t row = 0; row < b.lines_count; ++row) {
        Line const& line = doc.lines[b.lines_begin + row];
        size_t row_start = queue.size();
        queue::append(queue, EventKind::Start, Range {line.start, line.eol()}).tag = row == 0 ? Tag::TableHead : Tag::TableRow;
        size_t end = line.end();
        while (end > line.start && chars::is_space_or_tab(text[end - 1]))
            --end;
        size_t i = line.start;
        if (i < end && text[i] == '|')
            ++i;
        size_t cell = 0;
        auto cell_events = [&](size_t s, size_t e) {
            while (s < e && chars::is_space_or_tab(text[s]))
                ++s;
            while (e > s && chars::is_space_or_tab(text[e - 1]))
                --e;
            size_t cell_start = queue.size();
            Event& start = queue::append(queue, EventKind::Start, Range {s, e});
            start.tag = Tag::TableCell;
            start.alignment = doc.alignments[b.detail + cell];
            if (e > s) {
                content.assign_range(text, s, e);
                inline_parser.parse(content, 0, true, queue);
            }
            push_end(queue[cell_start]);
            ++cell;
        };
        while (i < end && cell < b.number) {
            size_t cell_start = i;
            while (i < end && text[i] != '|')
                i += (text[i] == '\\' && i + 1 < end) ? 2 : 1;
            cell_events(cell_start, std::min(i, end));
            if (i < end)
                ++i;
        }
        while (cell < b.number)
            cell_events(line.end(), line.end());
        push_end(queue[row_start]);
    }
    push_end(queue[table_start]);
}

void Parser::State::leaf(uint32_t index)
{
    Block& b = block(index);
    size_t start = queue.size();
    switch (b.kind) {
    case BlockKind::Paragraph:
        paragraph(index);
        return;
    case BlockKind::Heading:
        heading(b);
        return;
    case BlockKind::ThematicBreak:
        queue::append(queue, EventKind::Rule, Range {b.start, b.end});
        return;
    case BlockKind::CodeBlock: {
        Range range = b.fence_length > 0 ? doc.details[b.detail] : Range {};
        std::string_view info = doc.text.substr(range.start, range.size());
        info = chars::needs_unescape(info) ? doc.keep(chars::unescape(info)) : info;
        Event& event = push_start(b, Tag::CodeBlock);
        event.fenced = b.fence_length > 0;
        event.info = info;
        code_lines(b, EventKind::Text);
        push_end(queue[start]);
        return;
    }
    case BlockKind::HtmlBlock:
        push_start(b, Tag::HtmlBlock);
        code_lines(b, EventKind::Html);
        push_end(queue[start]);
        return;
    case BlockKind::Table:
        table(b);
        return;
    case BlockKind::MetadataBlock: {
        push_start(b, Tag::MetadataBlock);
        Range content = doc.details[b.detail];
        if (content.size() > 0)
            queue::append(queue, EventKind::Text, content).text = doc.text.substr(content.start, content.size());
        push_end(queue[start]);
        return;
    }
    default:
        return;
    }
}

void Parser::State::enter(uint32_t index)
{
    Block& b = block(index);
    Event* start = nullptr;
    switch (b.kind) {
    case BlockKind::BlockQuote: {
        AlertKind alert = AlertKind::None;
        uint32_t first = b.first_child;
        if (doc.options.alerts && first != NO_BLOCK && block(first).kind == BlockKind::Paragraph && block(first).lines_count > 0) {
            Block& p = block(first);
            Line const& line = doc.lines[p.lines_begin];
            alert = alert_kind(doc.text.substr(line.start, line.length));
            if (alert != AlertKind::None) {
                // The alert line is the quote's mark, not its text.
                p.lines_begin += 1;
                p.lines_count -= 1;
            }
        }
        start = &push_start(b, Tag::BlockQuote);
        start->alert = alert;
        break;
    }
    case BlockKind::List:
        start = &push_start(b, Tag::List);
        start->ordered = b.ordered;
        start->start_number = b.number;
        start->tight = b.tight;
        break;
    case BlockKind::Item:
        start = &push_start(b, Tag::Item);
        break;
    case BlockKind::FootnoteDefinition:
        start = &push_start(b, Tag::FootnoteDefinition);
        start->text = doc.text.substr(doc.details[b.detail].start, doc.details[b.detail].size());
        break;
    default:
        leaf(index);
        advance_after(index);
        return;
    }
    if (b.first_child == NO_BLOCK) {
        push_end(*start);
        advance_after(index);
        return;
    }
    open.push_back(*start);
    current = b.first_child;
    entering = true;
}

void Parser::State::advance_after(uint32_t index)
{
    Block const& b = block(index);
    if (b.next != NO_BLOCK) {
        current = b.next;
        entering = true;
    } else {
        current = b.parent == 0 ? NO_BLOCK : b.parent;
        entering = false;
    }
}

void Parser::State::close_innermost()
{
    push_end(open.back());
    open.pop_back();
}

void Parser::State::leave()
{
    close_innermost();
    advance_after(current);
}

bool Parser::State::fill()
{
    queue.clear();
    head = 0;
    while (queue.size() < BATCH) {
        if (inlines_pending) {
            if (!inline_parser.emit_some(queue, BATCH)) {
                inlines_pending = false;
                if (inlines_close)
                    close_innermost();
            }
            continue;
        }
        if (current == NO_BLOCK)
            break;
        if (entering)
            enter(current);
        else
            leave();
    }
    return !queue.empty();
}

Parser::Parser(std::string_view text, Options options)
    : m_state(std::make_unique<State>(text, options))
{
}

Parser::~Parser() = default;
Parser::Parser(Parser&&) noexcept = default;
Parser& Parser::operator=(Parser&&) noexcept = default;

std::optional<Event> Parser::next()
{
    if (m_state->head >= m_state->queue.size() && !m_state->fill())
        return std::nullopt;
    return m_state->queue[m_state->head++];
}

Event const* Parser::advance()
{
    if (m_state->head >= m_state->queue.size() && !m_state->fill())
        return nullptr;
    return &m_state->queue[m_state->head++];
}

Event const* Parser::peek()
{
    if (m_state->head >= m_state->queue.size() && !m_state->fill())
        return nullptr;
    return &m_state->queue[m_state->head];
}

std::string_view Parser::text() const
{
    return m_state->doc.text;
}

Options Parser::options() const
{
    return m_state->doc.options;
}

} // namespace commonmark
