/*
 * Turns a point on the page into a text position, link, tag, checkbox or fold toggle, reading the
 * places and shaped blocks that the last layout left in PageState and changing nothing. Each
 * lookup first finds a slot by binary search, then moves into the block's own coordinates and asks
 * the shaped paragraph or table cell there. Lookups from a page give an empty result when the
 * number of places differs from the number of blocks. The link and tag lookups build on
 * position_at, which picks the nearest block, while the gutter ones use place_holding, which needs
 * a slot that really holds the point.
 */
#include "note/page/lookup.hpp"

#include "note/page/geometry.hpp"
#include "note/page/table.hpp"
#include "tags/tags.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>

namespace note::page {

namespace {

using Tag = doc::BlockKind::Tag;

constexpr float GUTTER = 26;

// The offset of a hit in a paragraph's text: the hit line's start plus its index,
// kept inside the text and on a character start.
std::uint64_t offset_of_hit(std::string_view text, std::optional<text::Hit> const& hit)
{
    // No hit counts as the start of the text.
    if (!hit)
        return 0;
    // A hit at index 2 of a line that starts at byte 3 gives offset 5.
    std::size_t const offset = line_start_offset(text, hit->line) + hit->index;
    return unicode::floor_char_boundary(text, std::min(offset, text.size()));
}

// The offset under a point of a laid block's paragraph: in a piece not shaped, its start.
std::uint64_t offset_in(LaidBlock const& laid, std::string_view text, float x, float y)
{
    TextPiece const& piece = laid.pieces[laid.piece_at_y(y)];
    if (!piece.paragraph)
        return std::min<std::uint64_t>(piece.start, text.size());
    // The paragraph knows only its own piece, so y goes in relative to the piece and the offset
    // comes out relative to its start: byte 12 of a piece starting at 4000 is 4012 in the block.
    std::uint64_t const offset = piece.start + offset_of_hit(piece.paragraph->text(), piece.paragraph->hit_test(x, y - piece.top));
    return unicode::floor_char_boundary(text, std::min<std::uint64_t>(offset, text.size()));
}

// The block's run under a point of a laid block's paragraph.
std::optional<std::size_t> run_in(LaidBlock const& laid, float x, float y)
{
    TextPiece const& piece = laid.pieces[laid.piece_at_y(y)];
    if (!piece.paragraph)
        return std::nullopt;
    auto const run = piece.paragraph->hit_run(x, y - piece.top);
    if (!run)
        return std::nullopt;
    // Runs are counted within a piece; first_run turns the index into one for the whole block's
    // runs.
    return piece.first_run + *run;
}

std::optional<std::string> link_of_run(doc::Block const& block, std::vector<RunStyle> const& runs, std::optional<std::size_t> run)
{
    if (!run || *run >= runs.size())
        return std::nullopt;
    std::uint64_t const span = runs[*run].span;
    // A run may name no span of the block, so the index is checked before the link is read.
    if (span >= block.spans.size() || !block.spans[span].style.link)
        return std::nullopt;
    return std::string(block.spans[span].style.link.view());
}

// The first place whose slot holds y, when the layout is current.
std::optional<std::size_t> gutter_place(Page const& page, PageState const& state, float x, float y)
{
    if (state.places.empty() || state.places.size() != page.doc->blocks.size())
        return std::nullopt;
    auto const i = place_holding(state, y);
    if (!i)
        return std::nullopt;
    BlockPlace const& place = state.places[*i];
    LaidBlock const* laid = state.laid(*i);
    // The height of the first line is needed below, so a block with only a guessed height has no
    // gutter to press.
    if (!laid)
        return std::nullopt;
    // The box stands in the gutter before the text: at its right when it reads right to left.
    float const gutter = place.right_to_left ? place.x + place.width : place.x - GUTTER;
    if (x < gutter || x >= gutter + GUTTER || y < place.y || y >= place.y + laid->line_height)
        return std::nullopt;
    return i;
}

}

std::optional<std::size_t> place_holding(PageState const& state, float y)
{
    auto const it = std::upper_bound(state.places.begin(), state.places.end(), y,
        [](float value, BlockPlace const& place) { return value < place.bottom; });
    // Hidden blocks have empty slots; the first slot with bottom > y may start below y.
    for (auto at = it; at != state.places.end(); ++at) {
        if (at->top <= y && y < at->bottom)
            return static_cast<std::size_t>(at - state.places.begin());
        if (at->top > y)
            break;
    }
    return std::nullopt;
}

// The text position nearest to a point. A point above or below all blocks goes to the first or
// last one; a default position is returned when the layout does not match the note or the chosen
// block is not shaped.
doc::DocPos position_at(Page const& page, PageState const& state, float x, float y)
{
    auto const& blocks = page.doc->blocks;
    if (state.places.size() != blocks.size() || state.cache.empty())
        return {};
    auto it = std::upper_bound(state.places.begin(), state.places.end(), y,
        [](float value, BlockPlace const& place) { return value < place.bottom; });
    std::size_t block = it == state.places.end() ? blocks.size() - 1 : static_cast<std::size_t>(it - state.places.begin());
    // Below the last slot the last block is picked, even if it is folded away; the walk back ends
    // at the shown block before it.
    while (page.is_hidden(block) && block > 0)
        --block;
    if (page.is_hidden(block))
        block = 0;
    BlockPlace const& place = state.places[block];
    LaidBlock const* laid = state.laid(block);
    if (!laid)
        return {};
    float const lx = x - place.x;
    // A point in the margin above counts as on the first line, one below as on the last: at height
    // 40, -6 becomes 0 and 50 becomes 39.
    float const ly = std::clamp(y - place.y, 0.0f, std::max(place.height - 1, 0.0f));
    doc::Block const& b = *blocks[block];

    if (place.has_table && laid->table) {
        PageTable const& table = *laid->table;
        auto const cell = table::cell_at(table, lx, ly);
        if (!cell)
            return { block, 0 };
        LaidBlock const& cell_layout = table.cells[cell->row][cell->column];
        CellSource const& source = table.sources[cell->row][cell->column];
        std::uint64_t p = offset_of_hit(source.block.text, cell_layout.paragraph->hit_test(cell->x, cell->y));
        // The offset within the cell's own text is mapped back to the block's raw text, which is
        // what a position refers to.
        return { block, table::source_offset(source, p) };
    }
    // The images stand in place of the text, so no offset can be read off the point and the end of
    // the text is taken.
    if (place.has_images)
        return { block, b.text.size() };
    return { block, offset_in(*laid, b.text, lx, ly) };
}

std::optional<std::string> link_at(Page const& page, PageState const& state, float x, float y)
{
    auto const& blocks = page.doc->blocks;
    if (state.places.size() != blocks.size())
        return std::nullopt;
    std::uint64_t const block = position_at(page, state, x, y).block;
    LaidBlock const* laid = state.laid(block);
    if (block >= blocks.size() || !laid)
        return std::nullopt;
    BlockPlace const& place = state.places[block];
    float const lx = x - place.x;
    // Not clamped, unlike in position_at: that call only chooses the block, and the run must lie
    // under the real point.
    float const ly = y - place.y;
    if (place.has_table && laid->table) {
        PageTable const& table = *laid->table;
        auto const cell = table::cell_at(table, lx, ly);
        if (!cell)
            return std::nullopt;
        LaidBlock const& cell_layout = table.cells[cell->row][cell->column];
        return link_of_run(table.sources[cell->row][cell->column].block, cell_layout.runs,
            cell_layout.paragraph->hit_run(cell->x, cell->y));
    }
    doc::Block const& b = *blocks[block];
    if (place.has_images || b.kind.is(Tag::Code))
        return std::nullopt;
    return link_of_run(b, laid->runs, run_in(*laid, lx, ly));
}

std::optional<std::size_t> checkbox_at(Page const& page, PageState const& state, float x, float y)
{
    auto const i = gutter_place(page, state, x, y);
    if (!i || !page.doc->blocks[*i]->kind.is(Tag::Todo))
        return std::nullopt;
    return i;
}

std::optional<std::size_t> fold_toggle_at(Page const& page, PageState const& state, float x, float y)
{
    auto const i = gutter_place(page, state, x, y);
    // A heading needs something under it to fold: heading 4 whose section ends at 5 has no toggle,
    // while an end of 7 lets blocks 5 and 6 fold.
    if (!i || !page.doc->blocks[*i]->kind.is(Tag::Heading) || doc::section_end(page.doc->blocks, *i) <= *i + 1)
        return std::nullopt;
    return i;
}

std::optional<std::string> tag_at_point(Page const& page, PageState const& state, float x, float y)
{
    if (state.places.size() != page.doc->blocks.size())
        return std::nullopt;
    doc::DocPos const p = position_at(page, state, x, y);
    LaidBlock const* laid = state.laid(p.block);
    if (!laid)
        return std::nullopt;
    BlockPlace const& place = state.places[p.block];
    if (place.has_images || place.has_table)
        return std::nullopt;
    auto const run = run_in(*laid, x - place.x, y - place.y);
    // The position is only the nearest one, so the run under the point must itself be marked as a
    // tag; otherwise a press beside a tag would open it.
    if (!run || *run >= laid->runs.size() || laid->runs[*run].mark != MARK_TAG)
        return std::nullopt;
    doc::Block const& block = *page.doc->blocks[p.block];
    auto const links = doc::untagged_ranges(block);
    // The run does not carry the tag's name, so the text is scanned again, leaving out the ranges
    // where no tag counts.
    tags::TagScan scan { block.text, 0, links };
    while (auto const tag = tags::next_tag(scan)) {
        // Both ends count, since a press on the right half of the last character can give the
        // offset just after it: a tag from 5 to 10 is found at 10 too.
        if (tag->start <= p.offset && p.offset <= tag->end)
            return std::string(tag->tag);
    }
    return std::nullopt;
}

}
