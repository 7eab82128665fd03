#include "note/parse.hpp"

#include "note/lines.hpp"
#include "tags/tags.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace note::parse {

using commonmark::Event;
using commonmark::EventKind;
using commonmark::Tag;

namespace {

// Quotes and lists nested deeper than this come back as raw text: the model has
// no use for them, and it keeps the scan's recursion bounded.
constexpr int MAX_NESTING = 32;

constexpr std::string_view WIKI_OPEN = "[[";

bool is_inline_tag(Tag tag)
{
    return tag == Tag::Emphasis || tag == Tag::Strong || tag == Tag::Strikethrough || tag == Tag::Link
        || tag == Tag::Image;
}

std::string_view cut_trailing_line_feeds(std::string_view text)
{
    while (text.ends_with('\n'))
        text.remove_suffix(1);
    return text;
}

bool is_verbatim(InlinePiece const& piece)
{
    return piece.text.size() == piece.end - piece.start;
}

// The style of inline text at a point of a run, saved at the start of emphasis or a link.
struct InlineStyle {
    doc::SharedText link;
    bool bold { false };
    bool italic { false };
    bool strikethrough { false };
    bool in_link { false };
    bool underscore { false };
    bool bold_underscore { false };
};

// What a piece of a run holds besides its style: text, a code span's content, or
// Markdown kept verbatim (styled as its surroundings, never a link).
enum class PieceKind : std::uint8_t {
    Text,
    Code,
    Raw,
};

// Whether a piece's text starts with a "#" written escaped or as a reference.
enum class Written : std::uint8_t {
    AsRead,
    OtherHash,
};

// Whether a link as written, "[" and its label first, has a label of white space alone,
// hard line breaks ("\\" before a line's end) among it.
bool has_blank_label(std::string_view written)
{
    std::size_t close = 1;
    while (close < written.size()) {
        if (written[close] == '\\' && close + 1 < written.size() && (written[close + 1] == '\n' || written[close + 1] == '\r'))
            ++close;
        else if (std::string_view(" \t\r\n").find(written[close]) == std::string_view::npos)
            break;
        ++close;
    }
    return written.starts_with('[') && close < written.size() && written[close] == ']';
}

// The pieces of one run of inline text as they come. A piece that joins the last one
// (same style and link, right after it, both verbatim; for the text alone, any piece)
// only adds its text to the text of the open piece, which is gathered in scratch space
// and copied out once, when the piece is done: a paragraph of many lines costs one
// string, not one per line and a growth series.
class Pieces {
public:
    // `open_text` is scratch space, kept by the caller from run to run; `storage` is an
    // empty list whose room the pieces may take.
    Pieces(std::string& open_text, std::vector<InlinePiece> storage, Detail detail)
        : m_pieces(std::move(storage))
        , m_open_text(open_text)
        , m_detail(detail)
    {
        m_pieces.clear();
        m_open_text.clear();
    }

    // The text of `start` to `end` reads as `text`, which may open with a "#" written
    // otherwise.
    void push_range(InlineStyle const& style, PieceKind kind, std::uint64_t start, std::uint64_t end, std::string_view text,
        Written written = Written::AsRead)
    {
        bool const escaped_hash = m_detail != Detail::TextOnly && written == Written::OtherHash && !linked(style, kind) && kind != PieceKind::Code;
        if (!m_pieces.empty() && (m_detail == Detail::TextOnly || (!escaped_hash && joins_last(style, kind, start, end, text)))) {
            note_untagged_hashes(style, kind, text, m_open_text.size(), written);
            m_open_text += text;
            m_pieces.back().end = end;
            return;
        }
        open(style, kind, start, end, text);
        note_untagged_hashes(style, kind, text, 0, written);
        m_pieces.back().escaped_hash = escaped_hash;
    }

    std::vector<InlinePiece> take()
    {
        if (!m_pieces.empty())
            close();
        return std::move(m_pieces);
    }

private:
    static bool linked(InlineStyle const& style, PieceKind kind) { return style.in_link && kind != PieceKind::Raw; }

