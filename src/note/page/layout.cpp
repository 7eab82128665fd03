/*
 * Gives each block of a note a slot down the page and shapes the text near the scroll window,
 * guessing heights farther off. Page::layout hands the PageState kept in the widget tree to
 * lay_out, which compares the note with what the last call recorded, collects the ranges that may
 * differ and walks down with a running y. There place_block finds role and width, lay_shown or
 * lay_long the height, and add_place stores the slot and advances y. The places, memo, roles and
 * laid_blocks run parallel to the note's blocks; the cache is keyed by block id.
 */
#include "note/page/page.hpp"

#include "kit/widget/lazy_column.hpp"
#include "note/page/callout_roles.hpp"
#include "note/page/image_links.hpp"
#include "note/page/pieces.hpp"
#include "note/page/table.hpp"
#include "theme/theme.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <cmath>

namespace note::page {

namespace {

using doc::Block;
using Tag = doc::BlockKind::Tag;

constexpr float COLUMN_CAP = 720;
constexpr float SIDE_MARGIN = 40;
constexpr float MIN_TEXT_WIDTH = 52;
constexpr float TOP_MARGIN = 32;
// Added to the height lay_out returns, but not to content_height, which ends with the last block's
// slot.
constexpr float BOTTOM_MARGIN = 240;
constexpr float INDENT_STEP = 26;
constexpr float QUOTE_INDENT = 17;
// The least width text wraps at: a paragraph at depth 30 in a 640 wide column would have 640 - 780
// left, and still wraps at 26.
constexpr float MIN_WRAP = 26;
// Comes off the width on both sides, so code at depth 0 in a 640 wide column wraps at 608.
constexpr float CODE_INSET = 16;
constexpr float CODE_PADDING = 12;
constexpr float CALLOUT_INSET = 17;
constexpr float CALLOUT_GAP = 20;
constexpr float IMAGE_GAP = 8;

struct Spacing {
    float above { 0 };
    float below { 0 };
    float indent { 0 };
};

Spacing spacing_of(Block const& b)
{
    float const depth = static_cast<float>(b.depth) * INDENT_STEP;
    switch (b.kind.tag) {
    case Tag::Bullet:
    case Tag::Numbered:
    case Tag::Todo:
        // List items stand one step further in than their depth, at 26 for depth 0 and 78 for
        // depth 2, which leaves a strip before the text for the marker.
        return { 2, 2, (static_cast<float>(b.depth) + 1) * INDENT_STEP };
    case Tag::Paragraph:
        return { 4, 4, depth };
    case Tag::Heading:
        if (b.kind.level == 1)
            return { 20, 8, depth };
        if (b.kind.level == 2)
            return { 16, 6, depth };
        return { 12, 4, depth };
    case Tag::Quote:
        return { 4, 4, depth + QUOTE_INDENT };
    case Tag::Code:
        return { 8, 8, depth };
    case Tag::Divider:
        return { 6, 6, depth };
    case Tag::Raw:
        return { 4, 4, depth };
    }
    return { 4, 4, depth };
}

// Text blocks take the direction of their first line, as their text aligns; code,
// tables and dividers stay left to right.
bool reads_right_to_left(Block const& b)
{
    switch (b.kind.tag) {
    case Tag::Bullet:
    case Tag::Numbered:
    case Tag::Todo:
    case Tag::Paragraph:
    case Tag::Heading:
    case Tag::Quote:
        return unicode::starts_right_to_left(b.text);
    case Tag::Code:
    case Tag::Divider:
    case Tag::Raw:
        break;
    }
    return false;
}

// Replaces `count` entries at `at` by `fresh` new ones; those after them move only
// when the counts differ.
template<typename T>
void splice(std::vector<T>& v, std::size_t at, std::size_t count, std::size_t fresh)
{
    auto const from = v.begin() + static_cast<std::ptrdiff_t>(at);
    // Slots present on both sides are reset in place and the rest erased or inserted: 2 replaced
    // by 4 resets two and inserts two, 3 replaced by 1 resets one and erases two. The caller keeps
    // at + count within the vector.
    std::size_t const kept = std::min(count, fresh);
    std::fill(from, from + static_cast<std::ptrdiff_t>(kept), T {});
    if (count > kept)
        v.erase(from + static_cast<std::ptrdiff_t>(kept), from + static_cast<std::ptrdiff_t>(count));
    else if (fresh > kept)
        v.insert(from + static_cast<std::ptrdiff_t>(kept), fresh - kept, T {});
}

bool may_hold_images(Block const& b)
{
    return (b.kind.is_list_item() || b.kind.is(Tag::Paragraph) || b.kind.is(Tag::Quote)) && !b.text.empty();
}

// The size an image is drawn at, or a placeholder 44 high and at most 320 wide while it is
// loading, has failed or has no path. Images are scaled down to the wrap width but never up: 1200
// by 600 at wrap 640 becomes 640 by 320, while 200 by 100 stays as it is.
ImageBox box_of(ImageRef const& ref, float wrap, images::ImageSource* images)
{
    float const cap = std::min(wrap, 320.0f);
    ImageBox placeholder { cap, 44, IMAGE_LOADING, 0, 0 };
    if (!ref.path) {
        placeholder.status = IMAGE_FAILED;
        return placeholder;
    }
    if (!images)
        return placeholder;
    images::ImageSize const size = images->size_of(*ref.path);
    if (size.state != images::ImageState::Ready) {
        placeholder.status = size.state == images::ImageState::Failed ? IMAGE_FAILED : IMAGE_LOADING;
        return placeholder;
    }
    ImageBox box { 0, 0, IMAGE_LOADED, size.width, size.height };
    float const w = static_cast<float>(box.pixel_width);
    float const h = static_cast<float>(box.pixel_height);
    box.width = wrap >= w ? w : wrap;
    box.height = wrap >= w ? h : std::round(h * wrap / w);
    // A very flat image could round to height 0, so each side is kept at 1 or more.
    box.width = std::max(box.width, 1.0f);
    box.height = std::max(box.height, 1.0f);
    return box;
}

}

// An offset is the old top minus the new one, so a value of 1 draws the block where it was and 0
// where it now belongs. Blocks that did not move have no entry and get 0.
float BlockMotion::offset_of(std::uint64_t id) const
{
    auto found = offsets.find(id);
    return found == offsets.end() ? 0.0f : found->second * value;
}

void PageState::focus(Instant now)
{
    focus_record = PageFocus { now, now, true };
}

// Ends a running drag too, so that none outlives the focus.
void PageState::unfocus()
{
    focus_record.reset();
    drag.mode = NO_DRAG;
}

// The shaped text of a block, or null when the index is past the places, the height is only a
// guess, or the cache has no entry. The pointer leads into the cache, which lay_out changes and
// prunes, so it should not be kept across a layout.
LaidBlock const* PageState::laid(std::size_t block) const
{
    if (block >= places.size() || places[block].estimated)
        return nullptr;
    auto found = cache.find(places[block].id);
    return found == cache.end() ? nullptr : &found->second;
}

// Centres a column of at most 720 and takes the side margins off it: 1000 available gives left 140
// + 40 = 180 and text width 640. At 100 available the text keeps its least width of 52, although
// only 20 remain between the margins.
Column column_for(float available)
{
    float const column = std::min(available, COLUMN_CAP);
    return { std::max((available - column) * 0.5f, 0.0f) + SIDE_MARGIN, std::max(column - 2 * SIDE_MARGIN, MIN_TEXT_WIDTH) };
}

// Brings the places up to date for this width and returns the page's height. Without a scroll
// window every shown block is shaped; with one, blocks far from it that are not kept may hold
// guessed heights, and the correction of earlier guesses is reported through window->shift.
float lay_out(Page const& page, PageState& state, float available)
{
    auto const& blocks = page.doc->blocks;
    std::size_t const n = blocks.size();
    ++state.layout_count;

    // Where moved blocks were drawn, before their places are replaced.
    std::unordered_map<std::uint64_t, float> old_tops;
    if (page.moved_blocks && (!state.motion || state.motion->generation != page.motion_generation)) {
        std::set<std::uint64_t> const moved(page.moved_blocks->begin(), page.moved_blocks->end());
        for (BlockPlace const& place : state.places) {
            if (!moved.contains(place.id))
                continue;
            float top = place.top;
            // A block still on its way is drawn off its place, so the new motion starts from where
            // it is seen and does not jump.
            if (state.motion && state.motion->value != state.motion->to)
                top += state.motion->offset_of(place.id);
            old_tops[place.id] = top;
        }
    }

    bool const focused = state.is_focused();
    std::size_t const first_selected = std::min(page.anchor.block, page.caret.block);
    std::size_t const last_selected = std::max(page.anchor.block, page.caret.block);
    std::optional<std::pair<std::size_t, std::size_t>> const selection
        = focused ? std::optional(std::pair(first_selected, last_selected)) : std::nullopt;
    Column const column = column_for(available);
    theme::ThemeId const theme_id = theme::CURRENT;
    // Blocks within one window's height above and two below the window's top are
    // shaped, so a scroll step shows blocks that are there already.
    kit::widget::ScrollWindow const* window = kit::widget::scroll_window();
    if (window)
        window->lazy = true;

    // The blocks to look at, as ranges; between them the blocks keep their places,
    // moved by what changed above them.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    // The first block the window showed, by the last layout.
    std::optional<std::size_t> anchor;
    // A note whose folder moved looks its images up again under the new folder.
    bool const moved = state.memo_image_base != page.image_base;
    // The stored references were resolved against the old folder. Only they are dropped; the
    // shaped text stays usable.
    if (moved)
        for (auto& [id, laid] : state.cache)
            laid.image_refs.reset();
    // Any of these makes every remembered height or index doubtful, so all parallel vectors start
    // over at the new block count. The shaped blocks in the cache survive and are reused where
    // they still fit.
    bool const full = moved || state.memo_theme != theme_id || state.memo_font != page.font || state.memo_available != available
        || state.memo.size() != state.places.size() || state.roles.size() != state.places.size()
        || state.laid_blocks.size() != state.places.size();
    if (full) {
        state.places.assign(n);
        state.laid_blocks.assign(n, nullptr);
        state.memo.assign(n, {});
        state.roles.assign(n, {});
        ranges.emplace_back(0, n);
    } else {
        std::size_t const old_n = state.memo.size();
        if (window) {
            // Bottoms never decrease down the page, which lets a binary search find the first slot
            // ending below the window's top. It gives the old block count when there is none.
            auto const first = std::upper_bound(state.places.begin(), state.places.end(), window->top,
                [](float top, BlockPlace const& place) { return top < place.bottom; });
            anchor = static_cast<std::size_t>(first - state.places.begin());
        }
        // The edited, added and removed blocks lie between the blocks that stayed at
        // the start and those that stayed at the end.
        std::size_t const common = std::min(old_n, n);
        std::size_t same_start = 0;
        while (same_start < common && state.laid_blocks[same_start] == blocks[same_start])
            ++same_start;
        std::size_t same_end = 0;
        // The bound keeps the two runs from overlapping; without it, a block counted at the start
        // could be counted again at the end, and the count of replaced blocks would go below zero.
        while (same_end < common - same_start && state.laid_blocks[old_n - 1 - same_end] == blocks[n - 1 - same_end])
            ++same_end;
        // Maps an old index to a new one; a block that is gone maps to the start of the change.
        // With 10 blocks becoming 12, 3 the same at the start and 5 at the end, old 7 becomes 9
        // and old 4 becomes 3.
        auto const now_at = [&](std::size_t old) { return old < same_start ? old : old + same_end >= old_n ? old + n - old_n : same_start; };
        bool const changed = same_start != old_n || n != old_n;
        if (changed) {
            std::size_t const gone = old_n - same_end - same_start;
            std::size_t const fresh = n - same_end - same_start;
            // All parallel vectors get the same splice, so an index keeps meaning the same block
            // in each. New entries are empty, which is how place_block recognises a block it has
            // not laid out.
            state.places.splice(same_start, gone, fresh);
            splice(state.laid_blocks, same_start, gone, fresh);
            splice(state.memo, same_start, gone, fresh);
            splice(state.roles, same_start, gone, fresh);
            if (!state.memo_hidden.empty()) {
                // The remembered flags may be shorter than the block list, with absent ones
                // counting as shown, so they are filled up before the splice indexes into them.
                state.memo_hidden.resize(old_n, false);
                splice(state.memo_hidden, same_start, gone, fresh);
            }
            // The block before may end a callout there now.
            ranges.emplace_back(same_start > 0 ? same_start - 1 : 0, std::min(n, same_start + fresh + 1));
            if (anchor)
                anchor = *anchor < old_n ? now_at(*anchor) : n;
        }
        // Folded and unfolded sections, in a note that has any.
        if (!state.memo_hidden.empty() || !page.hidden.empty()) {
            auto const was_hidden = [&](std::size_t i) { return i < state.memo_hidden.size() && state.memo_hidden[i]; };
            std::optional<std::size_t> first;
            std::size_t last = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if (was_hidden(i) != page.is_hidden(i)) {
                    first = first.value_or(i);
                    last = i;
                }
            }
            // One range spans the first to the last block whose visibility changed, including
            // unchanged ones between, which place_block then finds cheap to keep.
            if (first)
                ranges.emplace_back(*first, last + 1);
        }
        // A block that is selected, or no longer is, is shown another way.
        if (state.memo_selection != selection || changed) {
            // The old selection is in old indices and is mapped through now_at; an end past the
            // old blocks is first cut to the last one.
            if (auto const& old = state.memo_selection; old && old->first < old_n)
                ranges.emplace_back(now_at(old->first), std::min(n, now_at(std::min(old->second, old_n - 1)) + 1));
            if (selection)
                ranges.emplace_back(selection->first, std::min(n, selection->second + 1));
        }
    }

