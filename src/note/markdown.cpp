#include "note/markdown.hpp"

#include "note/alert.hpp"
#include "note/lines.hpp"
#include "note/markdown/inline.hpp"
#include "note/markdown/splice.hpp"
#include "note/parse.hpp"
#include "unicode/chars.hpp"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

namespace note::markdown {

using doc::Block;
using doc::BlockKind;
using doc::DocModel;
using doc::ParseSource;
using doc::SharedBlock;
using parse::EntryKind;
using parse::InlinePiece;
using parse::TopBlock;
using parse::TopContent;
using Tag = BlockKind::Tag;

namespace {

// How much of each block a parse makes: everything an editable model needs, or for
// the text alone kind, depth and text, without spans, ids, memos or info strings.
using parse::Detail;

// The block a parse makes, and what its list of blocks holds of one: a model's blocks
// are shared with its snapshots, the text alone is a plain value.
template <Detail D>
using BlockOf = std::conditional_t<D == Detail::Model, Block, TextBlock>;
template <Detail D>
using ItemOf = std::conditional_t<D == Detail::Model, SharedBlock, TextBlock>;

Block& block_of(SharedBlock const& item)
{
    return *item;
}

TextBlock const& block_of(TextBlock const& item)
{
    return item;
}

TextBlock& block_of(TextBlock& item)
{
    return item;
}

// An entry's lines without the break that ends the last one.
std::string_view without_last_break(std::string_view lines)
{
    if (!lines.empty() && lines::is_break(lines, lines.size() - 1))
        lines.remove_suffix(1);
    return lines;
}

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// A block as a model needs it (normalised spans, fresh id and revision), or, for a
// reader of the text alone, only its kind and text.
template <Detail D>
BlockOf<D> new_block(BlockKind kind, std::string&& text = {}, std::vector<doc::Span>&& spans = {})
{
    if constexpr (D == Detail::Model)
        return Block::make(kind, std::move(text), std::move(spans));
    else
        return TextBlock { kind, 0, std::move(text) };
}

// One unstyled span over the whole text, as `Block::plain` makes it.
template <Detail D>
BlockOf<D> plain_block(BlockKind kind, std::string&& text)
{
    if constexpr (D == Detail::Model)
        return Block::plain(kind, std::move(text));
    else
        return new_block<D>(kind, std::move(text));
}

template <Detail D>
BlockOf<D> empty_paragraph()
{
    return new_block<D>(BlockKind::paragraph());
}

// The columns a line's leading spaces and tabs take, tabs stopping at every fourth
// column, and their bytes.
std::pair<std::size_t, std::size_t> leading_white_space(std::string_view line)
{
    std::size_t columns = 0;
    std::size_t at = 0;
    for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at)
        columns = line[at] == '\t' ? columns + 4 - columns % 4 : columns + 1;
    return { columns, at };
}

// A line opening verbatim text with a character that would open a block where the
// line starts it, escaped: a quote's ">", a list marker, an HTML tag's "<", a code fence.
std::string escaped_block_start(std::string_view line)
{
    std::string_view const word = line.substr(0, line.find_first_of(" \t\r\n"));
    std::optional<std::size_t> at = inline_::line_start_escape(word, lines::first_line(line));
    bool const tag = line.size() > 1 && line[0] == '<'
        && (unicode::chars::is_alphabetic(static_cast<unsigned char>(line[1])) || std::string_view("/!?").find(line[1]) != std::string_view::npos);
    if (!at && (tag || line.starts_with("```") || line.starts_with("~~~")))
        at = 0;
    std::string out(line);
    if (at)
        out.insert(*at, 1, '\\');
    return out;
}

// Whether a line over a delimiter row reads as a table.
bool reads_as_table(std::string_view header, std::string_view delimiter)
{
    return parse::top_level_tags(std::string(header) + '\n' + std::string(delimiter)) == std::vector { commonmark::Tag::Table };
}

// A table's header read as a paragraph's later line opens no block there, but it may
// where the table stands alone: four columns in, ">" or a marker that cannot interrupt a
// paragraph ("+", "2."). The table's text, which an edit starts from and the normal form
// is written from, then has that line at the margin with its opening character escaped;
// its bytes are still what a note written unedited keeps.
std::string standalone_table(std::string_view source)
{
    std::size_t const first_break = lines::next_break(source, 0);
    std::string_view const first = lines::first_line(source);
    auto const [columns, bytes] = leading_white_space(first);
    std::string_view const header = first.substr(bytes);
    std::string escaped = escaped_block_start(header);
    // A header opening with a bracket may read as a link reference definition on its own.
    if (escaped.size() == header.size() && header.starts_with('['))
        escaped.insert(0, 1, '\\');
    if (first_break == std::string_view::npos || (columns < 4 && escaped.size() == header.size()))
        return std::string(source);
    std::string_view const delimiter = lines::first_line(source.substr(first_break + 1));
    std::string_view const after = source.substr(first.size());
    if (reads_as_table(header, delimiter))
        return columns < 4 ? std::string(source) : std::string(header) + std::string(after);
    if (escaped.size() != header.size() && reads_as_table(escaped, delimiter))
        return escaped + std::string(after);
    return std::string(source);
}

template <Detail D>
BlockOf<D> raw_block(std::string_view source)
{
    return plain_block<D>(BlockKind::raw(), std::string(source));
}

std::vector<doc::Span> spans_of(std::vector<InlinePiece> const& pieces)
{
    std::vector<doc::Span> spans;
    spans.reserve(pieces.size());
    for (auto const& piece : pieces) {
        doc::Span span;
        span.len = piece.text.size();
        if (piece.in_link)
            span.link = piece.link;
        span.bold = piece.bold;
        span.italic = piece.italic;
        span.strikethrough = piece.strikethrough;
        span.code = piece.code;
        span.raw = piece.raw;
        spans.push_back(std::move(span));
    }
    return spans;
}

template <Detail D>
BlockOf<D> inline_block(BlockKind kind, std::vector<InlinePiece> const& pieces)
{
    std::size_t size = 0;
    for (auto const& piece : pieces)
        size += piece.text.size();
    std::string text;
    text.reserve(size);
    std::vector<std::uint32_t> link_hashes;
    for (auto const& piece : pieces) {
        for (auto at : piece.link_hashes)
            link_hashes.push_back(static_cast<std::uint32_t>(text.size() + at));
        text += piece.text;
    }
    if constexpr (D == Detail::Model) {
        return new_block<D>(kind, std::move(text), spans_of(pieces));
    } else {
        auto block = new_block<D>(kind, std::move(text));
        block.link_hashes = std::move(link_hashes);
        return block;
    }
}

template <Detail D>
BlockOf<D> inline_block(BlockKind kind, std::vector<InlinePiece>&& pieces)
{
    // A block of one piece, the most common kind, takes its text over.
    if (pieces.size() != 1)
        return inline_block<D>(kind, std::as_const(pieces));
    if constexpr (D == Detail::Model) {
        auto spans = spans_of(pieces);
        return new_block<D>(kind, std::move(pieces.front().text), std::move(spans));
    } else {
        auto block = new_block<D>(kind, std::move(pieces.front().text));
        block.link_hashes = std::move(pieces.front().link_hashes);
        return block;
    }
}

template <Detail D>
BlockOf<D> code_block(std::vector<InlinePiece> const& pieces)
{
    std::string text;
    for (auto const& piece : pieces)
        text += piece.text;
    return plain_block<D>(BlockKind::code(), std::move(text));
}

template <Detail D>
std::optional<std::vector<BlockOf<D>>> collect(std::span<TopContent const> elements, std::uint8_t depth)
{
    std::vector<BlockOf<D>> blocks;
    blocks.reserve(elements.size());
    for (auto const& element : elements) {
        switch (element.kind) {
        case TopContent::Kind::Paragraph:
            blocks.push_back(inline_block<D>(BlockKind::paragraph(), element.pieces));
            break;
        case TopContent::Kind::Code:
            blocks.push_back(code_block<D>(element.pieces));
            // The fence line of nested code is not at hand here: the parser's info serves.
            if constexpr (D == Detail::Model) {
                if (!element.info.empty())
                    blocks.back().info = doc::share(element.info);
            }
            break;
        case TopContent::Kind::Rule:
            blocks.push_back(new_block<D>(BlockKind::divider()));
            break;
        default:
            return std::nullopt;
        }
        blocks.back().depth = depth;
    }
    return blocks;
}

template <Detail D>
std::optional<std::vector<BlockOf<D>>> quotes(std::vector<TopContent> const& elements)
{
    std::vector<BlockOf<D>> blocks;
    blocks.reserve(elements.size());
    for (auto const& element : elements) {
        if (element.kind != TopContent::Kind::Paragraph)
            return std::nullopt;
        blocks.push_back(inline_block<D>(BlockKind::quote(), element.pieces));
    }
    return blocks;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

// The fence line's text after its run of three or more backticks or tildes.
doc::SharedText code_info(std::string_view source)
{
    std::string_view const info = parse::fence_info(source);
    return info.empty() ? nullptr : doc::share(std::string(info));
}

char list_marker(std::string_view source)
{
    std::string_view const line = unicode::chars::trim_start(source);
    if (!line.empty() && (line[0] == '*' || line[0] == '+'))
        return line[0];
    return '-';
}

char list_delimiter(std::string_view source)
{
    std::string_view const line = unicode::chars::trim_start(source);
    std::size_t digits = 0;
    while (digits < line.size() && is_ascii_digit(line[digits]))
        ++digits;
    return digits < line.size() && line[digits] == ')' ? ')' : '.';
}

// The number of an ordered list item's marker; none for a bullet.
std::optional<std::uint64_t> list_number(std::string_view source)
{
    std::string_view const line = unicode::chars::trim_start(source);
    std::uint64_t number = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && is_ascii_digit(line[digits]); ++digits)
        number = number * 10 + static_cast<std::uint64_t>(line[digits] - '0');
    if (digits == 0)
        return std::nullopt;
    return number;
}

// An empty HTML comment: a block of its own that the page does not show, and ends
// a list where blank lines would not.
constexpr std::string_view LIST_SEPARATOR = "<!-- -->";

bool is_list_separator(std::string_view source)
{
    if (source.ends_with('\r'))
        source.remove_suffix(1);
    return source == LIST_SEPARATOR;
}

// A todo item whose first line is only its marker and box, whatever follows it.
bool is_empty_todo(std::string_view source)
{
    std::string_view line = unicode::chars::trim(lines::first_line(source));
    while (!line.empty() && (is_ascii_digit(line[0]) || std::string_view("-+*.)").find(line[0]) != std::string_view::npos))
        line.remove_prefix(1);
    line = unicode::chars::trim_start(line);
    return line == "[ ]" || line == "[x]" || line == "[X]";
}

// The kind of the list item `item` of the entry read from `source`: the entry may
// open with items without text, as "1. - a" does, so the marker is read where the item's is.
BlockKind item_kind(TopBlock const& item, TopBlock const& entry, std::string_view source)
{
    std::uint64_t const offset = item.marker > entry.start ? item.marker - entry.start : 0;
    std::string_view const marker = source.substr(std::min<std::uint64_t>(offset, source.size()));
    switch (item.kind) {
    case EntryKind::Numbered:
        return BlockKind::numbered(item.number, list_delimiter(marker));
    case EntryKind::Todo:
        if (auto const number = list_number(marker))
            return BlockKind::ordered_todo(*number, list_delimiter(marker), item.level == 1);
        return BlockKind::todo(list_marker(marker), item.level == 1);
    default:
        return BlockKind::bullet(list_marker(marker));
    }
}

// The most spaces after a list item's marker before its text: more make code.
constexpr std::size_t MAX_MARKER_SPACES = 4;

// A list item that a line opens: its marker's bytes and column, and where its text
// starts, tabs counted to the next multiple of four.
struct ItemOpening {
    std::size_t marker_at { 0 };
    std::size_t marker_end { 0 };
    std::size_t marker_column { 0 };
    std::size_t text_at { 0 };
    std::size_t text_column { 0 };
    // The text starts where the white space after the marker ends: not so for an item
    // opening with a blank line or with indented code, whose text column is one past the marker.
    bool text_follows { false };
};

// The list item that `line` opens from byte `at` (at `column`) on, white space first.
std::optional<ItemOpening> item_opening(std::string_view line, std::size_t at, std::size_t column)
{
    auto const skip_white_space = [&] {
        for (; at < line.size() && (line[at] == ' ' || line[at] == '\t'); ++at)
            column = line[at] == '\t' ? column + 4 - column % 4 : column + 1;
    };
    skip_white_space();
    ItemOpening item;
    item.marker_at = at;
    item.marker_column = column;
    if (at < line.size() && std::string_view("*+-").find(line[at]) != std::string_view::npos) {
        ++at;
    } else {
        while (at < line.size() && is_ascii_digit(line[at]))
            ++at;
        if (at == item.marker_at || at == line.size() || (line[at] != '.' && line[at] != ')'))
            return std::nullopt;
        ++at;
    }
    item.marker_end = at;
    column += at - item.marker_at;
    if (at < line.size() && line[at] != ' ' && line[at] != '\t')
        return std::nullopt;
    std::size_t const after_marker = column;
    skip_white_space();
    std::size_t const spaces = column - after_marker;
    item.text_at = at;
    item.text_follows = at < line.size() && spaces > 0 && spaces <= MAX_MARKER_SPACES;
    item.text_column = item.text_follows ? column : after_marker + 1;
    return item;
}

// The columns at which the text of the list items that `line` opens start, the
// outermost first ("- 1. a" opens two); none when the line opens no list item.
std::vector<std::size_t> item_text_columns(std::string_view line)
{
    line = lines::first_line(line);
    std::vector<std::size_t> columns;
    std::size_t at = 0;
    std::size_t column = 0;
    while (auto const item = item_opening(line, at, column)) {
        columns.push_back(item->text_column);
        if (!item->text_follows)
            break;
        at = item->text_at;
        column = item->text_column;
    }
    return columns;
}

// Whether an element's text begins before `line_start`, the start of the entry's second line.
bool begins_before(TopContent const& element, std::uint64_t line_start)
{
    switch (element.kind) {
    case TopContent::Kind::Paragraph:
    case TopContent::Kind::Heading:
    case TopContent::Kind::Code:
    case TopContent::Kind::Raw:
        return !element.pieces.empty() && element.pieces.front().start < line_start;
    default:
        return false;
    }
}

template <Detail D>
class Reader {
public:
    // A model, or for the text alone its blocks.
    using Result = std::conditional_t<D == Detail::Model, DocModel, std::vector<TextBlock>>;