    // The text alone keeps no links, code or escapes, but where their texts hold a
    // "#": it opens no tag.
    void note_untagged_hashes(InlineStyle const& style, PieceKind kind, std::string_view text, std::size_t base, Written written)
    {
        if (m_detail != Detail::TextOnly)
            return;
        if (written == Written::OtherHash && !(linked(style, kind) || kind == PieceKind::Code))
            m_pieces.back().untagged_hashes.push_back(static_cast<std::uint32_t>(base));
        if (!(linked(style, kind) || kind == PieceKind::Code))
            return;
        for (auto at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1))
            m_pieces.back().untagged_hashes.push_back(static_cast<std::uint32_t>(base + at));
    }

    bool joins_last(InlineStyle const& style, PieceKind kind, std::uint64_t start, std::uint64_t end, std::string_view text) const
    {
        auto const& last = m_pieces.back();
        bool const link = linked(style, kind);
        return !last.escaped_hash && last.end == start && m_open_text.size() == last.end - last.start && text.size() == end - start && last.bold == style.bold
            && last.italic == style.italic && last.strikethrough == style.strikethrough && last.code == (kind == PieceKind::Code)
            && last.raw == (kind == PieceKind::Raw) && last.in_link == link
            && doc::same_text(last.link, link ? style.link : doc::SharedText());
    }

    void open(InlineStyle const& style, PieceKind kind, std::uint64_t start, std::uint64_t end, std::string_view text);

    void close()
    {
        // A text that fills its room is handed over rather than copied: a paragraph of
        // one long line is not copied twice.
        if (m_open_text.capacity() - m_open_text.size() <= m_open_text.size() / 8)
            m_pieces.back().text = std::exchange(m_open_text, {});
        else
            m_pieces.back().text = m_open_text;
        m_open_text.clear();
    }

    std::vector<InlinePiece> m_pieces;
    std::string& m_open_text;
    Detail m_detail;
};

void Pieces::open(InlineStyle const& style, PieceKind kind, std::uint64_t start, std::uint64_t end, std::string_view text)
{
    if (!m_pieces.empty()) {
        close();
    } else if (m_pieces.capacity() == 0) {
        // Most runs have a few pieces: one allocation instead of a growth series.
        m_pieces.reserve(4);
    }
    InlinePiece& piece = m_pieces.emplace_back();
    if (linked(style, kind))
        piece.link = style.link;
    piece.start = start;
    piece.end = end;
    piece.bold = style.bold;
    piece.italic = style.italic;
    piece.underscore = style.underscore;
    piece.bold_underscore = style.bold_underscore;
    piece.strikethrough = style.strikethrough;
    piece.code = kind == PieceKind::Code;
    piece.in_link = linked(style, kind);
    piece.raw = kind == PieceKind::Raw;
    m_open_text = text;
}

struct TaskBox {
    bool checked { false };
    std::uint64_t offset { 0 };
};

struct ItemRecord {
    EntryKind kind { EntryKind::Bullet };
    std::uint8_t level { 0 };
    std::uint64_t number { 0 };
    std::uint64_t depth { 0 };
    std::uint64_t marker { 0 };
};

// The start of the first line after `at` that is not blank: the item's content after
// a nested list begins there, the blank lines before it being the gap between entries.
std::uint64_t past_blank_lines(std::string_view text, std::uint64_t at)
{
    while (at < text.size()) {
        std::size_t const brk = lines::next_break(text, at);
        if (brk == std::string_view::npos || !lines::is_blank(text.substr(at, brk + 1 - at)))
            break;
        at = brk + 1;
    }
    return at;
}

// Where the source of a text's opening "#" written otherwise ends: after "\#", after
// the "#" an escape before the text wrote, or after a reference that reads as the "#".
std::uint64_t written_hash_end(std::string_view markdown, commonmark::Event const& text)
{
    std::uint64_t const at = text.range.start;
    if (markdown[at] == '\\')
        return at + 2;
    if (markdown[at] == '#')
        return at + 1;
    return text.range.end - (text.text.size() - 1);
}

