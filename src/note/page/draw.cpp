/*
 * Paints a laid-out page into a renderer. Page::draw finds the first block that reaches into the
 * viewport, passes the blocks in view to draw_block, paints sliding blocks in a second pass at
 * shifted places, and ends with the carets and the minimap. draw_block layers a block from back to
 * front: callout box, marker, find matches, selections, then the text through draw_paragraph. The
 * layout comes from the PageState held in the widget tree, and nothing is painted unless it has as
 * many places as the document has blocks. Places are relative to the page, so the origin is added
 * before painting.
 */
#include "note/page/draw.hpp"

#include "ui/check.hpp"
#include "ui/icons.hpp"
#include "kit/frame.hpp"
#include "kit/renderer.hpp"
#include "kit/text_draw.hpp"
#include "note/page/alert_colors.hpp"
#include "note/page/geometry.hpp"
#include "note/page/minimap.hpp"
#include "note/page/table.hpp"
#include "unicode/chars.hpp"
#include "unicode/properties.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace note::page {

namespace {

using Tag = doc::BlockKind::Tag;
using theme::ColorRole;

// Width of the strip beside a block's text that holds its marker. On the side where the text
// starts, checkboxes and bullets begin at its outer edge.
constexpr float GUTTER = 26;
// How far a highlight runs past a line to show that its line break is selected, and the full width
// of the highlight on an empty line.
constexpr float OVERHANG = 6;
// Side of the checkbox square. Starting at the gutter's outer edge, it leaves 26 - 17 = 9 free
// before the text.
constexpr float CHECKBOX = 17;

void fill(kit::Renderer& renderer, kit::Rectangle bounds, kit::Color color, kit::Radius radius = {})
{
    kit::Quad quad;
    quad.bounds = bounds;
    quad.border.radius = radius;
    quad.snap = true;
    renderer.fill_quad(quad, color);
}

// A fully transparent fill_color leaves just the one-unit border, which is how draw_table frames
// cells without covering them.
void outline(kit::Renderer& renderer, kit::Rectangle bounds, kit::Color fill_color, kit::Color border, float radius)
{
    kit::Quad quad;
    quad.bounds = bounds;
    quad.border = { .color = border, .width = 1, .radius = kit::Radius(radius) };
    quad.snap = true;
    renderer.fill_quad(quad, fill_color);
}

// An instant `to` that lies before `from` counts as zero, so an animation's progress cannot go
// negative.
float seconds_between(Instant from, Instant to)
{
    return std::max(0.0f, std::chrono::duration<float>(to - from).count());
}

// A dash list keeps its dash at any depth. Other bullets cycle through three glyphs: depth 4 gives
// 4 % 3 = 1, the hollow one.
std::string bullet_glyph(doc::Block const& b)
{
    if (b.kind.marker == '-')
        return "–";
    static constexpr std::array<std::string_view, 3> BY_DEPTH { "•", "◦", "▪" };
    return std::string(BY_DEPTH[b.depth % 3]);
}

// `at.x` is the edge the text leans on: the left edge of a GUTTER-wide box for Left, the right
// edge for Right. A list number passed abs.x - 6 with Right gets a box from abs.x - 32 to abs.x -
// 6, so labels of different lengths end at the same distance from the text. Of the style, just the
// font is used; the size is fixed.
void draw_marker_text(kit::Renderer& renderer, std::string content, kit::Point at, float line_height, TextStyle const& style,
    text::Align align, kit::Color color, kit::Rectangle const& viewport)
{
    kit::TextSpec spec;
    spec.content = std::move(content);
    float const x = align == text::Align::Right ? at.x - GUTTER : at.x;
    spec.bounds = { x, at.y, GUTTER, line_height };
    spec.size = 15;
    spec.line_height = text::LineHeight::absolute(line_height);
    spec.font = style.font;
    spec.align_x = align;
    spec.align_y = kit::Alignment::Start;
    spec.color = color;
    spec.clip = viewport;
    kit::draw_text(renderer, spec);
}

// Paints the header fill, the grid lines and the frame before the cells, so that text lies on top.
// Row and column positions are running sums of the table's heights and widths.
void draw_table(kit::Renderer& renderer, PageTable const& table, kit::Point abs, kit::Rectangle const& viewport)
{
    theme::Palette const& palette = theme::current_palette();
    float const w = table.total_width();
    float const h = table.total_height();
    // Must come before the header fill, which reads row_heights[0].
    if (table.row_heights.empty())
        return;
    // The header row alone has a fill. Its top corners take the frame's radius of 6, while the
    // lower ones stay square where the next row meets them.
    fill(renderer, { abs.x, abs.y, w, table.row_heights[0] }, palette[ColorRole::Surface], kit::Radius(6, 6, 0, 0));
    float y = abs.y;
    // Lines go between rows only; the outer edges belong to the frame. Three rows of height 30
    // give lines at 30 and 60, none at 90. Writing the test as r + 1 also avoids subtracting from
    // an unsigned size.
    for (std::size_t r = 0; r + 1 < table.row_heights.size(); ++r) {
        y += table.row_heights[r];
        fill(renderer, { abs.x, y, w, 1 }, palette[ColorRole::Border]);
    }
    float x = abs.x;
    for (std::size_t c = 0; c + 1 < table.column_widths.size(); ++c) {
        x += table.column_widths[c];
        fill(renderer, { x, abs.y, 1, h }, palette[ColorRole::Border]);
    }
    outline(renderer, { abs.x, abs.y, w, h }, { 0, 0, 0, 0 }, palette[ColorRole::Border], 6);
    float top = abs.y;
    for (std::size_t r = 0; r < table.cells.size(); ++r) {
        float const row_height = table.row_heights[r];
        // Rows wholly above or below the viewport draw no cells. The test includes rows that just
        // touch its edge.
        if (top + row_height >= viewport.y && top <= viewport.bottom()) {
            float left = abs.x;
            // A row may hold more cells than there are columns; the surplus has no width to be
            // placed by and is not drawn.
            for (std::size_t c = 0; c < table.cells[r].size() && c < table.column_count(); ++c) {
                kit::Point const at { left + CELL_PAD_X + table.alignment_offset(r, c), top + CELL_PAD_Y };
                draw_paragraph(renderer, table.cells[r][c], at, palette[ColorRole::Text], viewport);
                left += table.column_widths[c];
            }
        }
        // Advances for skipped rows as well, otherwise the rows after them would be drawn too
        // high.
        top += row_height;
    }
}

// Stacks a block's images downwards, pairing references and boxes by index up to the shorter list.
// The caller must have checked both levels of laid.image_refs, which is dereferenced twice here;
// draw_block does so.
void draw_images(Page const& page, kit::Renderer& renderer, LaidBlock const& laid, kit::Point abs, kit::Rectangle const& viewport)
{
    theme::Palette const& palette = theme::current_palette();
    std::vector<ImageRef> const& refs = **laid.image_refs;
    float y = abs.y;
    for (std::size_t i = 0; i < refs.size() && i < laid.image_boxes.size(); ++i) {
        ImageBox const& box = laid.image_boxes[i];
        kit::Rectangle const bounds { abs.x, y, box.width, box.height };
        // Moved on before the viewport test, so that an image out of view still takes up its
        // height and the gap of 8.
        y += box.height + 8;
        if (bounds.bottom() < viewport.y || bounds.y > viewport.bottom())
            continue;
        // A loaded image may still yield no handle; it then falls through to the placeholder frame
        // instead of leaving a hole.
        if (box.status == IMAGE_LOADED && refs[i].path && page.images) {
            if (auto const image = page.images->handle_for_draw(*refs[i].path)) {
                renderer.draw_image(*image, bounds, 6, 1);
                continue;
            }
        }
        // The frame stands in for an image that cannot be drawn now. Its label is added just for a
        // failed load, so one still on its way shows an empty box.
        outline(renderer, bounds, palette[ColorRole::Surface], palette[ColorRole::Border], 6);
        if (box.status == IMAGE_FAILED) {
            kit::TextSpec spec;
            spec.content = refs[i].label;
            // Inset by 12 on both sides. A box narrower than 24 would give a negative width, hence
            // the floor at zero.
            spec.bounds = { abs.x + 12, bounds.y, std::max(box.width - 24, 0.0f), box.height };
            spec.size = 13.5f;
            spec.line_height = text::LineHeight::relative(1.6f);
            spec.font = { body_family(page.font), text::WEIGHT_NORMAL, text::Stretch::Normal, text::Style::Normal };
            spec.align_x = text::Align::Left;
            spec.align_y = kit::Alignment::Center;
            spec.color = palette[ColorRole::Muted];
            spec.clip = viewport;
            kit::draw_text(renderer, spec);
        }
    }
}

// Shared by find matches and selections: range_rects answers relative to the paragraph, and abs
// moves the rectangles to where the block is painted.
void fill_range(kit::Renderer& renderer, LaidBlock const& laid, kit::Point abs, std::uint64_t start, std::uint64_t end, bool goes_on,
    kit::Color color, float radius)
{
    for (kit::Rectangle const& r : range_rects(laid, start, end, goes_on))
        fill(renderer, r.translated({ abs.x, abs.y }), color, kit::Radius(radius));
}

}