    // The caret's and the anchor's blocks, and the current find match, which the
    // pane scrolls to, with two windows' height of blocks on either side: once the
    // view is there, the blocks above it are shaped already and do not move it.
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    auto keep_around = [&](std::uint64_t block) {
        if (block >= n)
            return;
        std::size_t first = block;
        std::size_t last = block;
        if (window) {
            // The walk adds up guessed heights, so nothing is shaped just to measure the reach. In
            // a window 800 high it covers about 1600 each way; without a window only the block
            // itself is kept.
            float const reach = 2 * window->height;
            for (float above = 0; first > 0 && above < reach; --first)
                above += estimated_height(*blocks[first - 1], column.text_width);
            for (float below = 0; last + 1 < n && below < reach; ++last)
                below += estimated_height(*blocks[last + 1], column.text_width);
        }
        kept.emplace_back(first, last + 1);
    };
    keep_around(page.caret.block);
    keep_around(page.anchor.block);
    // The index is checked against the matches, as it may point past them.
    if (page.find && page.find->current && *page.find->current < page.find->matches.size())
        keep_around(page.find->matches[*page.find->current].unit);
    ranges.insert(ranges.end(), kept.begin(), kept.end());
    // Empty ranges and those past the end would stall or mislead the cursor in the loop below,
    // which also needs the ranges in order of their start. They may overlap.
    std::erase_if(ranges, [n](auto const& range) { return range.first >= std::min(range.second, n); });
    std::ranges::sort(ranges);
    auto is_kept = [&](std::size_t i) { return std::ranges::any_of(kept, [i](auto const& range) { return i >= range.first && i < range.second; }); };