    // `text` lies in `whole`, and the kept Markdown and gaps of the blocks are parts of
    // it, not copies; a reader of the text alone keeps none, and needs no `whole`.
    Reader(doc::SharedText whole, std::string_view text, bool top_level)
        : m_whole(std::move(whole))
        , m_text(text)
        , m_top_level(top_level)
    {
    }

    Result run();

private:
    // The readers of an entry add its blocks to the list, none when it has nothing to read.
    // `source` is the entry's `lines` without the break of the last one.
    void entry_blocks(TopBlock& entry, std::string_view source, std::string_view lines);
    void item_blocks(TopBlock& entry, std::string_view source);
    void fallback(std::string_view source, std::string_view lines);
    void add(BlockOf<D>&& block)
    {
        if constexpr (D == Detail::Model)
            m_blocks.push_back(doc::share(std::move(block)));
        else
            m_blocks.push_back(std::move(block));
    }
    void add_all(std::vector<BlockOf<D>>& blocks);
    // The list items without text that open the entry's first line, each a block.
    void add_bare_items(TopBlock const& entry, std::string_view source);
    // An entry kept verbatim holds their markers already.
    void drop_bare_items_before_raw(TopBlock const& entry, std::size_t first);
    void add_blank_paragraphs(std::uint64_t count);
    // The blocks from `first` on were read from `source`, which starts at `start`.
    void emitted(std::size_t first, std::uint64_t start, std::string_view source, std::uint64_t blanks);
    void remember_source(std::span<ItemOf<D> const> blocks, std::uint64_t start, std::string_view source, std::uint64_t blanks);
    void remember_entry_parts(std::span<ItemOf<D> const> blocks, std::string_view source);
    // Verbatim text inside an item learns that item's text column; the items the entry's
    // first line opens become the items that hold what follows.
    void remember_item_columns(std::span<ItemOf<D> const> blocks, std::string_view source);
    doc::SharedText part(std::string_view text) const { return doc::SharedText(m_whole, text); }

    doc::SharedText m_whole;
    std::string_view m_text;
    bool m_top_level;
    std::vector<ItemOf<D>> m_blocks;
    std::uint64_t m_previous_end { 0 };
    bool m_emitted { false };
    std::uint64_t m_last_id { 0 };
    std::uint8_t m_last_kind { doc::NO_KIND };
    std::uint8_t m_last_depth { 0 };
    // Per depth, the column at which the text of the last item read there starts.
    std::vector<std::size_t> m_item_columns;
};

template <Detail D>
typename Reader<D>::Result Reader<D>::run()
{
    // Notes hold a block per few dozen bytes: growing the list from nothing would
    // copy and free ever larger arrays on a long note.
    constexpr std::size_t BYTES_PER_BLOCK = 48;
    m_blocks.reserve(m_text.size() / BYTES_PER_BLOCK + 1);
    std::uint64_t base = 0;
    bool restart = true;
    while (restart) {
        restart = false;
        parse::scan(m_text.substr(base), [&](TopBlock&& relative) {
            if (relative.kind == EntryKind::Blank)
                return true;
            std::uint64_t const start = base + relative.start;
            std::uint64_t const end = base + relative.end;
            std::string_view const lines = m_text.substr(start, end - start);
            std::string_view const source = without_last_break(lines);
            std::uint64_t const breaks = lines::count_breaks(m_text.substr(m_previous_end, start - m_previous_end));
            std::uint64_t const blanks = m_emitted ? (breaks > 2 ? breaks - 2 : 0) : breaks;
            std::size_t const before = m_blocks.size();
            add_blank_paragraphs(blanks);
            std::size_t const first = m_blocks.size();
            add_bare_items(relative, source);

            // A todo whose text starts on a later line is read as an empty todo
            // followed by that text, so the box never swallows what comes after it.
            std::size_t const first_break = relative.kind == EntryKind::Todo ? lines::next_break(lines, 0) : std::string_view::npos;
            if (first_break < source.size()
                && (relative.content.empty() || !begins_before(relative.content.front(), relative.start + first_break + 1))) {
                auto todo = new_block<D>(item_kind(relative, relative, source));
                todo.depth = static_cast<std::uint8_t>(relative.depth);
                add(std::move(todo));
                emitted(first, start, source.substr(0, first_break), blanks);
                base = start + first_break + 1;
                restart = true;
                return false;
            }

            entry_blocks(relative, source, lines);
            drop_bare_items_before_raw(relative, first);
            if (m_blocks.size() > first)
                emitted(first, start, source, blanks);
            else
                // Nothing read, so no blank lines before it either.
                m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(before), m_blocks.end());
            return true;
        }, D, parse::Cells::Skip);
    }

    std::string_view const tail = m_text.substr(m_previous_end);
    std::uint64_t const breaks = lines::count_breaks(tail);
    if (!m_emitted) {
        add_blank_paragraphs(breaks + 1);
        if constexpr (D == Detail::Model) {
            // Blank lines that hold white space come back as they were, not as bare line feeds.
            if (tail.find_first_not_of('\n') != std::string_view::npos) {
                ParseSource memo;
                memo.gap = part(tail);
                memo.blank_paragraphs = breaks + 1;
                return DocModel(std::move(m_blocks), memo);
            }
        }
        return Result(std::move(m_blocks));
    }
    std::uint64_t const blanks = breaks > 0 ? breaks - 1 : 0;
    add_blank_paragraphs(blanks);
    if constexpr (D == Detail::TextOnly) {
        return std::move(m_blocks);
    } else {
        ParseSource memo;
        memo.prev_id = m_last_id;
        memo.gap = part(tail);
        memo.blank_paragraphs = blanks;
        memo.prev_kind = m_last_kind;
        memo.prev_depth = m_last_depth;
        return DocModel(std::move(m_blocks), memo);
    }
}