// Works line by line. A visual line's start and end count from its logical line, so `base` turns
// them into offsets in the paragraph, the measure `start` and `end` use. In "ab\ncd" the logical
// lines start at 0 and 3, and the second line's 0 to 2 becomes 3 to 5.
std::vector<kit::Rectangle> range_rects(text::Paragraph const& paragraph, std::uint64_t start, std::uint64_t end, bool goes_on_blocks)
{
    std::vector<kit::Rectangle> rects;
    auto const starts = paragraph.logical_line_starts();
    for (text::VisualLine const& line : paragraph.lines()) {
        std::uint64_t const base = starts[line.logical_line];
        std::uint64_t const first = base + line.start;
        std::uint64_t const last = base + line.end;
        auto const glyphs = paragraph.glyphs(line);
        if (glyphs.empty()) {
            // An empty line has no glyphs to measure, so it shows a sliver as wide as OVERHANG. A
            // range ending exactly on it does not take in its line break and shows nothing, unless
            // the selection goes on into later blocks.
            bool const inside = first >= start && first <= end;
            if (inside && (goes_on_blocks || end > first))
                rects.push_back({ 0, line.top, OVERHANG, line.height });
            continue;
        }
        // A range that starts at or after the line's end leaves the line out.
        if (first > end || last <= start)
            continue;
        // Glyphs stand left to right; with both directions on a line the selected ones
        // need not touch, so each unbroken stretch of them is its own rectangle.
        std::vector<std::pair<float, float>> stretches;
        bool open = false;
        for (text::Glyph const& g : glyphs) {
            // A glyph counts when all of its bytes are in the range, so one that stands for
            // several characters is not highlighted while just part of it is selected.
            bool const selected = base + g.start >= start && base + g.end <= end;
            // The maximum keeps the stretch from shrinking when a glyph ends further left than the
            // one before it.
            if (selected && open)
                stretches.back().second = std::max(stretches.back().second, g.right());
            else if (selected)
                stretches.emplace_back(g.x, g.right());
            open = selected;
        }
        // A selection that goes on past the line covers its end and a little more: the
        // right of a line that reads left to right, the left of one that reads right to
        // left, which starts at the right and needs nothing more there.
        bool const goes_on = goes_on_blocks || end >= last;
        if (goes_on && unicode::starts_right_to_left(paragraph.text().substr(base))) {
            // When the leftmost glyph is selected its stretch is widened; otherwise the line break
            // gets a stretch of its own, inserted at the front to keep the list in order from left
            // to right.
            if (!stretches.empty() && stretches.front().first <= glyphs.front().x)
                stretches.front().first -= OVERHANG;
            else
                stretches.emplace(stretches.begin(), glyphs.front().x - OVERHANG, glyphs.front().x);
        } else if (goes_on) {
            // A range that covers the line's start is painted from 0 rather than from the first
            // glyph, so no gap stays at the left edge.
            if (start <= first && !stretches.empty() && stretches.front().first <= glyphs.front().x)
                stretches.front().first = 0;
            if (!stretches.empty() && stretches.back().second >= line.width)
                stretches.back().second += OVERHANG;
            else
                stretches.emplace_back(start <= first ? 0.0f : line.width, line.width + OVERHANG);
        }
        // Stretches without width, as from glyphs that take no room, would give empty rectangles.
        for (auto const& [left, right] : stretches)
            if (right > left)
                rects.push_back({ left, line.top, right - left, line.height });
    }
    return rects;
}

