/*
 * Draws a whole note small in a strip beside its text and turns points of that strip back into
 * scroll offsets. A frame goes through draw_minimap, which works out the strip's geometry, takes
 * the kept picture or makes a new one, and paints it in one layer. The picture comes from walking
 * the blocks in order, with one pending bar carried along and merged where it can be. Two results
 * outlive a frame: the picture, in the page state, and the glyph rectangles, in the laid blocks.
 */
#include "note/page/minimap.hpp"

#include "kit/renderer.hpp"
#include "kit/text_draw.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace note::page {

namespace {

using Tag = doc::BlockKind::Tag;
using theme::ColorRole;

constexpr float STRIP_WIDTH = 112;
constexpr float STRIP_MARGIN = 16;
constexpr float TEXT_GAP = 16;
constexpr float LARGEST_SCALE = 0.16f;
// The margin above the strip and the same below it, 2 × STRIP_MARGIN.
constexpr float LOST_HEIGHT = 32;
constexpr float SLACK = 4;
constexpr float THUMB_OUTSET = 4;
// The strip with the outset on both sides: 112 + 2 × 4.
constexpr float THUMB_WIDTH = 120;
constexpr float LABEL_SIZE = 10;
constexpr float LABEL_HEIGHT = 13;

void quad(kit::Renderer& renderer, kit::Rectangle bounds, kit::Color color, float radius)
{
    kit::Quad q;
    q.bounds = bounds;
    q.border.radius = kit::Radius(radius);
    renderer.fill_quad(q, color);
}

// Multiplies the alpha instead of setting it, so a colour that is already translucent stays
// lighter than an opaque one.
kit::Color faded(kit::Color color, float factor)
{
    return color.with_alpha(color.a * factor);
}

void draw_label(Page const& page, MinimapLabel const& label, kit::Renderer& renderer, kit::Rectangle const& clip)
{
    theme::Palette const& palette = theme::current_palette();
    kit::TextSpec spec;
    spec.content = label.text;
    spec.bounds = { label.at.x, label.at.y, STRIP_WIDTH, LABEL_HEIGHT };
    spec.size = LABEL_SIZE;
    // One line is 10 × 1.3 = 13 high, which is LABEL_HEIGHT; change one and the other must follow.
    spec.line_height = text::LineHeight::relative(1.3f);
    spec.font = { body_family(page.font), label.major ? text::WEIGHT_SEMIBOLD : text::WEIGHT_NORMAL, text::Stretch::Normal,
        text::Style::Normal };
    spec.align_x = text::Align::Left;
    spec.align_y = kit::Alignment::Start;
    spec.color = palette[label.major ? ColorRole::Text : ColorRole::Muted];
    // A long heading wraps; only its first line fits the label's box.
    if (!spec.bounds.intersection(clip, spec.clip))
        return;
    kit::draw_text(renderer, spec);
}

}

std::optional<MinimapGeometry> minimap_geometry(Page const& page, PageState const& state, kit::Rectangle const& bounds,
    kit::Rectangle const& viewport)
{
    if (!page.minimap || state.places.size() != page.doc->blocks.size())
        return std::nullopt;
    Column const column = column_for(bounds.width);
    float const sx = viewport.x + viewport.width - STRIP_MARGIN - STRIP_WIDTH;
    if (bounds.x + column.left + column.text_width + TEXT_GAP > sx)
        return std::nullopt;
    // Also keeps the division below from a content height of zero.
    if (viewport.height >= state.content_height)
        return std::nullopt;
    // A long note is shrunk to fit: 10000 high in a viewport of 800 gives 768 / 10000 = 0.0768. A
    // note of 1000 would give 0.768, so the cap of 0.16 holds and its strip is only 160 high.
    float const scale = std::min((viewport.height - LOST_HEIGHT) / state.content_height, LARGEST_SCALE);
    // Fails for a viewport no taller than the two margins; minimap_scroll_offset divides by the
    // scale, so it must be positive.
    if (!(scale > 0))
        return std::nullopt;
    return MinimapGeometry { sx, viewport.y + STRIP_MARGIN, STRIP_WIDTH, state.content_height * scale, scale,
        STRIP_WIDTH / column.text_width, column.left, bounds.y };
}

