#include "note/markdown.hpp"

#include "note/lines.hpp"
#include "note/markdown/block_arena.hpp"
#include "note/markdown/inline.hpp"
#include "note/markdown/line_syntax.hpp"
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
            span.style.link = piece.link;
        span.style.bold = piece.bold;
        span.style.italic = piece.italic;
        span.style.underscore = piece.italic && piece.underscore;
        span.style.bold_underscore = piece.bold && piece.bold_underscore;
        span.style.strikethrough = piece.strikethrough;
        span.style.code = piece.code;
        span.style.raw = piece.raw;
        span.style.escaped_hash = piece.escaped_hash;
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
    std::vector<std::uint32_t> untagged_hashes;
    for (auto const& piece : pieces) {
        for (auto at : piece.untagged_hashes)
            untagged_hashes.push_back(static_cast<std::uint32_t>(text.size() + at));
        text += piece.text;
    }
    if constexpr (D == Detail::Model) {
        return new_block<D>(kind, std::move(text), spans_of(pieces));
    } else {
        auto block = new_block<D>(kind, std::move(text));
        block.untagged_hashes = std::move(untagged_hashes);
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
        block.untagged_hashes = std::move(pieces.front().untagged_hashes);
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
    // it, not copies; a reader of the text alone keeps none, and needs no `whole`, nor
    // does a reader of a model that keeps none.
    Reader(doc::SharedText whole, std::string_view text, bool top_level)
        : m_whole(std::move(whole))
        , m_text(text)
        , m_top_level(top_level)
    {
    }

    Result run();
    // The ordered items of the list `run` returned whose number as read is not the one
    // they show, by index, with that number: an ordered todo numbers on in its list, as
    // a numbered item does, and an item after an empty paragraph, which ends a list,
    // numbers on from the items before it there, not from those of the list as a reader
    // of the text had it.
    std::vector<std::pair<std::size_t, std::uint64_t>> const& renumbered() const { return m_renumbered; }

private:
    // The readers of an entry add its blocks to the list, none when it has nothing to read.
    // `source` is the entry's `lines` without the break of the last one.
    void entry_blocks(TopBlock& entry, std::string_view source, std::string_view lines);
    void item_blocks(TopBlock& entry, std::string_view source);
    void fallback(std::string_view source, std::string_view lines);
    void add(BlockOf<D>&& block)
    {
        if constexpr (D == Detail::Model)
            m_blocks.push_back(m_arena.share(std::move(block)));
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
    // The list read, without the room reserved for it: a long line is one block, where
    // the reserve planned one for every few dozen of its bytes.
    std::vector<ItemOf<D>> taken_blocks()
    {
        walk_lists();
        if (m_blocks.capacity() > 2 * m_blocks.size())
            m_blocks.shrink_to_fit();
        return std::move(m_blocks);
    }
    // The blocks of the entries read so far are done: their lists are walked while they
    // are at hand, rather than every block read again and listed for the numbering.
    void walk_lists()
    {
        for (; m_walked < m_blocks.size(); ++m_walked) {
            auto const& block = block_of(m_blocks[m_walked]);
            if (auto const place = m_lists.next(block.kind, block.depth); place && place->number != block.kind.start)
                m_renumbered.emplace_back(m_walked, place->number);
        }
    }

    doc::SharedText m_whole;
    std::string_view m_text;
    bool m_top_level;
    // Made on the first block, so the text alone never makes one.
    ArenaBlocks m_arena;
    std::vector<ItemOf<D>> m_blocks;
    doc::ListWalk m_lists;
    std::size_t m_walked { 0 };
    std::vector<std::pair<std::size_t, std::uint64_t>> m_renumbered;
    std::uint64_t m_previous_end { 0 };
    bool m_emitted { false };
    std::uint64_t m_last_id { 0 };
    std::uint8_t m_last_kind { doc::NO_KIND };
    std::uint8_t m_last_depth { 0 };
    // Per depth, the column at which the text of the last item read there starts.
    std::vector<std::size_t> m_item_columns;
    // The columns of the items an entry's first line opens, kept from entry to entry.
    std::vector<std::size_t> m_opened_columns;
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
            walk_lists();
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
                return DocModel(taken_blocks(), memo);
            }
        }
        return Result(taken_blocks());
    }
    std::uint64_t const blanks = breaks > 0 ? breaks - 1 : 0;
    add_blank_paragraphs(blanks);
    if constexpr (D == Detail::TextOnly) {
        return taken_blocks();
    } else {
        ParseSource memo;
        memo.prev_id = m_last_id;
        memo.gap = part(tail);
        memo.blank_paragraphs = blanks;
        memo.prev_kind = m_last_kind;
        memo.prev_depth = m_last_depth;
        return DocModel(taken_blocks(), memo);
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
    if (!m_whole)
        return;
    Block& first = *blocks.front();
    // Made in its place: a memo is as large as a third of its block.
    ParseSource& memo = first.source.emplace();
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
    if (blocks.size() == 1) {
        first.source_markdown = part(source);
    } else {
        auto entry = std::make_shared<doc::SourceEntry>();
        entry->markdown = part(source);
        entry->blocks.reserve(blocks.size());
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
        ParseSource& memo = block.source.emplace();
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
        auto& columns = m_opened_columns;
        item_text_columns(source, columns);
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
        if constexpr (D == Detail::Model) {
            std::string_view const info = entry.content.front().info.empty() ? std::string_view() : parse::fence_info(source);
            code.info = info.empty() ? nullptr : m_whole ? part(info) : doc::share(std::string(info));
        }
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

// The model of `text`, whose blocks keep parts of `whole` as the Markdown they were
// read from, or keep nothing of it without one.
DocModel model_of(doc::SharedText whole, std::string_view text)
{
    Reader<Detail::Model> reader(std::move(whole), text, true);
    DocModel model = reader.run();
    for (auto const& [i, number] : reader.renumbered()) {
        Block numbered = model.blocks[i]->clone();
        numbered.kind.start = number;
        model.blocks[i] = doc::share(std::move(numbered));
    }
    return model;
}

}

DocModel parse(std::string_view text)
{
    return parse(doc::share(std::string(text)));
}

DocModel parse(doc::SharedText const& text)
{
    std::string_view view = text.view();
    bool const byte_order_mark = view.starts_with(BYTE_ORDER_MARK);
    if (byte_order_mark)
        view.remove_prefix(BYTE_ORDER_MARK.size());
    doc::SharedText whole = text ? doc::SharedText(text, view) : doc::share(std::string());
    view = whole.view();
    doc::LineEnding const ending = line_ending_of(view);
    DocModel model = model_of(std::move(whole), view);
    model.line_ending = ending;
    model.byte_order_mark = byte_order_mark;
    return model;
}

std::vector<doc::SharedBlock> read_back(std::string_view text)
{
    if (text.starts_with(BYTE_ORDER_MARK))
        text.remove_prefix(BYTE_ORDER_MARK.size());
    return model_of(nullptr, text).blocks;
}

std::vector<TextBlock> parse_texts(std::string_view text)
{
    if (text.starts_with(BYTE_ORDER_MARK))
        text.remove_prefix(BYTE_ORDER_MARK.size());
    Reader<Detail::TextOnly> reader(nullptr, text, true);
    std::vector<TextBlock> blocks = reader.run();
    for (auto const& [i, number] : reader.renumbered())
        blocks[i].kind.start = number;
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

std::vector<SharedBlock> unshare_blocks(std::vector<SharedBlock> blocks)
{
    for (auto& block : blocks) {
        if (block.use_count() > 1)
            block = doc::share(block->clone());
    }
    return blocks;
}

}