    // With the window's top at 1000 and height 800, blocks that touch 200 to 2600 count as near.
    float const near_top = window ? window->top - window->height : 0;
    float const near_bottom = window ? window->top + 2 * window->height : 0;
    auto is_near = [&](float top, float bottom) { return !window || (bottom >= near_top && top <= near_bottom); };

    float y = TOP_MARGIN;
    // How much the blocks above the anchor that were guessed, or whose images were
    // measured again, grew.
    float shift = 0;
    // Stores the slot of block i at the running y and moves y to its bottom, so slots join without
    // gaps; the binary searches over places rely on that. The slot, top to bottom, includes
    // margins and padding, while x, y, width and height describe the content alone.
    auto add_place = [&](std::size_t i, Spacing const& s, float inset, float padding, float wrap, float h, CalloutRole role,
                         bool has_table, bool has_images, bool estimated) {
        BlockPlace place;
        place.right_to_left = reads_right_to_left(*blocks[i]);
        // A right-to-left block keeps its indent and inset at the right.
        place.x = place.right_to_left ? column.left + column.text_width - s.indent - inset - wrap : column.left + s.indent + inset;
        place.y = y + s.above + padding;
        place.width = wrap;
        place.height = h;
        place.id = blocks[i]->id;
        place.top = y;
        place.bottom = y + s.above + padding + h + padding + s.below;
        place.role = role.role;
        place.last = role.last;
        place.alert = role.alert;
        place.has_table = has_table;
        place.has_images = has_images;
        place.estimated = estimated;
        state.places.set(i, place);
        y = place.bottom;
    };