template <Detail D>
void Reader<D>::add_all(std::vector<BlockOf<D>>& blocks)
{
    for (auto& block : blocks)
        add(std::move(block));
}

template <Detail D>
void Reader<D>::add_bare_items(TopBlock const& entry, std::string_view source)
{
    for (auto const& item : entry.bare) {
        auto block = new_block<D>(item_kind(item, entry, source));
        block.depth = static_cast<std::uint8_t>(item.depth);
        add(std::move(block));
    }
}

template <Detail D>
void Reader<D>::drop_bare_items_before_raw(TopBlock const& entry, std::size_t first)
{
    auto const bare_end = m_blocks.begin() + static_cast<std::ptrdiff_t>(std::min(first + entry.bare.size(), m_blocks.size()));
    auto const is_raw = [](ItemOf<D> const& item) { return block_of(item).kind.is(Tag::Raw); };
    auto const bare_begin = m_blocks.begin() + static_cast<std::ptrdiff_t>(first);
    if (bare_begin == bare_end || std::none_of(bare_end, m_blocks.end(), is_raw))
        return;
    // The verbatim text opens with the outermost marker, so it stands at that item's depth.
    std::uint8_t const outermost = block_of(*bare_begin).depth;
    for (auto it = bare_end; it != m_blocks.end(); ++it) {
        if (is_raw(*it))
            block_of(*it).depth = std::min(block_of(*it).depth, outermost);
    }
    m_blocks.erase(bare_begin, bare_end);
}

template <Detail D>
void Reader<D>::add_blank_paragraphs(std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count; ++i)
        add(empty_paragraph<D>());
}

template <Detail D>
void Reader<D>::emitted(std::size_t first, std::uint64_t start, std::string_view source, std::uint64_t blanks)
{
    if constexpr (D == Detail::Model) {
        remember_source(std::span(m_blocks).subspan(first), start, source, blanks);
        remember_item_columns(std::span(m_blocks).subspan(first), source);
        Block const& last = *m_blocks.back();
        m_last_id = last.id;
        m_last_kind = last.kind.code_number();
        m_last_depth = last.depth;
    }
    m_emitted = true;
    m_previous_end = start + source.size();
}

// The memo of the text before the entry's first block, and the Markdown the entry's
// blocks were read from.
template <Detail D>
void Reader<D>::remember_source(std::span<ItemOf<D> const> blocks, std::uint64_t start, std::string_view source, std::uint64_t blanks)
{
    Block& first = *blocks.front();
    ParseSource memo;
    if (m_emitted)
        memo.prev_id = m_last_id;
    memo.gap = part(m_text.substr(m_previous_end, start - m_previous_end));
    memo.blank_paragraphs = blanks;
    memo.prev_kind = m_last_kind;
    memo.prev_depth = m_last_depth;
    memo.kind = first.kind.code_number();
    memo.depth = first.depth;
    if (std::size_t const indent = source.find_first_not_of(" \t"); indent > 0 && indent != std::string_view::npos)
        memo.indent = part(source.substr(0, indent));
    first.source = std::move(memo);
    if (blocks.size() == 1) {
        first.source_markdown = part(source);
    } else {
        auto entry = std::make_shared<doc::SourceEntry>();
        entry->markdown = part(source);
        for (auto const& block : blocks)
            entry->blocks.push_back({ block->id, block->revision });
        first.source_entry = std::move(entry);
        remember_entry_parts(blocks, source);
    }
}

// Each block of an entry read as several keeps its own Markdown and the blank lines
// before it, so that once one of them is edited the others are written as read.
template <Detail D>
void Reader<D>::remember_entry_parts(std::span<ItemOf<D> const> blocks, std::string_view source)
{
    auto const parts = splice::entry_parts(source, blocks);
    if (!parts)
        return;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        Block& block = *blocks[k];
        block.source_markdown = part((*parts)[k].markdown);
        if (k == 0)
            continue;
        Block const& before = *blocks[k - 1];
        ParseSource memo;
        memo.prev_id = before.id;
        memo.gap = part((*parts)[k].gap);
        memo.prev_kind = before.kind.code_number();
        memo.prev_depth = before.depth;
        memo.kind = block.kind.code_number();
        memo.depth = block.depth;
        memo.joined = true;
        std::string_view const own = (*parts)[k].markdown;
        if (std::size_t const indent = own.find_first_not_of(" \t"); indent > 0 && indent != std::string_view::npos)
            memo.indent = part(own.substr(0, indent));
        block.source = std::move(memo);
    }
}

template <Detail D>
void Reader<D>::remember_item_columns(std::span<ItemOf<D> const> blocks, std::string_view source)
{
    for (auto const& item : blocks) {
        Block& block = *item;
        if (block.kind.is(Tag::Raw) && block.depth > 0 && m_item_columns.size() >= block.depth)
            block.item_column = static_cast<std::uint32_t>(m_item_columns[block.depth - 1]);
    }
    Block const& first = *blocks.front();
    if (first.kind.is_list_item() || first.kind.is(Tag::Raw)) {
        auto const columns = item_text_columns(source);
        if (!columns.empty()) {
            m_item_columns.resize(first.depth);
            m_item_columns.insert(m_item_columns.end(), columns.begin(), columns.end());
            return;
        }
    }
    if (first.depth == 0)
        m_item_columns.clear();
}

template <Detail D>
void Reader<D>::entry_blocks(TopBlock& entry, std::string_view source, std::string_view lines)
{
    auto const only = [&](TopContent::Kind kind) { return entry.content.size() == 1 && entry.content.front().kind == kind; };
    switch (entry.kind) {
    case EntryKind::Paragraph:
        if (!only(TopContent::Kind::Paragraph))
            return fallback(source, lines);
        return add(inline_block<D>(BlockKind::paragraph(), std::move(entry.content.front().pieces)));
    case EntryKind::Heading:
        if (!only(TopContent::Kind::Heading))
            return fallback(source, lines);
        return add(inline_block<D>(BlockKind::heading(entry.content.front().level), std::move(entry.content.front().pieces)));
    case EntryKind::Bullet:
    case EntryKind::Numbered:
    case EntryKind::Todo:
        return item_blocks(entry, source);
    case EntryKind::Continuation: {
        auto const depth = static_cast<std::uint8_t>(entry.number + 1);
        auto children = entry.holds_definitions ? std::nullopt : collect<D>(entry.content, depth);
        if (!children) {
            // Kept verbatim at the depth of the item it continues, as its indentation has it.
            auto raw = raw_block<D>(source);
            raw.depth = depth;
            return add(std::move(raw));
        }
        return add_all(*children);
    }
    case EntryKind::Quote: {
        if (!only(TopContent::Kind::Quote))
            return fallback(source, lines);
        // Link definitions inside the quote are kept with it: its blocks hold none.
        auto paragraphs = entry.holds_definitions ? std::nullopt : quotes<D>(entry.content.front().children);
        if (!paragraphs || paragraphs->empty())
            return add(raw_block<D>(source));
        return add_all(*paragraphs);
    }
    case EntryKind::Code: {
        if (!only(TopContent::Kind::Code))
            return fallback(source, lines);
        auto code = code_block<D>(entry.content.front().pieces);
        // Indented code has no info string, whatever its first line holds.
        if constexpr (D == Detail::Model)
            code.info = entry.content.front().info.empty() ? nullptr : code_info(source);
        return add(std::move(code));
    }
    case EntryKind::Rule:
        return add(new_block<D>(BlockKind::divider()));
    case EntryKind::Table:
    case EntryKind::Other:
    case EntryKind::Blank:
        // The separator written between two ordered lists is the empty paragraph
        // that kept them apart.
        if (entry.kind == EntryKind::Other && !entry.uncovered && is_list_separator(source))
            return add(empty_paragraph<D>());
        // A table, HTML block, footnote definition or front matter read on its own
        // is the same element again, so only uncovered text is worth reading again.
        if (!entry.uncovered)
            return add(entry.kind == EntryKind::Table ? plain_block<D>(BlockKind::raw(), standalone_table(source)) : raw_block<D>(source));
        return fallback(source, lines);
    }
}

template <Detail D>
void Reader<D>::item_blocks(TopBlock& entry, std::string_view source)
{
    BlockKind const kind = item_kind(entry, entry, source);
    auto const depth = static_cast<std::uint8_t>(entry.depth);
    if (kind.is(Tag::Todo) && is_empty_todo(source)) {
        auto todo = new_block<D>(kind);
        todo.depth = depth;
        return add(std::move(todo));
    }
    auto& content = entry.content;
    bool const opens_with_text = !content.empty() && content.front().kind == TopContent::Kind::Paragraph;
    // Link definitions inside the item are kept with it: its blocks hold none.
    auto children = entry.holds_definitions ? std::nullopt
                                            : collect<D>(std::span(content).subspan(opens_with_text ? 1 : 0), static_cast<std::uint8_t>(depth + 1));
    if (!children) {
        // Kept verbatim at the item's depth, so that what follows is written inside it or not as it was read.
        auto raw = raw_block<D>(source);
        raw.depth = depth;
        return add(std::move(raw));
    }
    auto item = opens_with_text ? inline_block<D>(kind, std::move(content.front().pieces)) : new_block<D>(kind);
    item.depth = depth;
    add(std::move(item));
    add_all(*children);
}

