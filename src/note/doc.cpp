/*
 * Implements the basic values of a note's document: shared text, block kinds, styled spans, new
 * blocks and the numbering of ordered lists. Block::make is where new blocks get normalised spans
 * and draw their id and revision from the process-wide counter; Block::plain and the empty
 * paragraph of a DocModel go through it. Both list_numbers and list_firsts feed a ListWalk one
 * block at a time, in document order, as each place depends on the blocks before it.
 */
#include "note/doc.hpp"

#include <algorithm>
#include <atomic>

namespace note::doc {

namespace {

std::atomic<std::uint64_t> s_counter { 1 };

}

SharedText::SharedText(std::string text)
    : m_size(text.size())
{
    // The size was taken in the initialiser list, before the text is moved away here.
    auto owner = std::make_shared<std::string const>(std::move(text));
    char const* const first = owner->data();
    // Shares ownership of the string while pointing at its first byte. Moving the owner does not
    // move the string, so the pointer taken before stays good. It is not null even for an empty
    // string, which keeps an empty text apart from none.
    m_part = std::shared_ptr<char const>(std::move(owner), first);
}

SharedText::SharedText(SharedText const& whole, std::string_view part)
{
    // A part of no text is none. An empty part may have no place of its own; it stands
    // at the whole's.
    if (!whole)
        return;
    // Part "cd" of "abcdef" stores the address of "c" and size 2, and keeps all six bytes alive
    // for as long as it lives.
    m_part = std::shared_ptr<char const>(whole.m_part, part.data() ? part.data() : whole.m_part.get());
    m_size = part.size();
}

bool SharedText::operator==(SharedText const& other) const
{
    // None equals only none; an empty text is a different value.
    if (!m_part || !other.m_part)
        return !m_part && !other.m_part;
    return view() == other.view();
}

SharedText share(std::string text)
{
    return SharedText(std::move(text));
}

std::string_view text_of(SharedText const& text)
{
    return text.view();
}

bool same_text(SharedText const& a, SharedText const& b)
{
    return a == b;
}

std::uint64_t next_counter()
{
    return s_counter.fetch_add(1, std::memory_order_seq_cst);
}

BlockKind BlockKind::with_tag(Tag tag)
{
    // Fields a kind does not use must stay at their defaults, because kinds compare by every
    // field.
    BlockKind kind;
    kind.tag = tag;
    return kind;
}

BlockKind BlockKind::bullet(char marker)
{
    BlockKind kind = with_tag(Tag::Bullet);
    kind.marker = marker;
    return kind;
}

BlockKind BlockKind::numbered(std::uint64_t start, char delimiter)
{
    BlockKind kind = with_tag(Tag::Numbered);
    kind.start = start;
    kind.delimiter = delimiter;
    return kind;
}

BlockKind BlockKind::todo(char marker, bool checked)
{
    BlockKind kind = with_tag(Tag::Todo);
    kind.marker = marker;
    kind.checked = checked;
    return kind;
}

BlockKind BlockKind::ordered_todo(std::uint64_t start, char delimiter, bool checked)
{
    BlockKind kind = todo('-', checked);
    kind.start = start;
    kind.delimiter = delimiter;
    return kind;
}

BlockKind BlockKind::heading(std::uint8_t level)
{
    BlockKind kind = with_tag(Tag::Heading);
    kind.level = level;
    return kind;
}

std::uint8_t BlockKind::code_number() const
{
    // These codes are not the tag values: Heading is tag 4 but code 1, and the tags skip 5.
    switch (tag) {
    case Tag::Paragraph:
        return 0;
    case Tag::Heading:
        return 1;
    case Tag::Bullet:
        return 2;
    case Tag::Numbered:
        return 3;
    case Tag::Todo:
        return 4;
    case Tag::Quote:
        return 5;
    case Tag::Code:
        return 6;
    case Tag::Divider:
        return 7;
    case Tag::Raw:
        return 8;
    }
    return NO_KIND;
}

bool SpanStyle::operator==(SpanStyle const& other) const
{
    // The two underscore flags are left out, so normalize merges italic written with asterisks and
    // italic written with underscores; the merged span keeps the flags of the first.
    return same_text(link, other.link) && bold == other.bold && italic == other.italic
        && strikethrough == other.strikethrough && code == other.code && raw == other.raw && escaped_hash == other.escaped_hash;
}

std::vector<tags::TextRange> untagged_ranges(Block const& block)
{
    std::vector<tags::TextRange> ranges;
    std::size_t at = 0;
    for (Span const& span : block.spans) {
        // Cut to the text, so spans longer than it give no range past its end.
        std::size_t const end = std::min(block.text.size(), at + static_cast<std::size_t>(span.len));
        if ((span.style.link || span.style.code || span.style.escaped_hash) && end > at) {
            // Touching ranges become one: a plain span of 4, a link of 3 and code of 2 give the
            // single range 4 to 9.
            if (!ranges.empty() && ranges.back().end == at)
                ranges.back().end = end;
            else
                ranges.push_back({ at, end });
        }
        at = end;
    }
    return ranges;
}

std::vector<Span> spans_between(Block const& block, std::uint64_t begin, std::uint64_t end)
{
    std::vector<Span> out;
    std::uint64_t at = 0;
    for (auto const& span : block.spans) {
        std::uint64_t const span_end = at + span.len;
        std::uint64_t const from = std::max(at, begin);
        std::uint64_t const to = std::min(span_end, end);
        // With two spans of 5, the range 3 to 7 gives two pieces of 2. An empty or backward range
        // gives none.
        if (from < to) {
            Span cut = span;
            cut.len = to - from;
            out.push_back(std::move(cut));
        }
        if (span_end >= end)
            break;
        at = span_end;
    }
    return out;
}

void Span::normalize(Block& block)
{
    auto& spans = block.spans;
    // Spans before this index are finished; the rest are folded into them in place. Bold 3, an
    // empty italic and bold 2 end as one bold span of 5, since the empty one is dropped before
    // neighbours are compared.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].len == 0)
            continue;
        if (kept > 0 && spans[kept - 1].style == spans[i].style) {
            spans[kept - 1].len += spans[i].len;
            continue;
        }
        if (kept != i)
            spans[kept] = std::move(spans[i]);
        ++kept;
    }
    // Cuts off the leftover slots, whose spans were moved, merged or empty.
    spans.resize(kept);
}