    // A long block is laid out in pieces, those near the window shaped; far from it,
    // it keeps its height, or gets one guessed.
    auto lay_long = [&](std::size_t i, PlaceMemo const& m, Spacing const& s, float inset, float padding, float wrap,
                        CalloutRole role, bool selected, bool same, bool marker_hidden) {
        float const guess = same ? m.height : estimated_height(*blocks[i], wrap);
        if (!is_kept(i) && !is_near(y, y + s.above + 2 * padding + guess + s.below)) {
            // A height taken over from an earlier shaping stays a real one; only a fresh guess, or
            // a guess kept on, is marked as estimated.
            bool const estimated = !same || m.estimated;
            add_place(i, s, inset, padding, wrap, guess, role, false, false, estimated);
            state.memo[i] = { wrap, guess, role, selected, false, false, estimated };
            return;
        }
        // The pieces with the caret, the anchor and the current match are asked for wherever they
        // lie, since the view may be about to scroll to them.
        std::vector<std::uint64_t> keep;
        for (doc::DocPos const& at : { page.caret, page.anchor }) {
            if (at.block == i)
                keep.push_back(at.offset);
        }
        if (page.find && page.find->current && *page.find->current < page.find->matches.size()
            && page.find->matches[*page.find->current].unit == i)
            keep.push_back(page.find->matches[*page.find->current].start);
        float const paragraph_top = y + s.above + padding;
        // The range is relative to the paragraph's top, as the pieces' tops are; without a window
        // it is unbounded and takes in the whole block.
        float const from = window ? near_top - paragraph_top : -INFINITY;
        float const to = window ? near_bottom - paragraph_top : INFINITY;
        LaidBlock& laid = state.cache[blocks[i]->id];
        // The shaped piece at the window's top, by its first byte and its top, when the
        // window's top lies in this block: guessed pieces above it that are shaped now
        // move it, and the scroll area moves with it, so what shows stays.
        std::optional<std::pair<std::size_t, float>> held;
        if (window && same && !laid.pieces.empty()) {
            // Read before add_place overwrites it, this is still the block's earlier position.
            float const at = window->top - state.places[i].y;
            if (at >= 0 && at < laid.text_height()) {
                TextPiece const& piece = laid.pieces[laid.piece_at_y(at)];
                if (!piece.estimated)
                    held = { piece.start, piece.top };
            }
        }
        lay_out_long(laid, blocks[i], wrap, page.font, theme_id, role, marker_hidden, from, to, keep);
        if (held) {
            // The piece is looked up again by its first byte, since laying out may have split the
            // block anew. If it now starts elsewhere, nothing is held.
            TextPiece const& piece = laid.pieces[laid.piece_at(held->first)];
            if (piece.start == held->first && !piece.estimated)
                shift += piece.top - held->second;
        }
        float const h = std::max(laid.line_height, laid.text_height());
        add_place(i, s, inset, padding, wrap, h, role, false, false, false);
        state.memo[i] = { wrap, h, role, selected, false, false, false };
    };