// What the model cannot hold in place may still read as plain blocks on its own;
// otherwise it stays verbatim.
template <Detail D>
void Reader<D>::fallback(std::string_view source, std::string_view lines)
{
    if (m_top_level) {
        // The lines go with the break of the last one, so that a carriage return before
        // its line feed is the text of its line there as it is here.
        std::vector<ItemOf<D>> retry;
        if constexpr (D == Detail::Model)
            retry = unshare_blocks(std::move(Reader(m_whole, lines, false).run().blocks));
        else
            retry = Reader(m_whole, lines, false).run();
        bool const usable = std::none_of(retry.begin(), retry.end(), [](ItemOf<D> const& item) {
            auto const& b = block_of(item);
            return b.kind.is(Tag::Raw) || (b.kind.is(Tag::Paragraph) && b.depth == 0 && b.text.empty());
        });
        if (usable) {
            for (auto& item : retry)
                m_blocks.push_back(std::move(item));
            return;
        }
    }
    add(raw_block<D>(source));
}

// The ending most lines of the text have; a line feed where as many have another.
doc::LineEnding line_ending_of(std::string_view text)
{
    if (text.find('\r') == std::string_view::npos)
        return doc::LineEnding::Lf;
    std::size_t feeds = 0;
    std::size_t pairs = 0;
    std::size_t returns = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') {
            ++feeds;
        } else if (text[at] == '\r') {
            bool const pair = at + 1 < text.size() && text[at + 1] == '\n';
            ++(pair ? pairs : returns);
            at += pair ? 1 : 0;
        }
    }
    if (feeds >= pairs && feeds >= returns)
        return doc::LineEnding::Lf;
    return pairs >= returns ? doc::LineEnding::CrLf : doc::LineEnding::Cr;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

constexpr std::uint8_t MAX_HEADING_LEVEL = 6;

// How many items on in its list an item written anew makes room for.
constexpr std::size_t ITEMS_AHEAD = 8;

// What a line of Markdown may hold and still be blank: spaces and tabs. Other white
// space (a form feed, an em space) is text the reader keeps.
bool is_blank_text(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A block's text in Markdown, its later lines opening with `continuation`.
std::string written_text(Block const& block, std::string_view continuation)
{
    std::string text = inline_::write_spans(block, continuation);
    if (text.empty() && !is_blank_text(block.text))
        return inline_::white_space_references(block.text, continuation);
    return text;
}

// The white space that opens `text`, which the canonical form drops, written so that a
// reader keeps it: a line break as a hard one (later lines open with `continuation`),
// other white space as character references.
std::string opening_white_space(std::string_view text, std::string_view continuation)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        auto const d = unicode::chars::decode(text, at);
        if (!unicode::chars::is_white_space(d.ch))
            break;
        out += d.ch == '\n' ? "\\\n" + std::string(continuation) : "&#" + std::to_string(static_cast<std::uint32_t>(d.ch)) + ';';
        at += d.len;
    }
    return out;
}

// A block's text that a reader would take for a blank line: spaces and tabs outside
// code spans, whose white space is their content.
bool is_blank_block(Block const& block)
{
    return is_blank_text(block.text) && std::none_of(block.spans.begin(), block.spans.end(), [](doc::Span const& span) { return span.code; });
}

bool is_written(Block const& block)
{
    // Kept Markdown is what the note holds, even where its text reads as blank
    // ("[](target)", a code span of spaces).
    if (block.source_markdown)
        return true;
    if (block.kind.is(Tag::Paragraph) || block.kind.is(Tag::Quote) || block.kind.is(Tag::Raw))
        return !is_blank_block(block);
    return true;
}

// Blank top-level paragraphs stand for extra blank lines and are counted instead.
bool counts_as_blank_line(Block const& block)
{
    return block.kind.is(Tag::Paragraph) && block.depth == 0 && !block.source_markdown && is_blank_block(block);
}

// A kind made without its marker (or with a stray one) still writes a list item.
char written_marker(BlockKind const& kind)
{
    return kind.marker == '*' || kind.marker == '+' ? kind.marker : '-';
}

char written_delimiter(BlockKind const& kind)
{
    return kind.delimiter == ')' ? ')' : '.';
}

// A "#" run that ends a heading's line after white space closes the heading and is
// not its text: its first "#" is escaped.
std::string escaped_closing_run(std::string text)
{
    std::size_t const run = text.find_last_not_of('#') + 1;
    if (run < text.size() && (run == 0 || text[run - 1] == ' ' || text[run - 1] == '\t'))
        text.insert(run, 1, '\\');
    return text;
}

struct Previous {
    std::uint64_t id { 0 };
    BlockKind kind;
    std::uint8_t depth { 0 };
    // A list item without text: a block inside it must begin on the next line, as
    // an item can begin with only one blank line.
    bool bare_item { false };
    // A list item, or verbatim text that opens one: what follows one level deeper is its.
    bool opens_item { false };
    // The depth of the deepest item it opens: verbatim text can open several on its line.
    std::uint8_t item_depth { 0 };
    // Written from the model, or moved, rather than as it was read.
    bool written_anew { false };
    // A list item without text written with its first child on its line: where that
    // line starts in the output, and how many items it opens before the child.
    std::optional<std::size_t> open_line;
    std::size_t open_items { 0 };
};

class Writer {
public:
    explicit Writer(DocModel const& model)
        : m_model(model)
    {
    }

    std::string run();

private:
    // `kept` is the Markdown the block is written as when it is written as read.
    void separator(Block const& block, std::optional<std::string_view> kept);
    // `gap`: the spaces between a list item's marker (or box) and its text. A block whose
    // line holds its parent's marker already (`line_open`) does not write `ind` there.
    void block_text(Block const& block, std::optional<std::uint64_t> number, std::string_view ind, std::size_t gap = 1, bool line_open = false);
    std::size_t indentation(Block const& block);
    std::string indentation_text(Block const& block, std::size_t width) const;
    struct Opening {
        std::string ind;
        std::size_t gap { 1 };
        // For an item without text whose first child goes on its line, `gap` spaces past
        // its marker, the column of that child's marker, where this item's text starts.
        std::optional<std::size_t> child_column;
    };
    Opening item_written_opening(std::size_t i, std::optional<std::uint64_t> number, std::size_t width) const;
    bool child_can_join(std::size_t i) const;
    std::size_t past_blank_lines(std::size_t j) const;
    std::optional<std::size_t> code_after(std::size_t i, std::size_t parent) const;
    std::optional<std::size_t> held_text_column(std::size_t i) const;
    std::optional<std::size_t> outside_after(std::size_t i, std::size_t parent, std::size_t reach = ITEMS_AHEAD) const;
    bool continues_top_list(Block const& block) const;
    std::optional<std::string> placed_raw(std::string_view text, std::uint8_t depth, std::optional<std::uint32_t> item_column) const;
    std::size_t kept_entry_size(std::size_t i, bool renumbered) const;

    // Text as it was read goes out as it stands; the line breaks of the rest take the
    // note's own ending at the end. A gap's first line feed ends the line of the block
    // before it: unless that block stands before it as read, it is written anew too.
    void keep(std::string_view text);
    // Text kept whose end stands at `until` in the note as read.
    void keep(std::string_view text, char const* until);
    std::optional<std::string> spliced(Block const& block);
    void keep_gap(std::string_view gap);
    std::string with_line_endings();

    DocModel const& m_model;
    std::string m_out;
    // The ranges of `m_out` written as they were read, in order.
    std::vector<std::pair<std::size_t, std::size_t>> m_kept;
    // Where the text last kept ends in the note as read.
    char const* m_kept_until { nullptr };
    std::vector<std::size_t> m_indents;
    // Per depth, the white space that opens the line of the last item there.
    std::vector<std::string> m_item_indents;
    std::optional<Previous> m_previous;
    // The kind of the last item written at the top level while its list goes on.
    std::optional<BlockKind> m_top_item;
    std::uint64_t m_blanks { 0 };
    // The note's link definitions, gathered when an edited block is first spliced.
    std::optional<std::string> m_definitions;
};

bool memo_matches(ParseSource const& memo, std::optional<Previous> const& previous, std::uint64_t blanks)
{
    bool const same_previous = previous ? memo.prev_id == previous->id : !memo.prev_id.has_value();
    std::uint8_t const prev_kind = previous ? previous->kind.code_number() : doc::NO_KIND;
    std::uint8_t const prev_depth = previous ? previous->depth : 0;
    return same_previous && memo.blank_paragraphs == blanks && memo.prev_kind == prev_kind && memo.prev_depth == prev_depth;
}

// A list item's line that holds its marker alone, but for spaces and tabs (other white
// space is the item's text).
bool is_marker_alone(std::string_view line)
{
    line = lines::first_line(line);
    auto const item = item_opening(line, 0, 0);
    return item && item->text_at == line.size();
}

// A list item without text that opens a list under an item's line of text (or task
// box) must follow a blank line: directly under it, its marker would underline that
// line as a heading or continue it. Kept Markdown that goes on after the marker on its
// line, as "- 1. a" does, is no such line.
bool opens_list_under_text(Block const& block, std::optional<Previous> const& previous, std::optional<std::string_view> kept)
{
    if (!previous || !previous->kind.is_list_item() || block.depth <= previous->depth)
        return false;
    bool const bare = (block.kind.is(Tag::Bullet) || block.kind.is(Tag::Numbered)) && block.text.empty() && (!kept || is_marker_alone(*kept));
    return bare && (!previous->bare_item || previous->kind.is(Tag::Todo));
}