bool is_over_minimap(MinimapGeometry const& g, kit::Point p)
{
    return g.x - SLACK <= p.x && p.x < g.x + g.width + SLACK && g.y - SLACK <= p.y && p.y < g.y + g.height + SLACK;
}

float minimap_scroll_offset(MinimapGeometry const& g, float y, float viewport_height)
{
    return std::max((y - g.y) / g.scale - viewport_height * 0.5f, 0.0f);
}

bool merge_minimap_bar(MinimapBar& pending, MinimapBar const& bar)
{
    if (!(pending.color == bar.color) || !(bar.rect.y - pending.rect.y < 1))
        return false;
    kit::Rectangle const& a = pending.rect;
    kit::Rectangle const& b = bar.rect;
    float const left = std::min(a.x, b.x);
    float const top = std::min(a.y, b.y);
    float const right = std::max(a.right(), b.right());
    float const bottom = std::max(a.bottom(), b.bottom());
    // The top stays that of the highest bar merged, so rows cannot chain on without end: with tops
    // at 10, 10.6 and 11.2 the second joins the first, but the third is 1.2 away and starts a new
    // bar.
    pending.rect = { left, top, right - left, bottom - top };
    return true;
}

void push_minimap_bar(std::optional<MinimapBar>& pending, std::vector<MinimapBar>& out, std::optional<MinimapBar> bar)
{
    if (pending && bar && merge_minimap_bar(*pending, *bar))
        return;
    if (pending)
        out.push_back(*pending);
    pending = bar;
}

// Made on first use and kept in the block, since scrolling makes a new picture from the same
// glyphs. lay_out_long drops the list when it changes the pieces. Pieces without a paragraph add
// nothing.
std::vector<GlyphRect> const& glyph_rects(LaidBlock const& laid)
{
    if (laid.glyph_rects)
        return *laid.glyph_rects;
    std::vector<GlyphRect> rects;
    for (TextPiece const& piece : laid.pieces) {
        if (piece.paragraph)
            add_glyph_rects(*piece.paragraph, piece.top, rects);
    }
    laid.glyph_rects = std::move(rects);
    return *laid.glyph_rects;
}

void add_glyph_rects(text::Paragraph const& paragraph, float top, std::vector<GlyphRect>& rects)
{
    for (text::VisualLine const& line : paragraph.lines()) {
        auto const glyphs = paragraph.glyphs(line);
        for (std::size_t i = 0; i < glyphs.size();) {
            std::optional<base::Color> const color = glyphs[i].color;
            // Starts past i, so each round takes at least one glyph and the loop ends.
            std::size_t j = i + 1;
            while (j < glyphs.size() && glyphs[j].color == color)
                ++j;
            GlyphRect rect;
            rect.kind = color ? 1 : 0;
            if (color)
                rect.color = *color;
            rect.x = glyphs[i].x;
            // Runs from the first glyph's left to the last one's right, so gaps between words are
            // covered too.
            rect.width = glyphs[j - 1].right() - glyphs[i].x;
            rect.y = top + line.top + line.height * 0.25f;
            rect.height = line.height * 0.5f;
            rects.push_back(rect);
            i = j;
        }
    }
}