    // Places a shown block. An unchanged block keeps its height; image blocks are
    // measured again, since their images may have loaded meanwhile.
    auto lay_shown = [&](std::size_t i, Block const& b, PlaceMemo const& m, Spacing const& s, float inset, float padding,
                         float wrap, CalloutRole role, bool selected) {
        bool const marker_hidden = role.role == ROLE_HEADER && !selected;
        // Decides whether the remembered height still holds. A block with images never counts as
        // the same, which is what makes it measured again.
        bool const same = m.wrap == wrap && m.callout == role && m.selected == selected && !m.has_images;
        if (is_long(b)) {
            lay_long(i, m, s, inset, padding, wrap, role, selected, same, marker_hidden);
            return;
        }
        // A real height is reused at once. A guess is reused only while the block is neither near
        // nor kept; otherwise it falls through to be shaped.
        if (same && (!m.estimated || (!is_kept(i) && !is_near(y, y + s.above + 2 * padding + m.height + s.below)))) {
            add_place(i, s, inset, padding, wrap, m.height, role, m.has_table, false, m.estimated);
            state.memo[i] = m;
            return;
        }

        auto found = state.cache.find(b.id);
        // Width is left out on purpose: a block that differs only in width is rewrapped below,
        // which spares shaping it again.
        bool const reusable = found != state.cache.end() && found->second.revision == b.revision
            && found->second.theme == theme_id && found->second.font == page.font && found->second.callout == role
            && found->second.marker_hidden == marker_hidden;
        if (!(reusable && found->second.width == wrap) && !is_kept(i)) {
            float const h = estimated_height(b, wrap);
            if (!is_near(y, y + s.above + 2 * padding + h + s.below)) {
                add_place(i, s, inset, padding, wrap, h, role, false, false, true);
                state.memo[i] = { wrap, h, role, selected, false, false, true };
                return;
            }
        }
        if (!reusable) {
            LaidBlock laid = layout_block(b, wrap, page.font, theme_id, role, marker_hidden);
            if (found == state.cache.end())
                found = state.cache.emplace(b.id, std::move(laid)).first;
            else
                found->second = std::move(laid);
        } else if (found->second.width != wrap) {
            found->second.rewrap(wrap);
        }
        LaidBlock& laid = found->second;
        // An empty block still takes up one line.
        float h = std::max(laid.line_height, laid.text_height());
        bool has_table = false;
        bool has_images = false;

        // A selected raw block shows its source text for editing, so the table is built only when
        // it is not selected. The outcome is remembered either way, and text that is no table is
        // not parsed again until the block is shaped anew.
        if (b.kind.is(Tag::Raw) && !selected) {
            if (laid.table_state == TableState::NotParsed) {
                laid.table = table::build(b.text, wrap, page.font, theme_id);
                laid.table_state = laid.table ? TableState::Table : TableState::NotTable;
            } else if (laid.table && laid.table->width != wrap) {
                table::layout(*laid.table, wrap);
            }
            if (laid.table) {
                h = laid.table->total_height();
                has_table = true;
            }
        } else if (!selected && may_hold_images(b)) {
            if (!laid.image_refs)
                laid.image_refs = image_refs_of(b, page.image_base);
            // The outer optional says whether the text was searched, the inner one whether images
            // were found, so a block without any is searched once.
            if (*laid.image_refs) {
                std::vector<ImageRef> const& refs = **laid.image_refs;
                laid.image_boxes.clear();
                h = 0;
                for (ImageRef const& ref : refs) {
                    laid.image_boxes.push_back(box_of(ref, wrap, page.images));
                    h += laid.image_boxes.back().height;
                }
                // Gaps lie only between boxes: heights 100, 44 and 200 give 344 + 16 = 360.
                h += IMAGE_GAP * static_cast<float>(refs.size() - 1);
                has_images = true;
            }
        }

        add_place(i, s, inset, padding, wrap, h, role, has_table, has_images, false);
        state.memo[i] = { wrap, h, role, selected, has_table, has_images, false };
    };