bool ParseSource::operator==(ParseSource const& other) const
{
    return prev_id == other.prev_id && same_text(gap, other.gap) && blank_paragraphs == other.blank_paragraphs
        && prev_kind == other.prev_kind && prev_depth == other.prev_depth && kind == other.kind
        && depth == other.depth && same_text(indent, other.indent) && joined == other.joined;
}

Block Block::make(BlockKind kind, std::string text, std::vector<Span> spans)
{
    Block block;
    block.text = std::move(text);
    block.spans = std::move(spans);
    block.kind = kind;
    Span::normalize(block);
    // Two successive values in one step: the id, then the revision.
    std::uint64_t const first = s_counter.fetch_add(2, std::memory_order_seq_cst);
    // With the counter at 10 the block gets id 10 and revision 11, and the next caller 12, even
    // when threads make blocks at once.
    block.id = first;
    block.revision = first + 1;
    return block;
}

void Block::forget_reading()
{
    // The id, the revision and the content stay as they are.
    source.reset();
    source_markdown.reset();
    source_entry.reset();
    origin.reset();
}

Block Block::plain(BlockKind kind, std::string text)
{
    // The span takes its length before the text is moved into the block.
    std::vector<Span> spans;
    if (!text.empty()) {
        Span span;
        span.len = text.size();
        spans.push_back(std::move(span));
    }
    return make(kind, std::move(text), std::move(spans));
}

SharedBlock share(Block block)
{
    return std::make_shared<Block>(std::move(block));
}

DocModel::DocModel()
    : DocModel(std::vector<SharedBlock> {})
{
}

DocModel::DocModel(std::vector<SharedBlock> blocks_, std::optional<ParseSource> source_)
    : source(std::move(source_))
    , blocks(std::move(blocks_))
{
    // Keeps the rule that a model has at least one block; the default constructor relies on it by
    // passing an empty list.
    if (blocks.empty())
        blocks.push_back(share(Block::plain(BlockKind::paragraph(), {})));
}

std::vector<std::optional<std::uint64_t>> list_numbers(std::vector<SharedBlock> const& blocks)
{
    std::vector<std::pair<BlockKind, std::uint8_t>> items;
    items.reserve(blocks.size());
    for (auto const& block : blocks)
        items.emplace_back(block->kind, block->depth);
    return list_numbers(items);
}

std::optional<ListWalk::Place> ListWalk::next(BlockKind const& kind, std::uint8_t item_depth)
{
    // Every block is counted, list item or not, so that a place's first is an index into the whole
    // run.
    std::size_t const index = m_walked++;
    std::size_t const depth = item_depth;
    if (!kind.is_list_item()) {
        // Ends the lists at this depth and deeper. A paragraph at depth 1 under item "1." leaves
        // the list at depth 0 open, and the next item there shows 2; a paragraph at depth 0 ends
        // it.
        if (m_stack.size() > depth)
            m_stack.resize(depth);
        return std::nullopt;
    }
    // Grows the stack for a deeper item, or drops the lists nested under the item before. The
    // reference is taken afterwards, as resizing may move the entries.
    m_stack.resize(depth + 1);
    auto& open = m_stack[depth];
    if (!kind.is_ordered()) {
        open.reset();
        return std::nullopt;
    }
    // Only the first item's own number counts: "3." "3." "7." show 3, 4, 5. A "1)" after them
    // starts a new list at 1.
    if (open && open->delimiter == kind.delimiter)
        ++open->place.number;
    else
        open = Open { Place { index, kind.start }, kind.delimiter };
    return open->place;
}

std::vector<std::optional<std::uint64_t>> list_numbers(std::vector<std::pair<BlockKind, std::uint8_t>> const& items)
{
    std::vector<std::optional<std::uint64_t>> numbers;
    numbers.reserve(items.size());
    ListWalk walk;
    for (auto const& [kind, depth] : items) {
        auto const place = walk.next(kind, depth);
        // One entry for each item, none included, so the result can be indexed like the input.
        numbers.push_back(place ? std::optional(place->number) : std::nullopt);
    }
    return numbers;
}

std::vector<std::optional<std::size_t>> list_firsts(std::vector<std::pair<BlockKind, std::uint8_t>> const& items)
{
    std::vector<std::optional<std::size_t>> firsts;
    firsts.reserve(items.size());
    ListWalk walk;
    for (auto const& [kind, depth] : items) {
        auto const place = walk.next(kind, depth);
        // For "1.", a paragraph and "1.", all at depth 0, the result is 0, none, 2.
        firsts.push_back(place ? std::optional(place->first) : std::nullopt);
    }
    return firsts;
}

}
