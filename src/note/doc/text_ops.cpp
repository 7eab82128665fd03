// The primitive edits of a note's blocks. Every change goes through `block_mut`,
// so blocks that undo snapshots still hold stay as they were.
#include "note/doc.hpp"
#include "commonmark/scan.hpp"
#include "note/edit/table.hpp"

#include <algorithm>
#include <utility>

namespace note::doc {

namespace {

using Tag = BlockKind::Tag;

// Text inserted into a block's text. A full text grows by an eighth rather than
// doubling, which would leave as many bytes unused as a long paragraph holds. The
// string's own growth (its reserve too) at least doubles, so the larger text is made
// anew.
void insert_into(std::string& text, std::uint64_t offset, std::string_view inserted)
{
    std::size_t const needed = text.size() + inserted.size();
    if (needed <= text.capacity()) {
        text.insert(offset, inserted);
        return;
    }
    std::string grown;
    grown.reserve(needed + std::max<std::size_t>(needed / 8, 64));
    grown.append(text, 0, offset).append(inserted).append(text, offset);
    text = std::move(grown);
}

bool same_kind_group(BlockKind const& a, BlockKind const& b)
{
    if (a.tag != b.tag)
        return false;
    switch (a.tag) {
    case Tag::Bullet:
        return a.marker == b.marker;
    case Tag::Numbered:
        return a.start == b.start && a.delimiter == b.delimiter;
    case Tag::Todo:
        return a.checked == b.checked && a.marker == b.marker;
    case Tag::Heading:
        return a.level == b.level;
    case Tag::Paragraph:
    case Tag::Quote:
    case Tag::Code:
    case Tag::Divider:
    case Tag::Raw:
        return true;
    }
    return false;
}

// A fresh block of the same content: new ids, no memos.
Block fresh_copy(Block const& from)
{
    Block block = Block::make(from.kind, from.text, from.spans);
    block.info = from.info;
    block.depth = from.depth;
    return block;
}

bool is_blank_top_paragraph(Block const& block)
{
    return block.kind.is(Tag::Paragraph) && block.depth == 0 && block.text.empty();
}

// A heading is one line in Markdown: a line break that comes into its text would be read
// back as the start of a paragraph, so it is a space. The lines of an underlined heading
// as read stay its own.
void keep_heading_one_line(Block& block, std::uint64_t start, std::uint64_t end)
{
    if (block.kind.is(Tag::Heading))
        std::replace(block.text.begin() + static_cast<std::ptrdiff_t>(start), block.text.begin() + static_cast<std::ptrdiff_t>(end), '\n', ' ');
}

}

void ParseSource::replace(std::optional<ParseSource>& target, std::optional<ParseSource> const& source)
{
    target = source;
}

std::shared_ptr<Block> Block::new_shared_raw(BlockKind kind, std::uint8_t depth, std::string text)
{
    Span span;
    span.len = text.size();
    span.style.raw = true;
    Block block = make(kind, std::move(text), { std::move(span) });
    block.depth = depth;
    return share(std::move(block));
}

std::size_t Block::split_span_at(std::uint64_t offset)
{
    std::uint64_t at = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (at == offset)
            return i;
        std::uint64_t const end = at + spans[i].len;
        if (offset < end) {
            Span second = spans[i];
            second.len = end - offset;
            spans[i].len = offset - at;
            spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(second));
            return i + 1;
        }
        at = end;
    }
    return spans.size();
}

namespace {

constexpr std::string_view MAIL = "mailto:";

// Linked text with no other style, as an autolink's text is.
bool plain_link(Span const& span, SharedText const& link)
{
    SpanStyle const& style = span.style;
    return style.link && same_text(style.link, link) && !style.bold && !style.italic && !style.strikethrough && !style.code && !style.raw;
}

// A link whose text is its own address (an autolink, or a link written so), in the
// block's text: where its address stands and what it is.
struct AddressLink {
    std::size_t begin { 0 };
    std::size_t end { 0 };
    SharedText link;
};

// The link run of plain linked text over [from, to) that reads as its address, the edit
// inside it (not the whole run, nor beside it); none elsewhere.
std::optional<AddressLink> address_link_over(Block const& block, std::size_t from, std::size_t to)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < block.spans.size(); ++i) {
        Span const& first = block.spans[i];
        if (!first.style.link) {
            at += first.len;
            continue;
        }
        std::size_t end = at;
        std::size_t k = i;
        while (k < block.spans.size() && same_text(block.spans[k].style.link, first.style.link))
            end += block.spans[k++].len;
        bool const inside = from == to ? at < from && from < end : at <= from && to <= end && (at < from || to < end);
        if (inside) {
            for (std::size_t j = i; j < k; ++j)
                if (!plain_link(block.spans[j], first.style.link))
                    return std::nullopt;
            std::string_view const text = std::string_view(block.text).substr(at, end - at);
            std::string_view const link = first.style.link.view();
            if (link == text || (link.starts_with(MAIL) && link.substr(MAIL.size()) == text))
                return AddressLink { at, end, first.style.link };
            return std::nullopt;
        }
        at = end;
        i = k - 1;
    }
    return std::nullopt;
}