    // Lays out the block at i from the running y. Gives whether the next block must
    // be looked at too: its callout role may have changed with this one.
    auto place_block = [&](std::size_t i) {
        Block const& b = *blocks[i];
        bool const fresh = state.laid_blocks[i] != blocks[i];
        // A memo that matches no shown block.
        PlaceMemo const m = fresh ? PlaceMemo {} : state.memo[i];
        if (fresh)
            state.laid_blocks[i] = blocks[i];
        float const old_height = state.places[i].bottom - state.places[i].top;
        // The role depends on what the block before left open, so blocks must be placed from the
        // top down. The role is worked out for hidden blocks too, since a later block may depend
        // on it.
        CalloutRole const role = role_of(blocks, i, i > 0 ? left_open(*blocks[i - 1], state.roles[i - 1]) : std::nullopt);
        bool const next_too = fresh || role != state.roles[i];
        state.roles[i] = role;
        if (page.is_hidden(i)) {
            // A hidden block keeps an empty slot at y, so indices still match the note. Its memo
            // is cleared, and unfolding it lays it out again.
            state.places.set(i, { column.left, y, 0, 0, b.id, y, y, ROLE_NONE, 0, 255, false, false });
            state.memo[i] = {};
            return next_too;
        }
        bool const selected = focused && i >= first_selected && i <= last_selected;
        Spacing s = spacing_of(b);
        float const inset = b.kind.is(Tag::Code) ? CODE_INSET : 0;
        float const padding = b.kind.is(Tag::Code) ? CODE_PADDING : 0;
        float wrap = std::max(column.text_width - s.indent - 2 * inset, MIN_WRAP);
        if (role.in_callout()) {
            // In a callout a quote gives up 17 more: at depth 0 in a 640 wide column it wraps at
            // 606.
            wrap = std::max(wrap - CALLOUT_INSET, MIN_WRAP);
            if (role.role == ROLE_HEADER)
                s.above += CALLOUT_GAP;
            if (role.last)
                s.below += CALLOUT_GAP;
        }
        lay_shown(i, b, m, s, inset, padding, wrap, role, selected);
        // A guess of 100 that turns out to be 140 above the anchor adds 40 to the shift. Edited
        // blocks are left out, so typing above the view does not count as a correction.
        if (anchor && i < *anchor && !fresh && (m.estimated || m.has_images))
            shift += state.places[i].bottom - state.places[i].top - old_height;
        return next_too;
    };