// Cuts the range to each piece it touches, asks for that paragraph's rectangles and moves them
// down by the piece's top.
std::vector<kit::Rectangle> range_rects(LaidBlock const& laid, std::uint64_t start, std::uint64_t end, bool goes_on_blocks)
{
    // A lone piece takes the range as it is, with no shift by its start or top.
    if (laid.pieces.size() == 1 && laid.pieces[0].paragraph)
        return range_rects(*laid.pieces[0].paragraph, start, end, goes_on_blocks);
    std::vector<kit::Rectangle> rects;
    for (TextPiece const& piece : laid.pieces) {
        if (!piece.paragraph || piece.end < start || piece.start > end)
            continue;
        // Offsets are unsigned, so the subtraction is capped to stop at zero. For a piece from 100
        // to 200 and a range from 50 to 150, `from` is 50 - 50 = 0 and `to` is 150 - 100 = 50.
        std::uint64_t const from = start - std::min<std::uint64_t>(start, piece.start);
        std::uint64_t const to = std::min<std::uint64_t>(end, piece.end) - piece.start;
        // A range that runs past this piece is treated like one that runs on into another block,
        // so the break at the piece's end shows as selected.
        for (kit::Rectangle const& r : range_rects(*piece.paragraph, from, to, goes_on_blocks || end > piece.end))
            rects.push_back(r.translated({ 0, piece.top }));
    }
    return rects;
}