// After an edit inside an address link, now over [begin, end): typed into, its address
// follows its text where that still reads as an autolink and the typed text is plain
// linked text, so that it stays the autolink it was and opens what it reads.
void follow_address(Block& block, AddressLink const& was, std::size_t begin, std::size_t end)
{
    std::size_t at = 0;
    for (auto const& span : block.spans) {
        if (at < end && begin < at + span.len && (!plain_link(span, was.link) || at < begin || at + span.len > end))
            return;
        at += span.len;
    }
    std::string const text = block.text.substr(begin, end - begin);
    std::string const bracketed = "<" + text + ">";
    auto const reads_whole = [&](std::optional<std::size_t> read) { return read && *read == bracketed.size(); };
    if (!reads_whole(commonmark::scan::uri_autolink(bracketed, 0)) && !reads_whole(commonmark::scan::email_autolink(bracketed, 0)))
        return;
    bool const mail = was.link.view().starts_with(MAIL) && !std::string_view(text).starts_with(MAIL);
    SharedText const address = share(mail ? std::string(MAIL) + text : text);
    at = 0;
    for (auto& span : block.spans) {
        if (at >= begin && at < end)
            span.style.link = address;
        at += span.len;
    }
}

}

void Block::insert_text(std::uint64_t offset, std::string_view inserted, SpanStyle const& style)
{
    if (inserted.empty())
        return;
    auto const address = address_link_over(*this, offset, offset);
    std::size_t const k = split_span_at(offset);
    insert_into(text, offset, inserted);
    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(k), Span { inserted.size(), style });
    keep_heading_one_line(*this, offset, offset + inserted.size());
    Span::normalize(*this);
    if (address)
        follow_address(*this, *address, address->begin, address->end + inserted.size());
}

void Block::delete_text(std::uint64_t start, std::uint64_t end)
{
    if (start >= end)
        return;
    auto const address = address_link_over(*this, start, end);
    std::size_t const i = split_span_at(start);
    std::size_t const j = split_span_at(end);
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i), spans.begin() + static_cast<std::ptrdiff_t>(j));
    text.erase(start, end - start);
    Span::normalize(*this);
    if (address)
        follow_address(*this, *address, address->begin, address->end - (end - start));
}

void Block::insert_spans(std::uint64_t offset, std::string_view inserted, std::span<Span const> added)
{
    auto const address = address_link_over(*this, offset, offset);
    std::size_t const k = split_span_at(offset);
    insert_into(text, offset, inserted);
    spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(k), added.begin(), added.end());
    keep_heading_one_line(*this, offset, offset + inserted.size());
    Span::normalize(*this);
    if (address)
        follow_address(*this, *address, address->begin, address->end + inserted.size());
}

void Block::set_kind(BlockKind to)
{
    kind = to;
    keep_heading_one_line(*this, 0, text.size());
}

bool Block::same_content(Block const& a, Block const& b)
{
    if (!same_kind_group(a.kind, b.kind) || a.depth != b.depth || a.text != b.text || a.spans != b.spans)
        return false;
    if (a.kind.is(Tag::Code))
        return a.info_text() == b.info_text();
    return true;
}

Block& block_mut(std::vector<SharedBlock>& blocks, std::size_t index)
{
    auto& slot = blocks[index];
    // The first edit of a block read with its own Markdown keeps that block as read.
    std::shared_ptr<Block const> origin;
    if (slot->source_markdown && !slot->origin)
        origin = slot.use_count() > 1 ? slot : std::make_shared<Block const>(*slot);
    if (slot.use_count() > 1)
        slot = std::make_shared<Block>(*slot);
    if (origin)
        slot->origin = std::move(origin);
    slot->revision = next_counter();
    slot->source_markdown.reset();
    return *slot;
}

DocPos DocModel::insert_text(std::uint64_t index, std::uint64_t offset, std::string_view text, SpanStyle const& style)
{
    Block& block = block_mut(blocks, index);
    // The page shows a table as cells: what goes in at one stays in it.
    std::string cell;
    if (block.kind.is(Tag::Raw) && text.find_first_of("|\n") != std::string_view::npos && edit::is_table(block.text)) {
        cell = edit::as_cell_text(text);
        text = cell;
    }
    if (block.kind.is(Tag::Divider) && !text.empty())
        block.kind = BlockKind::paragraph();
    block.insert_text(offset, text, style);
    return { index, offset + text.size() };
}

void DocModel::delete_range(DocPos start, DocPos end)
{
    if (!(start < end))
        return;
    if (start.block == end.block) {
        block_mut(blocks, start.block).delete_text(start.offset, end.offset);
        return;
    }
    SharedBlock const last = blocks[end.block];
    std::string_view const tail = std::string_view(last->text).substr(end.offset);
    std::vector<Span> const tail_spans = spans_between(*last, end.offset, last->text.size());

    Block& first = block_mut(blocks, start.block);
    first.delete_text(start.offset, first.text.size());
    if (first.kind.is(Tag::Divider) || start.offset == 0) {
        first.kind = last->kind;
        first.depth = last->depth;
        first.info = last->info;
    }
    first.insert_spans(first.text.size(), tail, tail_spans);
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(start.block) + 1,
        blocks.begin() + static_cast<std::ptrdiff_t>(end.block) + 1);
}

