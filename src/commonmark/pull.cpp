// The pull API: walks the blocks of a parse in order and gives their events one at a time,
// running the inline parser on each leaf block as the walk reaches it.

#include "commonmark/commonmark.hpp"

#include "commonmark/blocks.hpp"
#include "commonmark/chars.hpp"
#include "commonmark/content.hpp"
#include "commonmark/document.hpp"
#include "commonmark/inlines.hpp"
#include "commonmark/limits.hpp"
#include "commonmark/queue.hpp"

#include <algorithm>
#include <array>
#include <memory>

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

// The end of the document that starts at `from`: at most `window` bytes on, after the last
// line feed within them when there is one.
size_t window_end(std::string_view text, size_t from, size_t window)
{
    if (text.size() - from <= window)
        return text.size();
    size_t line_feed = text.rfind('\n', from + window - 1);
    return line_feed != std::string_view::npos && line_feed >= from ? line_feed + 1 : from + window;
}

} // namespace

// Events are made a batch at a time: the walk takes fewer rounds, and each event is
// written well before next() reads it.
constexpr size_t BATCH = 64;

struct Parser::State {
    std::string_view whole;
    size_t window;
    size_t base = 0; // where doc.text starts in the whole text
    Document doc;
    // The documents read before this one: their events may point into them.
    std::vector<std::unique_ptr<Document>> earlier;
    inlines::Parser inline_parser;
    Content content;
    std::vector<Event> queue;
    // Start events of the open blocks: containers, and a paragraph or heading whose inline
    // events are still going out.
    std::vector<Event> open;
    uint32_t current = 0; // the next block to enter
    bool inlines_pending = false;
    bool inlines_close = false; // the innermost open block ends with the inlines

    State(std::string_view text, Options options, size_t window)
        : whole(text)
        , window(std::clamp<size_t>(window, 1, limits::MAX_TEXT_SIZE))
        , doc(text.substr(0, window_end(text, 0, this->window)), options)
        , inline_parser(doc)
    {
        blocks::parse(doc);
        // Room for a batch and the few events that finish its last inline or block.
        queue.reserve(2 * BATCH);
    }