// Whether the "#" a text opens with, written otherwise, would open a tag written as a
// "#": the words after it in the Markdown read as a tag's.
bool opens_tag_written_otherwise(std::string_view markdown, commonmark::Event const& text)
{
    std::size_t const from = written_hash_end(markdown, text);
    std::string const probe = "#" + std::string(markdown.substr(from, markdown.find_first_of(" \t\r\n", from) - from));
    return tags::tag_at(probe, 0).has_value();
}

class Scan {
public:
    Scan(std::string_view text, EntrySink const& sink, Detail detail, Cells cells)
        : m_parser(text, options())
        , m_text(text)
        , m_sink(sink)
        , m_detail(detail)
        , m_cells(cells)
    {
    }

    void run();

private:
    Event const* peek() { return m_parser.peek(); }
    // The event stays valid until the next peek() or take(): one that must outlive them is copied.
    Event const* take() { return m_parser.advance(); }

    // The element readers fill a content made for them in its list: an element is
    // large, and moving it there would cost as much as reading a short one.
    void block_text(Event const& start, TopContent& content);
    std::vector<InlinePiece> inline_text();
    void list(bool ordered, std::uint64_t start_number, std::uint64_t depth);
    std::vector<TopListItem> list_items(bool ordered, std::uint64_t start_number);
    void nested(std::vector<TopContent>& elements);
    // Adds the element that starts at the next event to `elements`, if it makes one.
    void content_element(std::vector<TopContent>& elements);
    void table(TopContent& content);
    void raw_element(Event const& start, TopContent& content);
    void record_box(Event const& box);
    void skip_to_end(Tag tag);
    void push_lines_entry(std::uint64_t start, std::uint64_t end, ItemRecord record, std::vector<TopContent> content);
    void push_gap(std::uint64_t from, std::uint64_t to, bool at_document_start);
    void hand_over(TopBlock&& entry);
    void deliver(TopBlock&& entry);
    TopBlock raw_entry(std::uint64_t start, std::uint64_t end);
    std::vector<TopContent> fresh_content();
    std::vector<InlinePiece> fresh_pieces();
    InlinePiece raw_piece(std::uint64_t start, std::uint64_t end) const;

    commonmark::Parser m_parser;
    std::string_view m_text;
    EntrySink const& m_sink;
    Detail m_detail;
    Cells m_cells;
    // The last entry pushed: a later push may still move, drop or replace it.
    std::optional<TopBlock> m_last;
    std::uint64_t m_kept_end { 0 };
    bool m_kept_any { false };
    bool m_stopped { false };
    int m_nesting { 0 };
    std::optional<TaskBox> m_pending_box;
    // The text of the piece being put together, and the saved styles of the run; one
    // run is read at a time, never one inside another, so one of each serves them all.
    std::string m_open_text;
    std::vector<InlineStyle> m_saved_styles;
    // Content lists of delivered entries, emptied, for the entries to come: a note
    // has an entry per few lines, and each would otherwise allocate its own.
    std::vector<std::vector<TopContent>> m_spare_contents;
    // Likewise the piece lists of their elements.
    std::vector<std::vector<InlinePiece>> m_spare_pieces;
    // Set by a task box until the item's text begins: the white space and line
    // break between the box and the text belong to neither.
    bool m_after_box { false };
};

// Takes events up to and including the end of the element whose start was taken.
void Scan::skip_to_end(Tag tag)
{
    int depth = 0;
    while (auto event = take()) {
        if (event->tag != tag)
            continue;
        if (event->kind == EventKind::Start) {
            ++depth;
        } else if (event->kind == EventKind::End) {
            if (depth == 0)
                return;
            --depth;
        }
    }
}

void Scan::record_box(Event const& box)
{
    m_pending_box = TaskBox { box.checked, box.range.start + 1 };
    m_after_box = true;
}

InlinePiece Scan::raw_piece(std::uint64_t start, std::uint64_t end) const
{
    std::string_view const text = cut_trailing_line_feeds(m_text.substr(start, end - start));
    InlinePiece piece;
    piece.text = std::string(text);
    piece.start = start;
    piece.end = start + text.size();
    piece.raw = true;
    return piece;
}