namespace {

// An open input method composing nothing yet leaves the caret where it is.
bool has_preedit_text(PageState const& state)
{
    return state.preedit && !state.preedit->content.empty();
}

}

// Scales the palette colour's own alpha instead of replacing it, so a theme that already makes
// this colour translucent keeps that effect.
kit::Color find_match_color(bool current)
{
    kit::Color const color = theme::current_palette()[ColorRole::B5];
    return color.with_alpha(color.a * (current ? 0.7f : 0.3f));
}

// Counts half-second steps since updated_at and shows the caret on the even ones: 1200 ms gives
// 1200 / 500 = 2, shown. A fresh updated_at therefore starts with a visible caret. A `now` before
// updated_at counts as zero.
bool caret_visible(PageFocus const& focus)
{
    auto const elapsed = std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(focus.now - focus.updated_at).count());
    return (elapsed / 500) % 2 == 0;
}

void draw_paragraph(kit::Renderer& renderer, LaidBlock const& laid, kit::Point origin, kit::Color color, kit::Rectangle const& viewport)
{
    for (TextPiece const& piece : laid.pieces) {
        // Pieces without a shaped paragraph or outside the viewport are skipped here, so
        // draw_piece can dereference the paragraph without a check.
        if (!piece.paragraph || origin.y + piece.top > viewport.bottom() || origin.y + piece.top + piece.height < viewport.y)
            continue;
        draw_piece(renderer, laid, piece, { origin.x, origin.y + piece.top }, color, viewport);
    }
}

void draw_piece(kit::Renderer& renderer, LaidBlock const& laid, TextPiece const& piece, kit::Point origin, kit::Color color,
    kit::Rectangle const& viewport)
{
    theme::Palette const& palette = theme::current_palette();
    for (std::size_t i = 0; i < piece.paragraph->runs().size() && piece.first_run + i < laid.runs.size(); ++i) {
        RunStyle const& run = laid.runs[piece.first_run + i];
        if (run.mark == MARK_NONE && !run.code && !run.strike)
            continue;
        // A run that wraps has several bounds, so its background and strike line are painted once
        // per rectangle.
        for (text::Rect const& r : piece.paragraph->run_bounds(i)) {
            float const rx = origin.x + r.x;
            float const ry = origin.y + r.y;
            // Reaches 3 past the run on both sides and is 4 lower than the line, but no lower than
            // the font size: a height of 24 with size 15 gives 20, a height of 18 gives 15.
            kit::Rectangle const background { rx - 3, ry + 2, r.width + 6, std::max(r.height - 4, run.size) };
            if (run.mark == MARK_DATE)
                fill(renderer, background, palette[ColorRole::Accent].with_alpha(0.14f), kit::Radius(4));
            else if (run.mark == MARK_TAG)
                fill(renderer, background, palette[ColorRole::SurfaceHi], kit::Radius(4));
            if (run.code)
                fill(renderer, background, palette[ColorRole::SurfaceHi], kit::Radius(4));
            // Rounded to a whole coordinate, since a line one unit high at a fraction could blur
            // over two pixel rows.
            if (run.strike)
                fill(renderer, { rx, std::round(ry + r.height * 0.55f), r.width, 1 }, run.color);
        }
    }
    // Text goes last so that the backgrounds above stay behind the letters.
    kit::draw_paragraph(renderer, piece.paragraph, origin, color, viewport);
}

