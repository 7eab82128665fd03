#include "note/page/page.hpp"

#include "kit/widget/lazy_column.hpp"
#include "note/alert.hpp"
#include "note/page/image_links.hpp"
#include "note/page/table.hpp"
#include "ui/theme.hpp"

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
constexpr float BOTTOM_MARGIN = 240;
constexpr float INDENT_STEP = 26;
constexpr float QUOTE_INDENT = 17;
constexpr float MIN_WRAP = 26;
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

std::vector<CalloutRole> callout_roles(std::vector<doc::SharedBlock> const& blocks)
{
    std::vector<CalloutRole> roles(blocks.size());
    struct Current {
        std::uint8_t kind;
        std::uint8_t depth;
    };
    std::optional<Current> current;
    auto end_callout = [&](std::size_t i) {
        if (current && i > 0 && roles[i - 1].in_callout())
            roles[i - 1].last = 1;
        current.reset();
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block const& b = *blocks[i];
        std::optional<alert::Alert> header;
        if (b.kind.is(Tag::Quote))
            header = alert::detect(b.text);
        if (current) {
            bool const continues = b.kind.is(Tag::Quote) && b.depth == current->depth && !b.source && !header;
            if (!continues)
                end_callout(i);
        }
        if (header) {
            end_callout(i);
            current = Current { static_cast<std::uint8_t>(header->kind), b.depth };
            roles[i] = { ROLE_HEADER, 0, current->kind };
        } else if (current) {
            roles[i] = { ROLE_CONTINUATION, 0, current->kind };
        }
    }
    if (!roles.empty() && roles.back().in_callout())
        roles.back().last = 1;
    return roles;
}

bool may_hold_images(Block const& b)
{
    return (b.kind.is_list_item() || b.kind.is(Tag::Paragraph) || b.kind.is(Tag::Quote)) && !b.text.empty();
}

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
    box.width = std::max(box.width, 1.0f);
    box.height = std::max(box.height, 1.0f);
    return box;
}

}

float BlockMotion::offset_of(std::uint64_t id) const
{
    auto found = offsets.find(id);
    return found == offsets.end() ? 0.0f : found->second * value;
}

void PageState::focus(Instant now)
{
    focus_record = PageFocus { now, now, true };
}

void PageState::unfocus()
{
    focus_record.reset();
    drag.mode = NO_DRAG;
}

LaidBlock const* PageState::laid(std::size_t block) const
{
    if (block >= places.size() || places[block].estimated)
        return nullptr;
    auto found = cache.find(places[block].id);
    return found == cache.end() ? nullptr : &found->second;
}

Column column_for(float available)
{
    float const column = std::min(available, COLUMN_CAP);
    return { std::max((available - column) * 0.5f, 0.0f) + SIDE_MARGIN, std::max(column - 2 * SIDE_MARGIN, MIN_TEXT_WIDTH) };
}