void Scan::raw_element(Event const& start, TopContent& content)
{
    skip_to_end(start.tag);
    content.kind = TopContent::Kind::Raw;
    content.pieces.push_back(raw_piece(start.range.start, start.range.end));
}

std::vector<InlinePiece> Scan::inline_text()
{
    InlineStyle style;
    auto& saved = m_saved_styles;
    saved.clear();
    Pieces pieces(m_open_text, fresh_pieces(), m_detail);

    auto const push = [&](PieceKind kind, std::uint64_t start, std::uint64_t end, std::string_view text) {
        pieces.push_range(style, kind, start, end, text);
    };

    while (Event const* event = peek()) {
        if (m_after_box) {
            if (event->kind == EventKind::SoftBreak || event->kind == EventKind::HardBreak) {
                take();
                continue;
            }
            if (event->kind == EventKind::Text) {
                Event const& text = *take();
                m_after_box = false;
                std::size_t const blank = std::min(text.text.find_first_not_of(" \t"), text.text.size());
                if (blank < text.text.size())
                    push(PieceKind::Text, text.range.start + blank, text.range.end, text.text.substr(blank));
                continue;
            }
            m_after_box = false;
        }
        switch (event->kind) {
        case EventKind::Start: {
            if (!is_inline_tag(event->tag))
                return pieces.take();
            // A copy: looking ahead may refill the queue that holds the event. Its texts
            // are the document's and stay.
            Event const start = *take();
            if (start.tag == Tag::Image) {
                commonmark::Range const range = start.range;
                std::string const written(start.text);
                skip_to_end(Tag::Image);
                push(PieceKind::Raw, range.start, range.end, written);
                break;
            }
            // A link without text, or of white space alone, has nothing to carry it (a
            // block's edge white space is not written): it is kept as written.
            if (start.tag == Tag::Link) {
                Event const* next = peek();
                bool const empty = next && next->kind == EventKind::End && next->tag == Tag::Link;
                if (empty || (start.link_kind != commonmark::LinkKind::Wiki && has_blank_label(start.text))) {
                    skip_to_end(Tag::Link);
                    push(PieceKind::Raw, start.range.start, start.range.end, start.text);
                    break;
                }
            }
            // The text alone has no styles, and of links only where they are.
            if (m_detail == Detail::TextOnly) {
                if (start.tag == Tag::Link)
                    style.in_link = true;
                break;
            }
            saved.push_back(style);
            if (start.tag == Tag::Emphasis) {
                style.italic = true;
                style.underscore = start.range.start < m_text.size() && m_text[start.range.start] == '_';
            } else if (start.tag == Tag::Strong) {
                style.bold = true;
                style.bold_underscore = start.range.start < m_text.size() && m_text[start.range.start] == '_';
            } else if (start.tag == Tag::Strikethrough) {
                style.strikethrough = true;
            } else {
                std::string target;
                if (start.link_kind == commonmark::LinkKind::Wiki) {
                    target = WIKI_OPEN;
                    target += start.destination;
                } else if (start.destination.starts_with(WIKI_OPEN)) {
                    // A wiki link's target begins with "[[": a link whose own destination
                    // does keeps its first bracket percent-encoded, which names the same place.
                    target = "%5B";
                    target += start.destination.substr(1);
                } else {
                    target = start.destination;
                }
                style.link = doc::share(std::move(target));
                style.in_link = true;
            }
            break;
        }
        case EventKind::End:
            if (!is_inline_tag(event->tag))
                return pieces.take();
            if (m_detail == Detail::TextOnly && event->tag == Tag::Link)
                style.in_link = false;
            take();
            if (!saved.empty()) {
                style = saved.back();
                saved.pop_back();
            }
            break;
        case EventKind::Text: {
            Event const& text = *take();
            if (!opens_with_written_hash(m_text, text) || !opens_tag_written_otherwise(m_text, text)) {
                pieces.push_range(style, PieceKind::Text, text.range.start, text.range.end, text.text);
                break;
            }
            // The "#" written otherwise, where it would open a tag, is a piece of its own:
            // it alone opens none.
            std::uint64_t const hash_end = written_hash_end(m_text, text);
            pieces.push_range(style, PieceKind::Text, text.range.start, hash_end, "#", Written::OtherHash);
            if (text.text.size() > 1)
                pieces.push_range(style, PieceKind::Text, hash_end, text.range.end, std::string_view(text.text).substr(1));
            break;
        }
        case EventKind::Code: {
            Event const& code = *take();
            std::string_view const source = m_text.substr(code.range.start, code.range.size());
            std::size_t const found = source.find(code.text);
            std::uint64_t const start = code.range.start + (found == std::string_view::npos ? 0 : found);
            push(PieceKind::Code, start, start + code.text.size(), code.text);
            break;
        }
        case EventKind::SoftBreak:
        case EventKind::HardBreak: {
            Event const& brk = *take();
            push(PieceKind::Text, brk.range.start, brk.range.end, "\n");
            break;
        }
        case EventKind::Html:
        case EventKind::InlineHtml: {
            Event const& html = *take();
            std::string_view const text = cut_trailing_line_feeds(html.text);
            push(PieceKind::Raw, html.range.start, html.range.start + text.size(), text);
            break;
        }
        case EventKind::FootnoteReference: {
            Event const& ref = *take();
            push(PieceKind::Raw, ref.range.start, ref.range.end, m_text.substr(ref.range.start, ref.range.size()));
            break;
        }
        case EventKind::TaskBox:
            record_box(*take());
            break;
        case EventKind::Rule:
            return pieces.take();
        }
    }
    return pieces.take();
}