void Writer::separator(Block const& block, std::optional<std::string_view> kept)
{
    if (m_previous && m_previous->open_line)
        return;
    bool const after_blank_line = opens_list_under_text(block, m_previous, kept);
    if (block.source && memo_matches(*block.source, m_previous, m_blanks) && block.source->kind == block.kind.code_number()
        && block.source->depth == block.depth
        && (!after_blank_line || lines::count_breaks(doc::text_of(block.source->gap)) > 1)) {
        keep_gap(doc::text_of(block.source->gap));
        return;
    }
    if (!m_previous) {
        m_out.append(m_blanks, '\n');
        return;
    }
    if (m_blanks > 0 && continues_top_list(block)) {
        // Blank lines would not end the ordered list above, and it would number on.
        m_out += "\n\n";
        m_out += LIST_SEPARATOR;
        m_out.append(m_blanks + 1, '\n');
        return;
    }
    if (m_blanks > 0) {
        // Blank lines between an item without text and a block inside it keep the item
        // open only as far in as its text.
        std::size_t const in_item = m_previous->bare_item && block.depth > m_previous->depth && m_indents.size() > m_previous->depth
            ? m_indents[m_previous->depth]
            : 0;
        m_out += '\n';
        for (std::uint64_t k = 0; k <= m_blanks; ++k) {
            m_out.append(in_item, ' ');
            m_out += '\n';
        }
        return;
    }
    BlockKind const& p = m_previous->kind;
    BlockKind const& b = block.kind;
    if (after_blank_line) {
        m_out += "\n\n";
    } else if (m_previous->bare_item && block.depth > m_previous->depth && !b.is(Tag::Paragraph)) {
        m_out += '\n';
    } else if (p.is_list_item() && b.is_list_item()) {
        // A nested ordered list that does not start at 1 only reads as a list after a blank line.
        bool const loose = b.is_ordered() && b.start != 1 && block.depth > m_previous->depth;
        m_out += loose ? "\n\n" : "\n";
    } else if (p.is(Tag::Quote) && b.is(Tag::Quote) && m_previous->depth == block.depth && !alert::detect(block.text)) {
        // Quotes join into one; a callout starts its own, after a blank line below.
        m_out += "\n>\n";
    } else {
        m_out += "\n\n";
    }
}

// Whether a reader would take the block, an ordered item at the top level, into the
// ordered list above it.
bool Writer::continues_top_list(Block const& block) const
{
    return block.depth == 0 && block.kind.is_ordered() && m_top_item && m_top_item->is_ordered()
        && written_delimiter(*m_top_item) == written_delimiter(block.kind);
}

std::size_t Writer::indentation(Block const& block)
{
    if (block.depth == 0) {
        if (!block.kind.is_list_item())
            m_indents.clear();
        return 0;
    }
    std::size_t const d = block.depth;
    // A block beside the items of its depth ends them: their text no longer holds what follows.
    if (!block.kind.is_list_item() && m_indents.size() > d)
        m_indents.resize(d);
    return m_indents.size() >= d ? m_indents[d - 1] : 2 * d;
}

// The white space that indents a block written anew to `width` columns: spaces, but a
// nested item keeps the tabs it was read with, or that the item before it in its list
// has, where they place its marker in the same list: at its parent's text or up to
// three columns past it, and left of the text of the item before it.
std::string Writer::indentation_text(Block const& block, std::size_t width) const
{
    std::size_t const d = block.depth;
    if (d == 0 || !block.kind.is_list_item())
        return std::string(width, ' ');
    std::size_t const limit = std::min(width + 4, m_indents.size() > d ? m_indents[d] : std::string_view::npos);
    std::string_view const own = block.source ? doc::text_of(block.source->indent) : std::string_view();
    std::string_view const sibling = m_item_indents.size() > d ? std::string_view(m_item_indents[d]) : std::string_view();
    for (std::string_view const tabbed : { own, sibling }) {
        auto const [columns, bytes] = leading_white_space(tabbed);
        if (tabbed.find('\t') != std::string_view::npos && bytes == tabbed.size() && columns >= width && columns < limit)
            return std::string(tabbed);
    }
    return std::string(width, ' ');
}

// The column of a line of verbatim text at `own` as read, past the text of its item at
// `item_column`, against that item's text written at `parent`; lines left of it, and
// those whose item is not known, keep their own.
std::size_t column_against_item(std::size_t own, std::optional<std::uint32_t> item_column, std::size_t parent)
{
    return item_column && own >= *item_column ? parent + (own - *item_column) : own;
}

// The indentation and the spaces after the marker of the list item at `i`, written anew:
// where verbatim text inside it follows, they put its text at the column it had as read,
// so that the verbatim lines stand against it as they did.
Writer::Opening Writer::item_written_opening(std::size_t i, std::optional<std::uint64_t> number, std::size_t width) const
{
    Block const& block = *m_model.blocks[i];
    // On a line that holds its parent's marker the item's marker goes where that parent's text starts.
    bool const line_open = m_previous && m_previous->open_line;
    Opening opening { line_open ? std::string(width, ' ') : indentation_text(block, width), 1, std::nullopt };
    std::optional<std::size_t> const held = held_text_column(i);
    std::optional<std::size_t> const code = held ? std::nullopt : outside_after(i, width);
    if (!held && !code)
        return opening;
    std::size_t const marker = block.kind.is_ordered() ? std::to_string(number.value_or(block.kind.start)).size() + 1 : 1;
    std::size_t const d = block.depth;
    std::size_t const limit = line_open ? width + 1 : std::min(width + 4, m_indents.size() > d ? m_indents[d] : std::string_view::npos);
    std::size_t const at = leading_white_space(opening.ind).first;
    // Verbatim code after the item and its children stays outside it, and the next
    // item's marker: the item's text goes one column past theirs.
    std::size_t const text_column = held ? *held : *code + 1;
    // A todo's box, which is its text as an item's, stands one space past its marker, as
    // the text of an item without any does; the spaces after the box move no text column.
    bool const spaced = !block.text.empty() && !block.kind.is(Tag::Todo);
    if (code && text_column <= at + marker + (spaced ? opening.gap : 1))
        return opening;
    if (spaced && text_column > at + marker && text_column - at - marker <= MAX_MARKER_SPACES) {
        opening.gap = text_column - at - marker;
    } else if (text_column >= width + marker + 1 && text_column - marker - 1 < limit) {
        // An item without text (or a todo) has its text one column past its marker.
        opening.ind.assign(text_column - marker - 1, ' ');
    } else if (!block.kind.is(Tag::Todo) && text_column > width + marker && (!block.text.empty() || child_can_join(i))) {
        // Further in than that, the marker moves in as far as it must for its text to be up
        // to four spaces past it; an item without text has its text there only with its
        // first child on its line, as a note may have it ("-   - a"), where that child's
        // marker stands.
        std::size_t const from = std::max(at, text_column - marker > MAX_MARKER_SPACES ? text_column - marker - MAX_MARKER_SPACES : 0);
        if (from < limit && text_column > from + marker) {
            opening.ind.assign(from, ' ');
            opening.gap = text_column - from - marker;
            if (block.text.empty())
                opening.child_column = text_column;
        }
    }
    return opening;
}

// The column of the text of the list item at `i` as read, where verbatim text inside
// it, which stands against that column, follows.
std::optional<std::size_t> Writer::held_text_column(std::size_t i) const
{
    std::size_t const d = m_model.blocks[i]->depth;
    for (std::size_t j = past_blank_lines(i + 1); j < m_model.blocks.size() && m_model.blocks[j]->depth > d; j = past_blank_lines(j + 1)) {
        Block const& inside = *m_model.blocks[j];
        if (inside.kind.is(Tag::Raw) && inside.depth == d + 1 && inside.item_column)
            return *inside.item_column;
    }
    return std::nullopt;
}

// The column that the text of the list item at `i`, in a list inside text at `parent`,
// must be past: that of verbatim code after it and its children (`code_after`), or the
// marker of the next item in its list, where that item's text must start so far in that
// its marker moves in (an item's marker at or past the text of the item before it would
// put it inside that item).
std::optional<std::size_t> Writer::outside_after(std::size_t i, std::size_t parent, std::size_t reach) const
{
    std::optional<std::size_t> const code = code_after(i, parent);
    std::size_t const d = m_model.blocks[i]->depth;
    std::size_t j = past_blank_lines(i + 1);
    while (j < m_model.blocks.size() && m_model.blocks[j]->depth > d)
        j = past_blank_lines(j + 1);
    if (j == m_model.blocks.size() || m_model.blocks[j]->depth != d || !m_model.blocks[i]->kind.is_list_item())
        return code;
    Block const& next = *m_model.blocks[j];
    // A verbatim item stands where it stood against the parent's text.
    if (next.kind.is(Tag::Raw) && next.item_column && item_opening(lines::first_line(next.text), 0, 0)) {
        std::size_t const own = leading_white_space(lines::first_line(next.text)).first;
        std::size_t const next_marker = column_against_item(own, next.item_column, parent);
        return next_marker > parent && next_marker < parent + 4 ? std::max(code.value_or(0), next_marker) : code;
    }
    if (!next.kind.is_list_item())
        return code;
    // The needs of the items after it count as far as a few items on: looking along the
    // whole list from each of its items would cost the square of its length.
    std::optional<std::size_t> next_text = held_text_column(j);
    if (auto const outside = next_text ? std::nullopt : reach > 0 ? outside_after(j, parent, reach - 1) : code_after(j, parent))
        next_text = *outside + 1;
    std::size_t const marker = next.kind.is_ordered() ? std::to_string(next.kind.start).size() + 1 : 1;
    if (!next_text || *next_text <= parent + marker + 1)
        return code;
    // An item with text moves its text by the spaces after its marker first, then its
    // marker as far as it must; one without has its text one column past its marker,
    // or further only with its first child on its line (`item_written_opening`).
    bool const spaced = !next.text.empty() && !next.kind.is(Tag::Todo);
    std::size_t const alone = *next_text - marker - 1;
    std::size_t const further = *next_text - marker > MAX_MARKER_SPACES ? *next_text - marker - MAX_MARKER_SPACES : 0;
    bool const joined = !next.kind.is(Tag::Todo) && child_can_join(j);
    std::size_t const next_marker = spaced ? further : alone < parent + 4 ? alone : joined ? std::max(parent, further) : parent + 4;
    // Four columns past the parent's text a marker would open code: the next item cannot
    // move in so far, and this one need not make room for it.
    if (next_marker <= parent || next_marker >= parent + 4)
        return code;
    return std::max(code.value_or(0), next_marker);
}