// `index` is the block's position in page.doc->blocks and is also matched against find results and
// selections. `place` is passed separately from the state because a sliding block is painted with
// a shifted copy. Tables return at once, and image blocks return after their marker, so neither
// reaches the find, selection and text steps.
void draw_block(Page const& page, kit::Renderer& renderer, std::size_t index, LaidBlock const& laid, BlockPlace const& place,
    kit::Point origin, Column column, PageState const& state, kit::Rectangle const& viewport)
{
    theme::Palette const& palette = theme::current_palette();
    doc::Block const& b = *page.doc->blocks[index];
    kit::Point const abs { place.x + origin.x, place.y + origin.y };
    float const w = place.width;
    float const h = place.height;
    TextStyle const style = block_text_style(b, place.role != ROLE_NONE, page.font);

    if (place.has_table && laid.table) {
        draw_table(renderer, *laid.table, abs, viewport);
        return;
    }

    // A callout is painted in slices, one by each of its blocks. The header's slice starts 10
    // above its text and the last one ends 10 below; elsewhere the slice follows place.top and
    // place.bottom. Corners are rounded just at those two ends, so that adjoining slices read as
    // one box.
    if (place.role != ROLE_NONE) {
        float const top = place.role == ROLE_HEADER ? abs.y - 10 : place.top + origin.y;
        float const bottom = place.last ? abs.y + h + 10 : place.bottom + origin.y;
        kit::Color const color = alert_colors(static_cast<alert::AlertKind>(place.alert), palette);
        float const top_radius = place.role == ROLE_HEADER ? 10.0f : 0.0f;
        float const bottom_radius = place.last ? 10.0f : 0.0f;
        fill(renderer, { abs.x - 17, top, w + 34, bottom - top }, color.with_alpha(color.a * 0.1f),
            kit::Radius(top_radius, top_radius, bottom_radius, bottom_radius));
    }

    switch (b.kind.tag) {
    case Tag::Todo: {
        float progress = 1;
        CheckboxAnimation const& anim = state.checkbox;
        // Animates just the block that was toggled, and just while its state still matches the
        // direction of the animation; otherwise progress stays 1, the finished look. Checking
        // takes 0.34 s, so 0.17 s in gives 0.5, and unchecking takes 0.2 s.
        if (anim.start && anim.block == index && anim.checking == b.kind.checked)
            progress = std::min(1.0f, seconds_between(*anim.start, anim.now) / (b.kind.checked ? 0.34f : 0.2f));
        float const box_x = place.right_to_left ? abs.x + w + GUTTER - CHECKBOX : abs.x - GUTTER;
        // Centred on the first line, not on the whole block: a line height of 27 puts the box (27
        // - 17) / 2 = 5 down.
        kit::Rectangle const box { box_x, abs.y + (laid.line_height - CHECKBOX) * 0.5f, CHECKBOX, CHECKBOX };
        // The checkbox is drawn in a frame with its own origin at 0, 0; draw_geometry then puts it
        // in place.
        kit::Frame frame(box.size());
        ui::check::draw_checkbox(frame, { 0, 0, CHECKBOX, CHECKBOX }, b.kind.checked, progress, false);
        renderer.draw_geometry(std::move(frame).into_geometry(), box.position());
        break;
    }
    case Tag::Bullet:
        // Mirrored for right-to-left text: the box then spans the gutter right of the block, and
        // the glyph leans on its outer edge.
        if (place.right_to_left)
            draw_marker_text(renderer, bullet_glyph(b), { abs.x + w + GUTTER, abs.y }, laid.line_height, style, text::Align::Right,
                palette[ColorRole::Muted], viewport);
        else
            draw_marker_text(renderer, bullet_glyph(b), { abs.x - GUTTER, abs.y }, laid.line_height, style, text::Align::Left,
                palette[ColorRole::Muted], viewport);
        break;
    case Tag::Numbered: {
        // The number worked out for the page wins. The block's own start value is the fallback
        // when list_numbers is too short or has no entry for it.
        std::uint64_t const number = index < page.list_numbers.size() && page.list_numbers[index] ? *page.list_numbers[index] : b.kind.start;
        std::string label = std::to_string(number);
        label.push_back(b.kind.delimiter == ')' ? ')' : '.');
        if (place.right_to_left)
            draw_marker_text(renderer, std::move(label), { abs.x + w + 6, abs.y }, laid.line_height, style, text::Align::Left,
                palette[ColorRole::Muted], viewport);
        else
            draw_marker_text(renderer, std::move(label), { abs.x - 6, abs.y }, laid.line_height, style, text::Align::Right,
                palette[ColorRole::Muted], viewport);
        break;
    }
    case Tag::Quote:
        // Inside a callout the tinted box already sets the text apart, so the bar is left out.
        // Both sides match: it spans 17 to 14 before the text, or 14 to 17 after it.
        if (place.role == ROLE_NONE)
            fill(renderer, { place.right_to_left ? abs.x + w + 14 : abs.x - 17, abs.y, 3, h }, palette[ColorRole::Border], kit::Radius(2));
        break;
    case Tag::Code: {
        fill(renderer, { abs.x - 16, abs.y - 12, w + 32, h + 24 }, palette[ColorRole::Surface], kit::Radius(8));
        std::string_view const label = unicode::chars::trim(b.info_text());
        if (!label.empty()) {
            kit::TextSpec spec;
            spec.content = std::string(label);
            // The label gets the right half of the code box and ends 10 inside its right edge,
            // which lies at abs.x + w + 16. Its height of 13.65 is the size 10.5 times the line
            // height 1.3.
            float const box_width = (w + 32) * 0.5f;
            spec.bounds = { abs.x + w + 6 - box_width, abs.y - 9, box_width, 13.65f };
            spec.size = 10.5f;
            spec.line_height = text::LineHeight::relative(1.3f);
            spec.font = { body_family(page.font), text::WEIGHT_NORMAL, text::Stretch::Normal, text::Style::Normal };
            spec.align_x = text::Align::Right;
            spec.align_y = kit::Alignment::Start;
            spec.color = palette[ColorRole::Comment];
            spec.clip = viewport;
            kit::draw_text(renderer, spec);
        }
        break;
    }
    case Tag::Divider:
        // The line loses on the left what the block is indented, so it still ends at the column's
        // right edge. With column.left 40, text_width 600 and place.x 66 it is 574 wide and ends
        // at 640.
        fill(renderer, { std::max(abs.x, origin.x + column.left), abs.y + h * 0.5f, column.text_width - (place.x - column.left), 1 },
            palette[ColorRole::SurfaceHi]);
        break;
    case Tag::Paragraph:
    case Tag::Heading:
    case Tag::Raw:
        break;
    }

    // Images take the place of the text, so the find, selection and text steps below do not run
    // for them.
    if (place.has_images && laid.image_refs && *laid.image_refs) {
        draw_images(page, renderer, laid, abs, viewport);
        return;
    }

    // Goes through the matches of the whole document by index, because the current match is known
    // by its position in that list.
    if (page.find) {
        for (std::size_t m = 0; m < page.find->matches.size(); ++m) {
            doc::FindMatch const& match = page.find->matches[m];
            if (match.unit != index)
                continue;
            fill_range(renderer, laid, abs, match.start, match.end, false, find_match_color(page.find->current == m), 3);
        }
    }

    // Paints this block's share of a selection. From block 2, offset 5, to block 4, offset 3,
    // block 2 is covered from 5 to its end, block 3 in full and block 4 from 0 to 3; blocks 2 and
    // 3 also show their line break as selected.
    auto select = [&](doc::DocSelection const& s) {
        if (s.is_empty())
            return;
        doc::DocPos const from = s.start();
        doc::DocPos const to = s.end();
        if (index < from.block || index > to.block)
            return;
        std::uint64_t const start = index == from.block ? from.offset : 0;
        std::uint64_t const end = index == to.block ? to.offset : b.text.size();
        fill_range(renderer, laid, abs, start, end, index < to.block, palette[ColorRole::Selection], 0);
    };
    select({ page.anchor, page.caret });
    for (doc::DocSelection const& extra : page.extra_selections)
        select(extra);

    // A colour set for the heading replaces the style's own. The list may be shorter than the
    // document, hence the bounds test.
    kit::Color color = style.color;
    if (index < page.heading_colours.size() && page.heading_colours[index])
        color = palette.branch(*page.heading_colours[index]);
    draw_paragraph(renderer, laid, abs, color, viewport);
}