void Scan::table(TopContent& content)
{
    content.kind = TopContent::Kind::Table;
    if (m_cells == Cells::Skip) {
        skip_to_end(Tag::Table);
        // As the first cell's text would have ended it.
        m_after_box = false;
        return;
    }
    std::vector<TopTableCell> row;
    while (auto event = take()) {
        if (event->kind == EventKind::End && event->tag == Tag::Table)
            break;
        if (event->kind == EventKind::Start && event->tag == Tag::TableCell) {
            TopTableCell cell;
            cell.start = event->range.start;
            cell.end = event->range.end;
            cell.pieces = inline_text();
            skip_to_end(Tag::TableCell);
            row.push_back(std::move(cell));
        } else if (event->kind == EventKind::End && (event->tag == Tag::TableHead || event->tag == Tag::TableRow)) {
            content.rows.push_back(std::move(row));
            row.clear();
        }
    }
}

void Scan::block_text(Event const& start, TopContent& content)
{
    switch (start.tag) {
    case Tag::Paragraph:
    case Tag::Heading:
        content.kind = start.tag == Tag::Paragraph ? TopContent::Kind::Paragraph : TopContent::Kind::Heading;
        content.level = start.level;
        content.pieces = inline_text();
        skip_to_end(start.tag);
        return;
    case Tag::BlockQuote:
        if (m_nesting >= MAX_NESTING)
            break;
        ++m_nesting;
        content.kind = TopContent::Kind::Quote;
        nested(content.children);
        --m_nesting;
        return;
    case Tag::CodeBlock: {
        content.kind = TopContent::Kind::Code;
        if (m_detail == Detail::Model)
            content.info = start.fenced ? std::string(fence_info(m_text.substr(start.range.start))) : std::string();
        // A reader of the text alone needs the last line's piece to drop its line feed.
        Pieces lines(m_open_text, fresh_pieces(), Detail::Model);
        while (auto event = take()) {
            if (event->kind == EventKind::End && event->tag == Tag::CodeBlock)
                break;
            if (event->kind != EventKind::Text)
                continue;
            lines.push_range(InlineStyle {}, PieceKind::Text, event->range.start, event->range.end, event->text);
        }
        content.pieces = lines.take();
        if (!content.pieces.empty() && content.pieces.back().text.ends_with('\n')) {
            auto& last = content.pieces.back();
            bool const verbatim = is_verbatim(last);
            last.text.pop_back();
            if (verbatim)
                --last.end;
        }
        return;
    }
    case Tag::List:
        if (m_nesting >= MAX_NESTING)
            break;
        content.kind = TopContent::Kind::List;
        content.items = list_items(start.ordered, start.start_number);
        return;
    case Tag::Table:
        content.alignments.assign(start.alignments.begin(), start.alignments.end());
        table(content);
        return;
    default:
        break;
    }
    raw_element(start, content);
}