DocPos DocModel::split_block(std::uint64_t index, std::uint64_t offset)
{
    Block& first = block_mut(blocks, index);
    std::size_t const k = first.split_span_at(offset);
    std::vector<Span> moved(std::make_move_iterator(first.spans.begin() + static_cast<std::ptrdiff_t>(k)),
        std::make_move_iterator(first.spans.end()));
    first.spans.resize(k);
    std::string moved_text = first.text.substr(offset);
    first.text.resize(offset);

    Block second = Block::make(first.kind, std::move(moved_text), std::move(moved));
    second.info = first.info;
    second.depth = first.depth;
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(index) + 1, share(std::move(second)));
    return { index + 1, 0 };
}

DocPos DocModel::join_with_next(std::uint64_t index)
{
    SharedBlock const removed = blocks[index + 1];
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    Block& block = block_mut(blocks, index);
    std::uint64_t const n = block.text.size();
    if (block.kind.is(Tag::Divider))
        block.kind = removed->kind;
    block.insert_spans(n, removed->text, removed->spans);
    return { index, n };
}

void DocModel::remove_block(std::uint64_t index)
{
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index));
    if (blocks.empty())
        blocks.push_back(share(Block::plain(BlockKind::paragraph(), {})));
}

void DocModel::insert_blocks(std::uint64_t index, std::span<Block const> added)
{
    std::vector<SharedBlock> fresh;
    fresh.reserve(added.size());
    for (auto const& block : added)
        fresh.push_back(share(fresh_copy(block)));
    blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(index), fresh.begin(), fresh.end());
}

bool DocModel::remove_block_by_id(std::uint64_t id)
{
    // True whenever the block went, also when it was the only one and an empty
    // paragraph took its place: callers record the removal as an edit.
    bool const removed = std::erase_if(blocks, [id](SharedBlock const& block) { return block->id == id; }) > 0;
    if (blocks.empty())
        blocks.push_back(share(Block::plain(BlockKind::paragraph(), {})));
    return removed;
}

void DocModel::reorder(std::vector<SharedBlock> order)
{
    std::vector<SharedBlock> const before = std::exchange(blocks, std::move(order));
    auto const same_place = [](ParseSource const& memo, Block const* previous, Block const& block) {
        std::uint8_t const prev_kind = previous ? previous->kind.code_number() : NO_KIND;
        std::uint8_t const prev_depth = previous ? previous->depth : 0;
        return memo.prev_kind == prev_kind && memo.prev_depth == prev_depth && memo.kind == block.kind.code_number()
            && memo.depth == block.depth;
    };
    for (std::size_t i = 0; i < blocks.size() && i < before.size(); ++i) {
        Block const* previous = i > 0 ? blocks[i - 1].get() : nullptr;
        auto const& memo = before[i]->source;
        if (!memo || !same_place(*memo, previous, *blocks[i]))
            continue;
        Block moved = blocks[i]->clone();
        moved.source = memo;
        moved.source->prev_id = previous ? std::optional(previous->id) : std::nullopt;
        blocks[i] = share(std::move(moved));
    }
    if (source && !before.empty() && source->prev_id == before.back()->id) {
        Block const& last = *blocks.back();
        if (source->prev_kind == last.kind.code_number() && source->prev_depth == last.depth)
            source->prev_id = last.id;
    }
}

std::vector<std::uint64_t> line_starts_in_range(std::string_view text, std::uint64_t start, std::uint64_t end)
{
    std::vector<std::uint64_t> starts;
    std::uint64_t line_start = 0;
    while (true) {
        std::size_t const feed = text.find('\n', line_start);
        std::uint64_t const line_end = feed == std::string_view::npos ? text.size() : feed;
        if (line_start > end)
            break;
        if (line_end >= start)
            starts.push_back(line_start);
        if (feed == std::string_view::npos)
            break;
        line_start = feed + 1;
    }
    return starts;
}

std::size_t section_end(std::vector<SharedBlock> const& blocks, std::size_t index)
{
    Block const& heading = *blocks[index];
    if (!heading.kind.is(Tag::Heading))
        return index + 1;
    std::size_t end = index + 1;
    for (std::size_t j = index + 1; j < blocks.size(); ++j) {
        Block const& block = *blocks[j];
        if (is_blank_top_paragraph(block)) {
            // Two blank lines in a row end the section; one is passed over.
            if (j + 1 < blocks.size() && is_blank_top_paragraph(*blocks[j + 1]))
                break;
            continue;
        }
        if (block.kind.is(Tag::Divider) || (block.kind.is(Tag::Heading) && block.kind.level <= heading.kind.level))
            break;
        end = j + 1;
    }
    return end;
}

}