// The first block from `j` on that is not a blank line: a blank line is no block of a
// list, and what follows it lies inside an item as its depth says.
std::size_t Writer::past_blank_lines(std::size_t j) const
{
    while (j < m_model.blocks.size() && counts_as_blank_line(*m_model.blocks[j]))
        ++j;
    return j;
}

// Whether the block after the list item at `i` is a list item, a code fence or a
// divider inside it that is written anew, and so may go on that item's line, as a note
// may have them ("-   - a", "-    ~~~"); kept Markdown opens a line of its own.
bool Writer::child_can_join(std::size_t i) const
{
    if (i + 1 >= m_model.blocks.size())
        return false;
    Block const& child = *m_model.blocks[i + 1];
    bool const opens_on_line = child.kind.is_list_item() || child.kind.is(Tag::Code) || child.kind.is(Tag::Divider);
    return child.depth == m_model.blocks[i]->depth + 1 && opens_on_line && !child.source_markdown && !child.source_entry;
}

// The column of the verbatim text after the list item at `i` and its children, at its
// depth, where its first line stood four columns or more past the text of the item
// holding both as read, which is at `parent` as written: code there, not inside the item.
std::optional<std::size_t> Writer::code_after(std::size_t i, std::size_t parent) const
{
    std::size_t const d = m_model.blocks[i]->depth;
    std::size_t j = past_blank_lines(i + 1);
    while (j < m_model.blocks.size() && m_model.blocks[j]->depth > d)
        j = past_blank_lines(j + 1);
    if (j == m_model.blocks.size())
        return std::nullopt;
    Block const& raw = *m_model.blocks[j];
    if (!raw.kind.is(Tag::Raw) || raw.depth != d || !raw.item_column)
        return std::nullopt;
    std::size_t const column = column_against_item(leading_white_space(lines::first_line(raw.text)).first, raw.item_column, parent);
    return column >= parent + 4 ? std::optional(column) : std::nullopt;
}

// `line`, which opens a list item with text, with its marker moved left to `margin`
// and as many spaces more after it, so that the item's text stays in its column and
// every later line keeps its place against it; none where the spaces after a marker
// cannot make up the move.
std::optional<std::string> with_marker_moved(std::string_view line, std::size_t margin)
{
    auto const item = item_opening(line, 0, 0);
    if (!item || !item->text_follows || margin >= item->marker_column)
        return std::nullopt;
    std::string_view const marker = line.substr(item->marker_at, item->marker_end - item->marker_at);
    std::size_t const marker_end = margin + marker.size();
    if (item->text_column > marker_end + MAX_MARKER_SPACES)
        return std::nullopt;
    std::string out(margin, ' ');
    out += marker;
    out.append(item->text_column - marker_end, ' ');
    out += line.substr(item->text_at);
    return out;
}

// `rest`, a line from `column` on, with the tabs among its opening quote marks, list
// markers and white space written as the spaces they stand for there: moved to another
// column, a tab would stand for other spaces, and the text after it move against them.
std::string with_marker_tabs_as_spaces(std::string_view rest, std::size_t column)
{
    std::string out;
    std::size_t at = 0;
    while (at < rest.size()) {
        char const c = rest[at];
        std::size_t marker = 0;
        if (c == '>' || c == ' ') {
            marker = 1;
        } else if (c == '\t') {
            std::size_t const width = 4 - column % 4;
            out.append(width, ' ');
            column += width;
            ++at;
            continue;
        } else {
            while (at + marker < rest.size() && is_ascii_digit(rest[at + marker]))
                ++marker;
            bool const ordered = marker > 0 && at + marker < rest.size() && (rest[at + marker] == '.' || rest[at + marker] == ')');
            marker = ordered ? marker + 1 : std::string_view("-*+").find(c) != std::string_view::npos ? 1 : 0;
            bool const spaced = at + marker < rest.size() && (rest[at + marker] == ' ' || rest[at + marker] == '\t');
            if (marker == 0 || !spaced)
                break;
        }
        out += rest.substr(at, marker);
        column += marker;
        at += marker;
    }
    out += rest.substr(at);
    return out;
}

// Whether `line` could underline the paragraph above it as a heading without being a
// thematic break: a run of "=", or one or two "-", before white space alone.
bool is_underline(std::string_view line)
{
    std::string_view const marks = line.substr(0, line.find_first_of(" \t\r\n"));
    if (line.find_first_not_of(" \t\r\n", marks.size()) != std::string_view::npos)
        return false;
    return (!marks.empty() && marks.find_first_not_of('=') == std::string_view::npos)
        || marks == "-" || marks == "--";
}

// A lazy line of verbatim text, left of the text of its item, is a paragraph's text, which
// a block it would start where it now stands, inside items written anew at other columns,
// would take: its block start is escaped, which a reader takes for the same text. HTML
// that opens it stays where it interrupts no paragraph, as the note had it: escaped it
// would show as text.
std::string escaped_lazy_line(std::string_view line)
{
    std::size_t const bytes = leading_white_space(line).second;
    std::string_view const rest = line.substr(bytes);
    bool const inline_html = rest.starts_with('<')
        && parse::top_level_tags("a\n" + std::string(lines::first_line(rest))) == std::vector { commonmark::Tag::Paragraph };
    return std::string(line.substr(0, bytes)) + (inline_html ? std::string(rest) : escaped_block_start(rest));
}

// `text`, verbatim text inside an item whose text was at `base` as read, with each lazy
// line's block start escaped.
std::string with_lazy_starts_escaped(std::string_view text, std::size_t base)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t const brk = lines::next_break(text, at);
        std::size_t const end = brk == std::string_view::npos ? text.size() : brk + 1;
        std::string_view const line = text.substr(at, end - at);
        out += at > 0 && leading_white_space(line).first < base ? escaped_lazy_line(line) : std::string(line);
        at = end;
    }
    return out;
}

// Verbatim text at `depth` lies inside the item that holds it, whose text starts at
// `m_indents[depth - 1]` (at the margin on top), and not inside an item written just
// before it one level deeper. Where the items around it were written anew and it would
// lie elsewhere, every line moves by as much, its leading white space written as spaces;
// none when it stays as it stands. Where the column of that item's text as read is known
// (`item_column`), its lines keep their columns against it, but for lazy lines left of it.
std::optional<std::string> Writer::placed_raw(std::string_view text, std::uint8_t depth, std::optional<std::uint32_t> item_column) const
{
    // After a block written as it was read, the text around it is as it was read too.
    if (!m_previous || !m_previous->written_anew)
        return std::nullopt;
    std::string_view const first = lines::first_line(text);
    if (lines::is_blank(first))
        return std::nullopt;
    std::size_t const d = depth;
    std::size_t const parent = d == 0 ? 0 : m_indents.size() >= d ? m_indents[d - 1] : 2 * d;
    // An item without text just before it at its depth ends at the blank line between
    // them; a todo's box is text.
    bool const after_bare_item = m_previous->bare_item && !m_previous->kind.is(Tag::Todo) && m_previous->depth == d
        && m_previous->item_depth == d;
    bool const after_deeper_item = !after_bare_item && (m_previous->depth > d || (m_previous->opens_item && m_previous->item_depth >= d));
    std::size_t const deeper = after_deeper_item && m_indents.size() > d ? m_indents[d] : std::string_view::npos;
    auto const [column, bytes] = leading_white_space(first);
    // The column of the item's text as read, where it is known.
    constexpr std::size_t UNKNOWN = std::string_view::npos;
    std::size_t const base = d > 0 && item_column ? *item_column : UNKNOWN;
    auto const against_item = [&](std::size_t own) { return column_against_item(own, d > 0 ? item_column : std::nullopt, parent); };
    std::size_t const wanted = against_item(column);
    // Four columns past its item's text (or the margin) it would read as code.
    bool const in_place = wanted == column && column >= parent && column < deeper && column < parent + 4;
    if (in_place && base == UNKNOWN)
        return std::nullopt;
    if (in_place && base == parent) {
        std::string escaped = with_lazy_starts_escaped(text, base);
        return escaped == text ? std::nullopt : std::optional(std::move(escaped));
    }
    // Code as read stays code where it lies outside the item written before it.
    bool const code = base != UNKNOWN && wanted >= parent + 4 && wanted < deeper;
    // It moves no further than it must, so that its later lines keep what they can of
    // their place against its margin.
    std::size_t const nearest = code ? wanted : std::min(deeper == std::string_view::npos ? parent + 3 : deeper - 1, parent + 3);
    std::size_t const margin = wanted < parent ? parent : std::max(parent, std::min(wanted, nearest));
    // A verbatim item keeps its text where it was, and its later lines with it.
    if (auto const moved = with_marker_moved(first, margin))
        return *moved + (base == UNKNOWN ? std::string(text) : with_lazy_starts_escaped(text, base)).substr(first.size());
    // A verbatim item whose marker moves all the same takes the later lines inside it
    // along, so that they keep their place against its text.
    auto const opened = margin != column ? item_opening(first, 0, 0) : std::nullopt;
    // A table's rows are escaped where they would open a block; a delimiter row left of
    // the margin, a lazy line, makes no table.
    std::size_t const first_break = lines::next_break(text, 0);
    std::string_view const second = first_break == std::string_view::npos ? std::string_view() : lines::first_line(text.substr(first_break + 1));
    bool const table = first_break != std::string_view::npos && leading_white_space(second).first >= std::min(column, parent)
        && reads_as_table(first.substr(bytes), second);
    std::string out;
    out.reserve(text.size() + parent);
    bool left_on_top = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t const brk = lines::next_break(text, at);
        std::size_t const end = brk == std::string_view::npos ? text.size() : brk + 1;
        std::string_view const line = text.substr(at, end - at);
        auto const [own, own_bytes] = leading_white_space(line);
        std::string_view const rest = line.substr(own_bytes);
        // A line left of the block's first (or of its item's text), as a lazy one, keeps its place,
        // or where that is inside the item written anew, keeps as far left of the item's text.
        bool const lazy = base != UNKNOWN && at > 0 && own < base;
        if (lazy && own >= parent) {
            out.append(own + parent > base ? own + parent - base : 0, ' ');
            out += escaped_lazy_line(with_marker_tabs_as_spaces(rest, own));
        } else if (lazy) {
            out += escaped_lazy_line(line);
        } else if (lines::is_blank(line) || ((base == UNKNOWN || at == 0) && own < column)) {
            out += line;
        } else {
            // A later line four columns past the margin, as a lazy one, stays as far in:
            // nearer it could open a block. Only the top level's margin is known as read;
            // inside an item the line keeps its place against the item's text, or the first.
            std::size_t const moved = at == 0                                ? margin
                : opened && own >= opened->text_column ? own - column + margin
                : base != UNKNOWN                      ? against_item(own)
                                                       : own - column + margin;
            std::size_t const written = at > 0 && d == 0 && own >= 4 ? std::max<std::size_t>(moved, 4) : moved;
            out.append(written, ' ');
            std::string const spaced = at == 0 && code ? std::string(rest) : with_marker_tabs_as_spaces(rest, own);
            // A line left of a verbatim item's text that now stands under it is a paragraph's
            // lazy line: it would underline the item's text as a heading, and on top, where
            // four columns in it could only be lazy, it would open any block there.
            bool const under_item = opened && at > 0 && own < opened->text_column && written + column >= opened->text_column + margin;
            bool const lazy_on_top = under_item && d == 0 && own >= 4 && !left_on_top;
            // A table's rows moved to its margin open no block there either; its delimiter row is one.
            bool const escaped = (table && at > first_break + 1) || (under_item && is_underline(spaced));
            out += escaped ? escaped_block_start(spaced) : lazy_on_top ? escaped_lazy_line(spaced) : spaced;
        }
        // A later line on top that opens another item holds the lines after it, which are no
        // longer known to be lazy.
        left_on_top = left_on_top || (at > 0 && d == 0 && own < 4 && item_opening(line, 0, 0));
        at = end;
    }
    return out;
}