void Scan::content_element(std::vector<TopContent>& elements)
{
    Event const* event = peek();
    if (!event)
        return;
    if (event->kind == EventKind::Start && !is_inline_tag(event->tag)) {
        Event const start = *take();
        block_text(start, elements.emplace_back());
        return;
    }
    if (event->kind == EventKind::Rule) {
        take();
        elements.emplace_back().kind = TopContent::Kind::Rule;
        return;
    }
    if (event->kind == EventKind::TaskBox) {
        record_box(*take());
        return;
    }
    auto pieces = inline_text();
    if (pieces.empty()) {
        // Nothing this routine can use: step over it so the caller moves on.
        take();
        return;
    }
    TopContent& paragraph = elements.emplace_back();
    paragraph.kind = TopContent::Kind::Paragraph;
    paragraph.pieces = std::move(pieces);
}

void Scan::nested(std::vector<TopContent>& elements)
{
    while (Event const* event = peek()) {
        if (event->kind == EventKind::End) {
            take();
            break;
        }
        content_element(elements);
    }
}

std::vector<TopListItem> Scan::list_items(bool ordered, std::uint64_t start_number)
{
    ++m_nesting;
    std::vector<TopListItem> items;
    std::uint64_t number = start_number;
    while (auto event = take()) {
        if (event->kind == EventKind::End && event->tag == Tag::List)
            break;
        if (event->kind != EventKind::Start || event->tag != Tag::Item)
            continue;
        TopListItem item;
        item.kind = ordered ? 1 : 0;
        item.number = number++;
        m_pending_box.reset();
        while (Event const* inner = peek()) {
            if (inner->kind == EventKind::End && inner->tag == Tag::Item) {
                take();
                break;
            }
            content_element(item.content);
            if (m_pending_box) {
                item.kind = 2;
                item.checked = m_pending_box->checked;
                m_pending_box.reset();
            }
        }
        // The white space after a box without text is its item's, not that of the text after the item.
        m_after_box = false;
        items.push_back(std::move(item));
    }
    --m_nesting;
    return items;
}

void Scan::list(bool ordered, std::uint64_t start_number, std::uint64_t depth)
{
    ++m_nesting;
    std::uint64_t number = start_number;
    while (!m_stopped) {
        auto event = take();
        if (!event || (event->kind == EventKind::End && event->tag == Tag::List))
            break;
        if (event->kind != EventKind::Start || event->tag != Tag::Item)
            continue;
        Event const item = *event;
        m_pending_box.reset();
        std::optional<TaskBox> box;
        std::vector<TopContent> content = fresh_content();
        bool nested_read = false;
        std::uint64_t content_start = item.range.start;

        auto const record = [&] {
            ItemRecord r;
            r.depth = depth;
            r.marker = item.range.start;
            if (nested_read) {
                r.kind = EntryKind::Continuation;
                r.number = depth;
            } else if (box) {
                r.kind = EntryKind::Todo;
                r.level = box->checked ? 1 : 0;
                r.number = box->offset;
            } else {
                r.kind = ordered ? EntryKind::Numbered : EntryKind::Bullet;
                r.number = number;
            }
            return r;
        };

        while (Event const* inner = peek()) {
            if (inner->kind == EventKind::End && inner->tag == Tag::Item) {
                take();
                break;
            }
            if (inner->kind == EventKind::Start && inner->tag == Tag::List && m_nesting < MAX_NESTING) {
                Event const sublist = *take();
                // Between two lists of one item nothing stands: no entry, or it would read as an item without text.
                if (!nested_read || !content.empty())
                    push_lines_entry(content_start, sublist.range.start, record(), std::move(content));
                content.clear();
                list(sublist.ordered, sublist.start_number, depth + 1);
                nested_read = true;
                content_start = past_blank_lines(m_text, sublist.range.end);
                continue;
            }
            content_element(content);
            if (m_pending_box) {
                box = m_pending_box;
                m_pending_box.reset();
            }
        }
        // The white space after a box without text is its item's, not that of the text after the item.
        m_after_box = false;

        if (!nested_read)
            push_lines_entry(item.range.start, item.range.end, record(), std::move(content));
        else if (!content.empty())
            push_lines_entry(content_start, item.range.end, record(), std::move(content));
        ++number;
    }
    --m_nesting;
}