float lay_out(Page const& page, PageState& state, float available)
{
    auto const& blocks = page.doc->blocks;

    // Where moved blocks were drawn, before their places are replaced.
    std::unordered_map<std::uint64_t, float> old_tops;
    if (page.moved_blocks && (!state.motion || state.motion->generation != page.motion_generation)) {
        std::set<std::uint64_t> const moved(page.moved_blocks->begin(), page.moved_blocks->end());
        for (BlockPlace const& place : state.places) {
            if (!moved.contains(place.id))
                continue;
            float top = place.top;
            if (state.motion && state.motion->value != state.motion->to)
                top += state.motion->offset_of(place.id);
            old_tops[place.id] = top;
        }
    }

    state.places.clear();
    state.places.reserve(blocks.size());

    bool const focused = state.is_focused();
    std::uint64_t const first_selected = std::min(page.anchor.block, page.caret.block);
    std::uint64_t const last_selected = std::max(page.anchor.block, page.caret.block);
    std::vector<CalloutRole> const roles = callout_roles(blocks);
    Column const column = column_for(available);
    theme::ThemeId const theme_id = theme::CURRENT;
    float y = TOP_MARGIN;
    std::vector<PlaceMemo> const old_memo = std::move(state.memo);
    bool const memo_valid = state.memo_theme == theme_id && state.memo_font == page.font;
    std::vector<PlaceMemo> memo;
    memo.reserve(blocks.size());

    // Blocks within one window's height above and two below the window's top are
    // shaped, so a scroll step shows blocks that are there already.
    kit::widget::ScrollWindow const* window = kit::widget::scroll_window();
    if (window)
        window->lazy = true;
    // The caret's and the anchor's blocks, and the current find match, which the
    // pane scrolls to, with two windows' height of blocks on either side: once the
    // view is there, the blocks above it are shaped already and do not move it.
    std::vector<std::pair<std::size_t, std::size_t>> kept;
    auto keep_around = [&](std::uint64_t block) {
        if (block >= blocks.size())
            return;
        std::size_t first = block;
        std::size_t last = block;
        if (window) {
            float const reach = 2 * window->height;
            for (float above = 0; first > 0 && above < reach; --first)
                above += estimated_height(*blocks[first - 1], column.text_width);
            for (float below = 0; last + 1 < blocks.size() && below < reach; ++last)
                below += estimated_height(*blocks[last + 1], column.text_width);
        }
        kept.emplace_back(first, last);
    };
    keep_around(page.caret.block);
    keep_around(page.anchor.block);
    if (page.find && page.find->current && *page.find->current < page.find->matches.size())
        keep_around(page.find->matches[*page.find->current].unit);
    auto is_kept = [&](std::size_t i) {
        return std::ranges::any_of(kept, [i](auto const& range) { return i >= range.first && i <= range.second; });
    };
    auto is_near = [&](float top, float bottom) {
        return !window || (bottom >= window->top - window->height && top <= window->top + 2 * window->height);
    };
    auto add_place = [&](Block const& b, Spacing const& s, float inset, float padding, float wrap, float h, CalloutRole role,
                         bool has_table, bool has_images) {
        BlockPlace place;
        place.x = column.left + s.indent + inset;
        place.y = y + s.above + padding;
        place.width = wrap;
        place.height = h;
        place.id = b.id;
        place.top = y;
        place.bottom = y + s.above + padding + h + padding + s.below;
        place.role = role.role;
        place.last = role.last;
        place.alert = role.alert;
        place.has_table = has_table;
        place.has_images = has_images;
        state.places.push_back(place);
        y = place.bottom;
    };

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block const& b = *blocks[i];
        if (page.is_hidden(i)) {
            state.places.push_back({ column.left, y, 0, 0, b.id, y, y, ROLE_NONE, 0, 255, false, false });
            memo.push_back({});
            continue;
        }
        bool const selected = focused && i >= first_selected && i <= last_selected;
        Spacing s = spacing_of(b);
        float const inset = b.kind.is(Tag::Code) ? CODE_INSET : 0;
        float const padding = b.kind.is(Tag::Code) ? CODE_PADDING : 0;
        float wrap = std::max(column.text_width - s.indent - 2 * inset, MIN_WRAP);
        CalloutRole const role = roles[i];
        if (role.in_callout()) {
            wrap = std::max(wrap - CALLOUT_INSET, MIN_WRAP);
            if (role.role == ROLE_HEADER)
                s.above += CALLOUT_GAP;
            if (role.last)
                s.below += CALLOUT_GAP;
        }
        bool const marker_hidden = role.role == ROLE_HEADER && !selected;

        // An unchanged block at the same index keeps its height; image blocks are
        // measured every time, since their images may have loaded meanwhile.
        if (i < old_memo.size() && memo_valid) {
            PlaceMemo const& m = old_memo[i];
            bool const same = m.id == b.id && m.revision == b.revision && m.wrap == wrap && m.callout == role && m.selected == selected;
            if (same && (!m.estimated || (!is_kept(i) && !is_near(y, y + s.above + 2 * padding + m.height + s.below)))) {
                add_place(b, s, inset, padding, wrap, m.height, role, m.has_table, false);
                state.places.back().estimated = m.estimated;
                memo.push_back(m);
                continue;
            }
        }

        auto found = state.cache.find(b.id);
        bool const reusable = found != state.cache.end() && found->second.revision == b.revision
            && found->second.theme == theme_id && found->second.font == page.font && found->second.callout == role
            && found->second.marker_hidden == marker_hidden;
        if (!(reusable && found->second.width == wrap) && !is_kept(i)) {
            float const h = estimated_height(b, wrap);
            if (!is_near(y, y + s.above + 2 * padding + h + s.below)) {
                add_place(b, s, inset, padding, wrap, h, role, false, false);
                state.places.back().estimated = true;
                memo.push_back({ b.id, b.revision, wrap, h, role, selected, false, true });
                continue;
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
        float h = std::max(laid.line_height, laid.paragraph->height());
        bool has_table = false;
        bool has_images = false;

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
            if (*laid.image_refs) {
                std::vector<ImageRef> const& refs = **laid.image_refs;
                laid.image_boxes.clear();
                h = 0;
                for (ImageRef const& ref : refs) {
                    laid.image_boxes.push_back(box_of(ref, wrap, page.images));
                    h += laid.image_boxes.back().height;
                }
                h += IMAGE_GAP * static_cast<float>(refs.size() - 1);
                has_images = true;
            }
        }

        add_place(b, s, inset, padding, wrap, h, role, has_table, has_images);
        if (!has_images)
            memo.push_back({ b.id, b.revision, wrap, h, role, selected, has_table });
        else
            memo.push_back({});
    }
    state.content_height = y;
    state.memo = std::move(memo);
    state.memo_theme = theme_id;
    state.memo_font = page.font;

    if (!old_tops.empty()) {
        BlockMotion motion;
        motion.generation = page.motion_generation;
        for (BlockPlace const& place : state.places) {
            auto old = old_tops.find(place.id);
            if (old != old_tops.end() && old->second != place.top)
                motion.offsets[place.id] = old->second - place.top;
        }
        state.motion = std::move(motion);
    }

    if (state.cache.size() > 2 * state.places.size() + 32) {
        std::set<std::uint64_t> live;
        for (BlockPlace const& place : state.places)
            live.insert(place.id);
        std::erase_if(state.cache, [&](auto const& entry) { return !live.contains(entry.first); });
    }
    return state.content_height + BOTTOM_MARGIN;
}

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

kit::layout::Node Page::layout(kit::Tree& tree, kit::Limits const& limits) const
{
    float const available = limits.max().width;
    float const height = lay_out(*this, tree.state_as<PageState>(), available);
    return kit::layout::Node(kit::Size { available, height });
}

}