void Writer::block_text(Block const& block, std::optional<std::uint64_t> number, std::string_view ind, std::size_t gap, bool line_open)
{
    auto const item = [&](std::string const& marker, std::string_view box) {
        if (!line_open)
            m_out += ind;
        m_out += marker;
        m_out += box;
        // Text of white space alone writes nothing, and leaves no space after the marker.
        std::string const text = written_text(block, std::string(ind) + std::string(marker.size() + gap, ' '));
        if (!text.empty()) {
            m_out.append(gap, ' ');
            m_out += text;
        }
    };
    BlockKind const& kind = block.kind;
    switch (kind.tag) {
    case Tag::Numbered:
        item(std::to_string(number.value_or(kind.start)) + written_delimiter(kind), {});
        break;
    case Tag::Bullet:
        item(std::string(1, written_marker(kind)), {});
        break;
    case Tag::Todo: {
        std::string const marker = kind.is_ordered() ? std::to_string(number.value_or(kind.start)) + written_delimiter(kind)
                                                     : std::string(1, written_marker(kind));
        item(marker, kind.checked ? " [x]" : " [ ]");
        break;
    }
    case Tag::Paragraph:
        m_out += ind;
        m_out += written_text(block, ind);
        break;
    case Tag::Heading: {
        std::uint8_t const level = std::clamp<std::uint8_t>(kind.level, 1, MAX_HEADING_LEVEL);
        std::string text = written_text(block, {});
        // A "#" heading ends at its line; a heading read from an underlined
        // heading of several lines keeps them under an underline of its own.
        if (text.find('\n') != std::string::npos && level <= 2) {
            if (!ind.empty())
                text = written_text(block, ind);
            m_out += ind;
            m_out += text;
            m_out += '\n';
            m_out += ind;
            m_out += level == 1 ? "===" : "---";
            break;
        }
        m_out += ind;
        m_out.append(level, '#');
        if (!text.empty()) {
            m_out += ' ';
            m_out += escaped_closing_run(std::move(text));
        }
        break;
    }
    case Tag::Quote: {
        std::string const prefix = std::string(ind) + "> ";
        m_out += prefix;
        std::string text = written_text(block, prefix);
        // A callout's tag is written as the note has it, not escaped as literal brackets.
        if (auto const found = alert::detect(block.text)) {
            std::string_view const name = std::string_view(block.text).substr(found->name_start, found->name_end - found->name_start);
            std::string const escaped = "\\[!" + std::string(name) + "\\]";
            if (text.starts_with(escaped))
                text.replace(0, escaped.size(), block.text.substr(0, found->name_end + 1));
        } else if (text.starts_with("\\[!")) {
            // White space before a callout's tag makes the quote none: without it, it
            // would read back as one.
            text.insert(0, opening_white_space(block.text, prefix));
        }
        m_out += text;
        break;
    }
    case Tag::Code: {
        // A backtick fence cannot carry a backtick in its info string; a tilde fence can.
        std::string_view const info = block.info_text();
        char const fence_char = info.find('`') == std::string_view::npos ? '`' : '~';
        std::string const fence(std::max<std::size_t>(3, unicode::chars::longest_run(block.text, fence_char) + 1), fence_char);
        if (!line_open)
            m_out += ind;
        m_out += fence;
        // A space keeps an info string that opens with a tilde out of the fence.
        if (fence_char == '~')
            m_out += ' ';
        m_out += info;
        std::string_view const text = block.text;
        std::size_t at = 0;
        while (true) {
            std::size_t const lf = text.find('\n', at);
            std::string_view const line = text.substr(at, lf == std::string_view::npos ? lf : lf - at);
            m_out += '\n';
            if (!line.empty()) {
                m_out += ind;
                m_out += line;
            }
            if (lf == std::string_view::npos)
                break;
            at = lf + 1;
        }
        m_out += '\n';
        m_out += ind;
        m_out += fence;
        break;
    }
    case Tag::Divider:
        // After an item's marker on its line, dashes would make the whole line one divider.
        if (!line_open)
            m_out += ind;
        m_out += line_open ? "***" : "---";
        break;
    case Tag::Raw:
        m_out += block.text;
        break;
    }
}

// How many blocks from `i` on are still exactly the blocks of the source entry
// that the block at `i` was read with (0 when that entry cannot be written as read).
std::size_t Writer::kept_entry_size(std::size_t i, bool renumbered) const
{
    auto const& entry = m_model.blocks[i]->source_entry;
    if (!entry || renumbered || entry->blocks.size() > m_model.blocks.size() - i)
        return 0;
    for (std::size_t k = 0; k < entry->blocks.size(); ++k) {
        Block const& block = *m_model.blocks[i + k];
        if (block.id != entry->blocks[k].id || block.revision != entry->blocks[k].revision)
            return 0;
    }
    return entry->blocks.size();
}

// The number an ordered item's marker had as read, from the Markdown it (or, edited,
// its origin) was read from.
std::optional<std::uint64_t> number_as_read(Block const& block)
{
    doc::SharedText const& read = block.source_markdown || !block.origin ? block.source_markdown : block.origin->source_markdown;
    if (!block.kind.is_ordered() || !read)
        return std::nullopt;
    return list_number(read.view());
}

// The lists whose items as read all had one number, as notes that number every item
// "1." have them: each of their items, a new one too, is written with that number.
// `numbers` takes it; the result tells the items of those lists.
std::vector<bool> keep_repeated_numbers(std::vector<SharedBlock> const& blocks, std::vector<std::optional<std::uint64_t>>& numbers)
{
    std::vector<std::pair<BlockKind, std::uint8_t>> items;
    items.reserve(blocks.size());
    for (auto const& block : blocks)
        items.emplace_back(block->kind, block->depth);
    auto const firsts = doc::list_firsts(items);
    // By the list's first item: the number its items had, how many had it, and whether
    // another one stood among them.
    struct Seen {
        std::uint64_t number { 0 };
        std::size_t count { 0 };
        bool mixed { false };
    };
    std::vector<Seen> seen(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto const read = firsts[i] ? number_as_read(*blocks[i]) : std::nullopt;
        if (!read)
            continue;
        Seen& list = seen[*firsts[i]];
        list.mixed = list.mixed || (list.count > 0 && list.number != *read);
        list.number = *read;
        ++list.count;
    }
    std::vector<bool> repeated(blocks.size(), false);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!firsts[i])
            continue;
        Seen const& list = seen[*firsts[i]];
        if (list.count >= 2 && !list.mixed) {
            numbers[i] = list.number;
            repeated[i] = true;
        }
    }
    return repeated;
}