void Scan::push_lines_entry(std::uint64_t start, std::uint64_t end, ItemRecord record, std::vector<TopContent> content)
{
    start = lines::line_start(m_text, start);
    // Only blank lines are cut: a line of a form feed or a no-break space is the
    // element's text, as the reader has it.
    end = std::max(start, static_cast<std::uint64_t>(lines::trim_blank_end(m_text.substr(0, end)).size()));
    std::size_t const brk = lines::next_break(m_text, end);
    end = brk == std::string_view::npos ? m_text.size() : brk + 1;

    std::vector<TopBlock> bare;
    if (m_last && m_last->end > start) {
        if (!m_last->content.empty()) {
            if (m_last->end >= end)
                return;
            start = m_last->end;
        } else {
            // A list item without text that shares its line with what follows, as in
            // "1. - a": it goes on ahead of the entry, which starts where it does.
            start = std::min(start, m_last->start);
            bare = std::move(m_last->bare);
            bare.push_back(std::move(*m_last));
            m_last.reset();
        }
    }
    if (m_last)
        hand_over(std::move(*m_last));
    TopBlock& entry = m_last.emplace();
    entry.bare = std::move(bare);
    entry.marker = record.marker;
    entry.content = std::move(content);
    entry.kind = record.kind;
    entry.level = record.level;
    entry.number = record.number;
    entry.depth = record.depth;
    entry.start = start;
    entry.end = end;
    entry.holds_definitions = m_parser.holds_link_definitions({ start, end });
}

// An entry no later push can change: it goes out with the text before it.
void Scan::hand_over(TopBlock&& entry)
{
    if (m_kept_any && entry.start < m_kept_end)
        return;
    push_gap(m_kept_end, entry.start, !m_kept_any);
    m_kept_end = entry.end;
    m_kept_any = true;
    deliver(std::move(entry));
}

void Scan::deliver(TopBlock&& entry)
{
    if (!m_stopped && !m_sink(std::move(entry)))
        m_stopped = true;
    // The sink may have taken the lists themselves; what it left is kept for reuse.
    constexpr std::size_t MAX_SPARE_PIECES = 16;
    for (auto& content : entry.content) {
        if (content.pieces.capacity() != 0 && m_spare_pieces.size() < MAX_SPARE_PIECES) {
            content.pieces.clear();
            m_spare_pieces.push_back(std::move(content.pieces));
        }
    }
    if (entry.content.capacity() != 0) {
        entry.content.clear();
        m_spare_contents.push_back(std::move(entry.content));
    }
}

std::vector<TopContent> Scan::fresh_content()
{
    if (m_spare_contents.empty())
        return {};
    std::vector<TopContent> content = std::move(m_spare_contents.back());
    m_spare_contents.pop_back();
    return content;
}

std::vector<InlinePiece> Scan::fresh_pieces()
{
    if (m_spare_pieces.empty())
        return {};
    std::vector<InlinePiece> pieces = std::move(m_spare_pieces.back());
    m_spare_pieces.pop_back();
    return pieces;
}

TopBlock Scan::raw_entry(std::uint64_t start, std::uint64_t end)
{
    TopBlock entry;
    entry.content = fresh_content();
    entry.kind = EntryKind::Other;
    entry.start = start;
    entry.end = end;
    entry.uncovered = true;
    TopContent& content = entry.content.emplace_back();
    content.kind = TopContent::Kind::Raw;
    content.pieces.push_back(raw_piece(start, end));
    return entry;
}