MinimapPicture minimap_picture(Page const& page, PageState const& state, MinimapGeometry const& g, kit::Rectangle const& viewport)
{
    theme::Palette const& palette = theme::current_palette();
    kit::Color const text_color = palette[ColorRole::Text];
    float const strip_right = g.x + STRIP_WIDTH;
    MinimapPicture picture;
    // The viewport's top less the page's top is how far the note is scrolled: 1000 at scale 0.08
    // puts the thumb 80 below the strip's top.
    picture.thumb = { g.x - THUMB_OUTSET, (viewport.y - g.top) * g.scale + g.y, THUMB_WIDTH, viewport.height * g.scale };

    std::optional<MinimapBar> pending;
    auto flush = [&] { push_minimap_bar(pending, picture.bars, std::nullopt); };
    // Lets the first heading pass the room test wherever it lies.
    float label_bottom = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < state.places.size(); ++i) {
        if (page.is_hidden(i))
            continue;
        doc::Block const& block = *page.doc->blocks[i];
        BlockPlace const& place = state.places[i];
        // A heading's label needs only its place, which a block far from the view has
        // even before its text is shaped.
        if (block.kind.is(Tag::Heading)) {
            // Ends the bar so far, so that text after the heading cannot merge with text before it
            // across the label.
            flush();
            float const y = place.y * g.scale + g.y;
            // A label needs room below the one before, or it is left out.
            if (y >= label_bottom) {
                picture.labels.push_back({ block.text, { g.x, y }, block.kind.level <= 2 });
                // With labels at 13 high, headings at 100, 105 and 114 show the first and the
                // third. A heading left out does not move this bound.
                label_bottom = y + LABEL_HEIGHT;
            }
            continue;
        }
        LaidBlock const* laid = state.laid(i);
        if (!laid)
            continue;
        if (place.has_table || place.has_images || block.kind.is(Tag::Divider)) {
            flush();
            // A divider would shrink to less than a pixel's height, so boxes are at least 1 high.
            picture.boxes.push_back(
                { (place.x - g.left) * g.k + g.x, place.y * g.scale + g.y, place.width * g.k, std::max(place.height * g.scale, 1.0f) });
            continue;
        }
        // The band spans the whole slot and strip; there is no continue, because the code's own
        // text bars follow on top.
        if (block.kind.is(Tag::Code)) {
            flush();
            picture.boxes.push_back({ g.x, place.top * g.scale + g.y, STRIP_WIDTH, (place.bottom - place.top) * g.scale });
        }
        for (GlyphRect const& rect : glyph_rects(*laid)) {
            float const y = (rect.y + place.y) * g.scale + g.y;
            // No bar runs under a label.
            if (y < label_bottom)
                continue;
            float const x = (rect.x + place.x - g.left) * g.k + g.x;
            // Cuts bars at the strip's right edge; one that starts beyond it gets no positive
            // width and is skipped below.
            float const width = std::min(rect.width * g.k, strip_right - x);
            if (!(width > 0))
                continue;
            kit::Color const color = rect.kind == 1 ? faded(rect.color, 0.7f) : faded(text_color, 0.28f);
            push_minimap_bar(pending, picture.bars, MinimapBar { { x, y, width, std::max(rect.height * g.scale, 1.0f) }, color });
        }
    }
    // The last bar is still pending here and would be lost.
    flush();
    return picture;
}

// Scrolling changes the viewport and so makes a new picture. The reference points into the memo
// and holds until the next call that replaces it.
MinimapPicture const& kept_minimap_picture(Page const& page, PageState const& state, MinimapGeometry const& g,
    kit::Rectangle const& viewport)
{
    MinimapMemo const* memo = state.minimap_memo.get();
    if (!memo || memo->layout != state.layout_count || !(memo->geometry == g) || !(memo->viewport == viewport)) {
        state.minimap_memo = std::make_shared<MinimapMemo const>(
            MinimapMemo { state.layout_count, g, viewport, minimap_picture(page, state, g, viewport) });
        memo = state.minimap_memo.get();
    }
    return memo->picture;
}

void draw_minimap(Page const& page, PageState const& state, kit::Renderer& renderer, kit::Rectangle const& bounds,
    kit::Rectangle const& viewport)
{
    auto const geometry = minimap_geometry(page, state, bounds, viewport);
    if (!geometry)
        return;
    MinimapPicture const& picture = kept_minimap_picture(page, state, *geometry, viewport);
    kit::Color const text_color = theme::current_palette()[ColorRole::Text];
    // Opened only after the early return, so each start has its end. Within it the order is thumb,
    // boxes, bars, labels, from back to front.
    renderer.start_layer(viewport);
    quad(renderer, picture.thumb, faded(text_color, 0.07f), 4);
    for (kit::Rectangle const& box : picture.boxes)
        quad(renderer, box, faded(text_color, 0.1f), 1);
    for (MinimapBar const& bar : picture.bars)
        quad(renderer, bar.rect, bar.color, 0.5f);
    kit::Rectangle label_clip;
    // Labels are clipped to the part of the strip inside the viewport, so one near the strip's end
    // is cut there.
    if (kit::Rectangle { geometry->x, geometry->y, STRIP_WIDTH, geometry->height }.intersection(viewport, label_clip)) {
        for (MinimapLabel const& label : picture.labels)
            draw_label(page, label, renderer, label_clip);
    }
    renderer.end_layer();
}

}