std::string Writer::run()
{
    auto numbers = doc::list_numbers(m_model.blocks);
    auto const repeated = keep_repeated_numbers(m_model.blocks, numbers);
    for (std::size_t i = 0; i < m_model.blocks.size(); ++i) {
        Block const& block = *m_model.blocks[i];
        bool const renumbered = block.kind.is_ordered() && (repeated[i] ? number_as_read(block) != numbers[i] : numbers[i] != block.kind.start);
        std::size_t const kept = kept_entry_size(i, renumbered);
        if (kept == 0 && !is_written(block)) {
            if (counts_as_blank_line(block))
                ++m_blanks;
            continue;
        }
        std::optional<std::string_view> kept_markdown;
        std::optional<std::string> const splice = kept == 0 && !block.source_markdown && !renumbered ? spliced(block) : std::nullopt;
        if (kept > 0)
            kept_markdown = *block.source_entry->markdown;
        else if (block.source_markdown && !renumbered)
            kept_markdown = *block.source_markdown;
        else if (splice)
            kept_markdown = *splice;
        separator(block, kept_markdown);
        // Verbatim text is placed before the indentation of a top-level block forgets the list above it.
        std::optional<std::string> placed;
        if (block.kind.is(Tag::Raw) && kept == 0)
            placed = placed_raw(kept_markdown ? *kept_markdown : std::string_view(block.text), block.depth, block.item_column);
        // Kept Markdown carries its own indentation; only generated text is indented.
        std::size_t const indent = indentation(block);
        // A list item on the line of its parent's marker is the next item that line opens.
        bool const line_open = m_previous && m_previous->open_line;
        std::size_t const line_start = line_open ? *m_previous->open_line : m_out.size();
        std::size_t const items_before = line_open ? m_previous->open_items : 0;
        std::optional<std::size_t> child_column;
        if (placed)
            keep(*placed);
        else if (splice)
            // The line break after it is the one its last line had as read.
            keep(*splice, doc::text_of(block.origin->source_markdown).data() + block.origin->source_markdown.view().size());
        else if (kept_markdown)
            keep(*kept_markdown);
        else if (block.kind.is_list_item()) {
            auto const opening = item_written_opening(i, numbers[i], indent);
            block_text(block, numbers[i], opening.ind, opening.gap, line_open);
            child_column = opening.child_column;
            if (child_column)
                m_out.append(opening.gap, ' ');
        } else
            block_text(block, numbers[i], indentation_text(block, indent), 1, line_open);

        // A list item kept verbatim has its children under its text as well.
        bool opens_item = false;
        std::size_t nested_items = 0;
        if (block.kind.is_list_item()) {
            std::string_view const line = lines::first_line(std::string_view(m_out).substr(line_start));
            m_item_indents.resize(block.depth);
            if (line_open)
                m_item_indents.emplace_back(indent, ' ');
            else
                m_item_indents.emplace_back(line.substr(0, leading_white_space(line).second));
        }
        if (block.kind.is_list_item() || block.kind.is(Tag::Raw)) {
            auto const columns = item_text_columns(std::string_view(m_out).substr(line_start));
            if (child_column || columns.size() > items_before) {
                m_indents.resize(block.depth, indent);
                // Verbatim text holds the items nested on its line too.
                if (child_column)
                    m_indents.push_back(*child_column);
                else
                    m_indents.insert(m_indents.end(), columns.begin() + static_cast<std::ptrdiff_t>(items_before),
                        block.kind.is(Tag::Raw) ? columns.end() : columns.begin() + static_cast<std::ptrdiff_t>(items_before) + 1);
                opens_item = kept <= 1;
                if (opens_item && block.kind.is(Tag::Raw))
                    nested_items = columns.size() - 1;
            }
        }
        // The rest of a kept entry is already written.
        for (std::size_t k = 0; k < std::max<std::size_t>(kept, 1); ++k) {
            Block const& written = *m_model.blocks[i + k];
            if (k > 0)
                indentation(written);
            if (written.depth == 0)
                m_top_item = written.kind.is_list_item() ? std::optional(written.kind) : std::nullopt;
        }
        i += kept > 0 ? kept - 1 : 0;
        Block const& last = *m_model.blocks[i];
        m_previous = Previous { last.id, last.kind, last.depth, last.kind.is_list_item() && last.text.empty(), last.kind.is_list_item() || opens_item,
            static_cast<std::uint8_t>(last.depth + nested_items), !kept_markdown || placed.has_value(), std::nullopt, 0 };
        if (child_column) {
            m_previous->open_line = line_start;
            m_previous->open_items = items_before + 1;
        }
        m_blanks = 0;
    }

    if (!m_previous) {
        auto const& memo = m_model.source;
        if (memo && memo_matches(*memo, m_previous, m_blanks) && m_blanks == m_model.blocks.size())
            return std::string(doc::text_of(memo->gap));
        return std::string(m_model.blocks.empty() ? 0 : m_model.blocks.size() - 1, '\n');
    }
    auto const& memo = m_model.source;
    if (memo && memo_matches(*memo, m_previous, m_blanks)) {
        keep_gap(doc::text_of(memo->gap));
    } else {
        m_out += '\n';
        m_out.append(m_blanks, '\n');
    }
    return with_line_endings();
}

void Writer::keep(std::string_view text)
{
    keep(text, text.data() + text.size());
}

void Writer::keep(std::string_view text, char const* until)
{
    if (!m_kept.empty() && m_kept.back().second == m_out.size())
        m_kept.back().second += text.size();
    else
        m_kept.emplace_back(m_out.size(), m_out.size() + text.size());
    m_out += text;
    m_kept_until = until;
}

// An edited block whose origin holds the Markdown it was read from, written from it.
std::optional<std::string> Writer::spliced(Block const& block)
{
    if (!block.origin || !block.origin->source_markdown)
        return std::nullopt;
    if (!m_definitions) {
        m_definitions.emplace();
        for (auto const& shared : m_model.blocks) {
            if (shared->kind.is(Tag::Raw) && shared->text.find("]:") != std::string::npos) {
                *m_definitions += shared->text;
                *m_definitions += "\n\n";
            }
        }
    }
    return splice::spliced(block, *block.origin, *m_definitions, m_model.line_ending);
}

void Writer::keep_gap(std::string_view gap)
{
    // Kept text is a part of the note as read: the gap that followed it there is its own.
    bool const as_read = m_out.empty() || (!m_kept.empty() && m_kept.back().second == m_out.size() && m_kept_until == gap.data());
    if (gap.starts_with('\n') && !as_read) {
        m_out += '\n';
        gap.remove_prefix(1);
    }
    keep(gap);
}

// The output with the line feeds written anew ending their lines as the note's lines
// did as read: a note of carriage returns and line feeds keeps them on every line, and
// one of carriage returns alone keeps those.
std::string Writer::with_line_endings()
{
    if (m_model.line_ending == doc::LineEnding::Lf)
        return std::move(m_out);
    bool const crlf = m_model.line_ending == doc::LineEnding::CrLf;
    std::string out;
    out.reserve(m_out.size() + (crlf ? m_out.size() / 16 : 0));
    auto kept = m_kept.begin();
    for (std::size_t at = 0; at < m_out.size(); ++at) {
        while (kept != m_kept.end() && kept->second <= at)
            ++kept;
        char const c = m_out[at];
        bool const written_anew = kept == m_kept.end() || at < kept->first;
        if (c != '\n' || !written_anew || (at > 0 && m_out[at - 1] == '\r')) {
            out += c;
            continue;
        }
        out += crlf ? "\r\n" : "\r";
    }
    return out;
}

}

// The numbers of the ordered items whose number as read is not the one they have in
// their list: an ordered todo numbers on in its list, as a numbered item does, and an
// item after an empty paragraph, which ends a list, numbers on from the items before it
// there, not from those of the list as a reader of the text had it.
template <typename Blocks, typename Get>
std::vector<std::optional<std::uint64_t>> list_item_numbers(Blocks const& blocks, Get get)
{
    std::vector<std::pair<BlockKind, std::uint8_t>> items;
    items.reserve(blocks.size());
    for (auto const& block : blocks)
        items.emplace_back(get(block).kind, get(block).depth);
    auto numbers = doc::list_numbers(items);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].first.is_ordered() || numbers[i] == items[i].first.start)
            numbers[i].reset();
    return numbers;
}

// The byte order mark a Windows editor may open a UTF-8 text with.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

DocModel parse(std::string_view text)
{
    bool const byte_order_mark = text.starts_with(BYTE_ORDER_MARK);
    if (byte_order_mark)
        text.remove_prefix(BYTE_ORDER_MARK.size());
    doc::SharedText whole = doc::share(std::string(text));
    std::string_view const view = whole.view();
    doc::LineEnding const ending = line_ending_of(view);
    DocModel model = Reader<Detail::Model>(std::move(whole), view, true).run();
    model.line_ending = ending;
    model.byte_order_mark = byte_order_mark;
    auto const numbers = list_item_numbers(model.blocks, [](doc::SharedBlock const& block) -> Block const& { return *block; });
    for (std::size_t i = 0; i < model.blocks.size(); ++i) {
        if (numbers[i]) {
            Block numbered = model.blocks[i]->clone();
            numbered.kind.start = *numbers[i];
            model.blocks[i] = doc::share(std::move(numbered));
        }
    }
    return model;
}

std::vector<TextBlock> parse_texts(std::string_view text)
{
    if (text.starts_with(BYTE_ORDER_MARK))
        text.remove_prefix(BYTE_ORDER_MARK.size());
    std::vector<TextBlock> blocks = Reader<Detail::TextOnly>(nullptr, text, true).run();
    auto const numbers = list_item_numbers(blocks, [](TextBlock const& block) -> TextBlock const& { return block; });
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (numbers[i])
            blocks[i].kind.start = *numbers[i];
    return blocks;
}

Block block_from_inlines(BlockKind kind, std::vector<InlinePiece> const& pieces)
{
    return inline_block<Detail::Model>(kind, pieces);
}

Block block_from_inlines(BlockKind kind, std::vector<InlinePiece>&& pieces)
{
    return inline_block<Detail::Model>(kind, std::move(pieces));
}

std::optional<std::vector<Block>> collect_blocks(std::span<TopContent const> elements, std::uint8_t depth)
{
    return collect<Detail::Model>(elements, depth);
}

std::optional<std::vector<Block>> quote_blocks(std::vector<TopContent> const& elements)
{
    return quotes<Detail::Model>(elements);
}

Block code_block_from_lines(std::vector<InlinePiece> const& pieces)
{
    return code_block<Detail::Model>(pieces);
}

std::vector<SharedBlock> unshare_blocks(std::vector<SharedBlock> blocks)
{
    for (auto& block : blocks) {
        if (block.use_count() > 1)
            block = doc::share(block->clone());
    }
    return blocks;
}

std::string write(DocModel const& model)
{
    std::string text = Writer(model).run();
    if (model.byte_order_mark)
        text.insert(0, BYTE_ORDER_MARK);
    return text;
}

std::string blocks_to_text(std::vector<Block> blocks)
{
    std::vector<SharedBlock> shared_blocks;
    shared_blocks.reserve(blocks.size());
    for (auto& block : blocks)
        shared_blocks.push_back(doc::share(std::move(block)));
    std::string text = write(DocModel(std::move(shared_blocks)));
    while (text.ends_with('\n'))
        text.pop_back();
    return text;
}

}