void Scan::push_gap(std::uint64_t from, std::uint64_t to, bool at_document_start)
{
    std::optional<std::uint64_t> run_start;
    bool seen_blank = false;
    std::uint64_t at = from;
    while (at < to) {
        // An empty line, what most gaps are, needs no search.
        std::string_view const gap = m_text.substr(0, to);
        bool const empty_line = lines::is_break(gap, at);
        std::size_t const brk = empty_line ? at : lines::next_break(gap, at);
        std::uint64_t const line_end = brk == std::string_view::npos ? to : brk + 1;
        bool const blank = empty_line || unicode::chars::is_blank(m_text.substr(at, line_end - at));
        if (!blank) {
            if (!run_start)
                run_start = at;
        } else if (run_start) {
            deliver(raw_entry(*run_start, at));
            run_start.reset();
            seen_blank = true;
        } else {
            if (at_document_start || seen_blank) {
                TopBlock entry;
                entry.kind = EntryKind::Blank;
                entry.start = at;
                entry.end = line_end;
                deliver(std::move(entry));
            }
            seen_blank = true;
        }
        at = line_end;
    }
    if (run_start)
        deliver(raw_entry(*run_start, to));
}

void Scan::run()
{
    while (!m_stopped) {
        auto event = take();
        if (!event)
            break;
        if (event->kind == EventKind::Rule) {
            std::vector<TopContent> content = fresh_content();
            content.emplace_back().kind = TopContent::Kind::Rule;
            ItemRecord record;
            record.kind = EntryKind::Rule;
            push_lines_entry(event->range.start, event->range.end, record, std::move(content));
            continue;
        }
        if (event->kind != EventKind::Start)
            continue;
        Event const start = *event;
        if (start.tag == Tag::List) {
            list(start.ordered, start.start_number, 0);
            continue;
        }
        ItemRecord record;
        switch (start.tag) {
        case Tag::Paragraph:
            record.kind = EntryKind::Paragraph;
            break;
        case Tag::Heading:
            record.kind = EntryKind::Heading;
            record.level = start.level;
            break;
        case Tag::BlockQuote:
            record.kind = EntryKind::Quote;
            break;
        case Tag::CodeBlock:
            record.kind = EntryKind::Code;
            break;
        case Tag::Table:
            record.kind = EntryKind::Table;
            break;
        default:
            record.kind = EntryKind::Other;
            break;
        }
        std::vector<TopContent> content = fresh_content();
        block_text(start, content.emplace_back());
        push_lines_entry(start.range.start, start.range.end, record, std::move(content));
    }

    if (m_last)
        hand_over(std::move(*m_last));
    push_gap(m_kept_end, m_text.size(), !m_kept_any);
}

}

std::string_view fence_info(std::string_view source)
{
    std::string_view const line = unicode::chars::trim_start(lines::first_line(source));
    // The fence is a run of one character: a tilde after backticks is info already.
    std::size_t fence = 0;
    while (fence < line.size() && (line[fence] == '`' || line[fence] == '~') && line[fence] == line[0])
        ++fence;
    if (fence < 3)
        return {};
    return unicode::chars::trim(line.substr(fence));
}

std::vector<commonmark::Tag> top_level_tags(std::string_view text)
{
    commonmark::Parser parser(text, options());
    std::vector<commonmark::Tag> tags;
    std::size_t depth = 0;
    while (commonmark::Event const* event = parser.advance()) {
        if (event->kind == EventKind::End)
            --depth;
        else if (event->kind == EventKind::Start && depth++ == 0)
            tags.push_back(event->tag);
    }
    return tags;
}

commonmark::Options options()
{
    return commonmark::Options::notes();
}

bool opens_with_written_hash(std::string_view markdown, commonmark::Event const& text)
{
    std::size_t const at = text.range.start;
    if (!text.text.starts_with('#') || at >= markdown.size())
        return false;
    return markdown[at] != '#' || (at > 0 && markdown[at - 1] == '\\');
}

void scan(std::string_view text, EntrySink const& sink, Detail detail, Cells cells)
{
    Scan(text, sink, detail, cells).run();
}

std::vector<TopBlock> top_blocks(std::string_view text)
{
    std::vector<TopBlock> entries;
    scan(text, [&](TopBlock&& entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    return entries;
}

}