    Block& block(uint32_t i) { return doc.blocks[i]; }
    bool fill();
    void next_document();
    void enter(uint32_t index);
    void close_innermost();
    void leaf(uint32_t index);
    void paragraph(uint32_t index);
    void heading(Block const&);
    void start_inlines(size_t from, bool closes);
    void code_lines(Block const&, EventKind);
    void table(Block const&);
    bool in_tight_item() const;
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

// Whether the block being entered sits directly in an item of a tight list: the open
// blocks are then its item and that item's list.
bool Parser::State::in_tight_item() const
{
    size_t n = open.size();
    return n >= 2 && open[n - 1].tag == Tag::Item && open[n - 2].tight;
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
    bool tight = in_tight_item();
    if (!tight) {
        Event& start = push_start(b, Tag::Paragraph);
        start.range.start = doc.lines[b.lines_begin].start;
        open.push_back(start);
    }
    content.assign(doc, b.lines_begin, b.lines_count);
    size_t from = 0;
    std::string_view run = content.run();
    // The first child of an item comes straight after it.
    bool first_in_item = index > 0 && b.closes == 0 && block(index - 1).kind == BlockKind::Item;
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
    // Short paragraphs and headings mostly hold no byte that may start an inline: their one
    // text goes out at once.
    if (inline_parser.plain(content, from, queue)) {
        if (closes)
            close_innermost();
        return;
    }
    inline_parser.start(content, from, false);
    inlines_pending = true;
    inlines_close = closes;
}

void Parser::State::table(Block const& b)
{
    size_t table_start = queue.size();
    Range columns = doc.details[b.detail];
    push_start(b, Tag::Table).alignments = std::span<Alignment const>(doc.alignments.data() + columns.start, columns.size());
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
            start.alignment = doc.alignments[columns.start + cell];
            if (e > s) {
                content.assign_range(text, s, e);
                inline_parser.parse(content, 0, true, queue);
            }
            push_end(queue[cell_start]);
            ++cell;
        };
        while (i < end && cell < columns.size()) {
            size_t cell_start = i;
            while (i < end && text[i] != '|')
                i += (text[i] == '\\' && i + 1 < end) ? 2 : 1;
            cell_events(cell_start, std::min(i, end));
            if (i < end)
                ++i;
        }
        while (cell < columns.size())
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
        Range range = b.fenced ? doc.details[b.detail] : Range {};
        std::string_view info = doc.text.substr(range.start, range.size());
        info = chars::needs_unescape(info) ? doc.keep(chars::unescape(info)) : info;
        Event& event = push_start(b, Tag::CodeBlock);
        event.fenced = b.fenced;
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
    for (uint8_t i = 0; i < b.closes; ++i)
        close_innermost();
    Event* start = nullptr;
    switch (b.kind) {
    case BlockKind::BlockQuote: {
        AlertKind alert = AlertKind::None;
        // A container's first child comes straight after it, with nothing closing between.
        uint32_t first = index + 1;
        if (doc.options.alerts && first < doc.blocks.size() && block(first).closes == 0
            && block(first).kind == BlockKind::Paragraph && block(first).lines_count > 0) {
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
        start->start_number = b.detail;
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
        return;
    }
    // It ends when a later block's `closes` or the end of the document reaches it.
    open.push_back(*start);
}

void Parser::State::close_innermost()
{
    push_end(open.back());
    open.pop_back();
}

void Parser::State::next_document()
{
    size_t start = base + doc.text.size();
    auto& done = earlier.emplace_back(std::make_unique<Document>(std::move(doc)));
    done->blocks = {};
    done->lines = {};
    base = start;
    doc = Document(whole.substr(start, window_end(whole, start, window) - start), done->options);
    blocks::parse(doc);
    current = 0;
}

bool Parser::State::fill()
{
    queue.clear();
    while (queue.size() < BATCH) {
        if (inlines_pending) {
            if (!inline_parser.emit_some(queue, BATCH)) {
                inlines_pending = false;
                if (inlines_close)
                    close_innermost();
            }
            continue;
        }
        if (current == doc.blocks.size()) {
            while (!open.empty())
                close_innermost();
            // The next document starts a batch of its own, so that a batch has one base.
            if (queue.empty() && base + doc.text.size() < whole.size()) {
                next_document();
                continue;
            }
            break;
        }
        enter(current++);
    }
    if (base > 0) {
        for (Event& event : queue) {
            event.range.start += base;
            event.range.end += base;
        }
    }
    return !queue.empty();
}

Parser::Parser(std::string_view text, Options options)
    : Parser(text, options, limits::MAX_TEXT_SIZE)
{
}

Parser::Parser(std::string_view text, Options options, size_t window)
    : m_state(std::make_unique<State>(text, options, window))
{
}

Parser::~Parser() = default;
Parser::Parser(Parser&&) noexcept = default;
Parser& Parser::operator=(Parser&&) noexcept = default;

bool Parser::refill()
{
    if (!m_state->fill())
        return false;
    m_head = m_state->queue.data();
    m_end = m_head + m_state->queue.size();
    return true;
}

bool Parser::holds_link_definitions(Range range) const
{
    auto const holds = [&](Document const& doc) {
        auto const base = static_cast<size_t>(doc.text.data() - m_state->whole.data());
        auto const& lines = doc.definition_lines;
        auto const after = std::partition_point(lines.begin(), lines.end(), [&](Range const& taken) { return taken.end + base <= range.start; });
        return after != lines.end() && after->start + base < range.end;
    };
    auto const& earlier = m_state->earlier;
    return holds(m_state->doc) || std::any_of(earlier.begin(), earlier.end(), [&](auto const& doc) { return holds(*doc); });
}

std::string_view Parser::text() const
{
    return m_state->whole;
}

Options Parser::options() const
{
    return m_state->doc.options;
}

} // namespace commonmark