void Page::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const&, kit::Style const&, kit::Layout layout,
    kit::Cursor, kit::Rectangle const& viewport) const
{
    auto const& state = tree.state_as<PageState>();
    // Places are matched to blocks by index, so with differing counts the loops below would pair a
    // block with another one's place or read past the end.
    if (state.places.size() != doc->blocks.size())
        return;
    theme::Palette const& palette = theme::current_palette();
    kit::Rectangle const bounds = layout.bounds();
    kit::Point const origin = bounds.position();
    Column const column = column_for(bounds.width);
    bool const moving = state.motion && state.motion->is_active();

    // Binary search for the first place whose bottom is at or below the viewport's top, which
    // needs bottoms in ascending order. With bottoms at 100, 200 and 300 and the viewport's top at
    // 150, it finds the second block.
    auto const first = std::upper_bound(state.places.begin(), state.places.end(), viewport.y - origin.y,
        [](float value, BlockPlace const& place) { return value <= place.bottom; });
    for (auto it = first; it != state.places.end() && it->top + origin.y <= viewport.bottom(); ++it) {
        std::size_t const i = static_cast<std::size_t>(it - state.places.begin());
        if (is_hidden(i))
            continue;
        // A block with a motion offset is left to the later pass; painting it here too would show
        // it at its resting place as well.
        if (moving && state.motion->offsets.contains(it->id))
            continue;
        LaidBlock const* laid = state.laid(i);
        if (!laid)
            continue;
        doc::Block const& b = *doc->blocks[i];
        draw_block(*this, renderer, i, *laid, *it, origin, column, state, viewport);
        // A heading with no block in its section has nothing to fold and gets no icon. A folded
        // one shows its icon all the time, an open one just while its gutter is hovered.
        if (b.kind.is(doc::BlockKind::Tag::Heading) && doc::section_end(doc->blocks, i) > i + 1) {
            std::optional<Icon> icon;
            if (folded.contains(b.id))
                icon = Icon::Collapsed;
            else if (state.hover_gutter == i)
                icon = Icon::Expanded;
            if (icon) {
                kit::TextSpec spec;
                spec.content = std::string(ui::icons::glyph(*icon));
                // Beside the heading's start: at its right when it reads right to left.
                float const centre = it->right_to_left ? it->x + it->width + 15 : it->x - 15;
                // A box one GUTTER wide around a centre 15 outside the heading's start: from x -
                // 28 to x - 2 when it reads left to right.
                spec.bounds = { centre + origin.x - GUTTER * 0.5f, it->y + origin.y, GUTTER, laid->line_height };
                spec.size = 14;
                spec.line_height = text::LineHeight::absolute(laid->line_height);
                spec.font = ui::icons::FONT;
                spec.align_x = text::Align::Center;
                spec.align_y = kit::Alignment::Center;
                spec.color = palette[ColorRole::Muted];
                spec.clip = viewport;
                kit::draw_text(renderer, spec);
            }
        }
    }

    // Goes over the whole document instead of starting at `first`, because an offset can bring a
    // block into view whose resting place is outside it. Coming second also paints sliding blocks
    // over the still ones.
    if (moving) {
        for (std::size_t i = 0; i < state.places.size(); ++i) {
            // Shifts a copy, so the resting places in the state stay as the layout left them.
            BlockPlace place = state.places[i];
            float const d = state.motion->offset_of(place.id);
            if (d == 0 || is_hidden(i))
                continue;
            place.y += d;
            place.top += d;
            place.bottom += d;
            if (place.bottom + origin.y < viewport.y || place.top + origin.y > viewport.bottom())
                continue;
            if (LaidBlock const* laid = state.laid(i))
                draw_block(*this, renderer, i, *laid, place, origin, column, state, viewport);
        }
    }

    // Text being composed by an input method hides the carets, as do an unfocused window and the
    // off half of the blink.
    if (state.focus_record && state.focus_record->window_focused && !has_preedit_text(state) && caret_visible(*state.focus_record)) {
        auto draw_caret = [&](doc::DocSelection const& s) {
            if (!s.is_empty())
                return;
            auto r = caret_rect(*this, state, s.caret.block, s.caret.offset);
            if (!r)
                return;
            // caret_rect measures from the resting place, so the caret needs the same offset as
            // its sliding block.
            if (moving)
                r->y += state.motion->offset_of(r->place.id);
            fill(renderer, { origin.x + r->x, origin.y + r->y, 2, r->height }, palette[ColorRole::Accent], kit::Radius(1));
        };
        draw_caret({ anchor, caret });
        for (doc::DocSelection const& extra : extra_selections)
            draw_caret(extra);
    }
    draw_minimap(*this, state, renderer, bounds, viewport);
}

}