    bool next_too = false;
    for (std::size_t i = 0, r = 0; i < n;) {
        while (r < ranges.size() && ranges[r].second <= i)
            ++r;
        bool const listed = r < ranges.size() && ranges[r].first <= i;
        // How far the blocks placed so far have pushed this one from its stored top. The stored
        // places below are still the old ones, apart from this distance.
        float const moved = y - state.places[i].top;
        if (next_too || listed || !window || is_near(y, state.places[i].bottom + moved)) {
            next_too = place_block(i++);
            continue;
        }
        // A run of blocks that stay as they were, up to the next listed block or to
        // the first that comes near the window; what changed above moves all below.
        if (moved != 0)
            state.places.move_from(i, moved);
        auto const from = state.places.begin() + static_cast<std::ptrdiff_t>(i);
        auto const to = r < ranges.size() ? state.places.begin() + static_cast<std::ptrdiff_t>(ranges[r].first) : state.places.end();
        // Block i is neither listed nor near, so it lies wholly below the window's reach or wholly
        // above it. Below, the run goes on to the next listed block. Above, it ends at the first
        // slot that reaches near_top: with bottoms 50, 120, 190 and 260 and near_top 200, it stops
        // at the fourth and y becomes 190. Either way at least one block is passed, so the loop
        // advances.
        auto const stop = state.places[i].top > near_bottom
            ? to
            : std::lower_bound(from, to, near_top, [](BlockPlace const& place, float top) { return place.bottom < top; });
        y = std::prev(stop)->bottom;
        i = static_cast<std::size_t>(stop - state.places.begin());
    }
    // What the next call compares with; stored only now, since the checks above still needed the
    // old values.
    state.content_height = y;
    state.memo_theme = theme_id;
    state.memo_font = page.font;
    state.memo_available = available;
    state.memo_image_base = page.image_base;
    state.memo_hidden = page.hidden;
    state.memo_selection = selection;
    if (window)
        window->shift += shift;

    if (!old_tops.empty()) {
        BlockMotion motion;
        motion.generation = page.motion_generation;
        for (BlockPlace const& place : state.places) {
            auto old = old_tops.find(place.id);
            // A block that moved from top 300 to 100 gets the offset 200; one whose top is
            // unchanged gets none.
            if (old != old_tops.end() && old->second != place.top)
                motion.offsets[place.id] = old->second - place.top;
        }
        state.motion = std::move(motion);
    }

    // Entries of removed blocks stay until they outnumber this allowance, 52 entries for 10
    // blocks, so most layouts skip the sweep. Hidden blocks have places and keep their entries.
    if (state.cache.size() > 2 * state.places.size() + 32) {
        std::set<std::uint64_t> live;
        for (BlockPlace const& place : state.places)
            live.insert(place.id);
        std::erase_if(state.cache, [&](auto const& entry) { return !live.contains(entry.first); });
    }
    return state.content_height + BOTTOM_MARGIN;
}

// Keeps the model's address, so the model must outlive the page.
Page::Page(doc::DocModel const& model)
    : doc(&model)
{
}

kit::Sizing Page::size() const
{
    return { kit::Fill, kit::Shrink };
}

kit::Tag Page::tag() const
{
    return kit::tag_of<PageState>();
}

kit::State Page::state() const
{
    return kit::State::make<PageState>();
}

// The page itself stays unchanged; what layout learns goes into the tree's PageState, the type
// that tag() and state() name as well.
kit::layout::Node Page::layout(kit::Tree& tree, kit::Limits const& limits) const
{
    float const available = limits.max().width;
    float const height = lay_out(*this, tree.state_as<PageState>(), available);
    return kit::layout::Node(kit::Size { available, height });
}

}
