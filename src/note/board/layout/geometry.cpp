/*
 * Turns a laid-out board into rectangles, hit targets, scroll positions and the place of a title
 * editor. Positions build up in steps: the lane gives the top, the slot in the lane gives the left
 * edge, the header's height gives the start of the cards, and a card's offset its place below
 * that. Hit testing, scrolling and the editor all go through the same helpers, so a change to one
 * moves them together. Most indices are used as given, so the layout has to be complete before any
 * of this runs.
 */
#include "note/board/layout/geometry.hpp"

#include "note/board/state.hpp"

#include <algorithm>
#include <cmath>

namespace note::board::layout {

namespace {

constexpr float DOT_RADIUS = 9;
constexpr float SWATCH_RADIUS = 12;
// The first swatch clears the colour; the other seven map to ColumnColor values 0 to 6.
constexpr std::size_t SWATCHES = 8;
// Added on all four sides of a box: the 16 px checkbox answers over 24 px, the 14 px task box over
// 22 px.
constexpr float HIT_GROW = 4;
constexpr float CHECKBOX = 16;
constexpr float TASK_BOX = 14;
// Half of 19.6 − 16 and of 18.2 − 14: the boxes sit centred on their first line.
constexpr float CHECKBOX_DROP = 1.8f;
constexpr float TASK_BOX_DROP = 2.1f;

BoardHit hit(BoardHit::Kind kind, std::size_t index, std::size_t row = 0) { return { kind, index, row, std::nullopt }; }

// Half-open, so a point on the edge shared by two neighbours belongs to the second one alone.
bool within(float v, float low, float high) { return v >= low && v < high; }

float distance(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

float round_away(float v) { return std::round(v); }

}

float column_x(ColumnLayout const& column) { return MARGIN + static_cast<float>(column.index_in_lane) * COLUMN_STRIDE; }

float header_height(ColumnLayout const& column) { return column.titled ? HEADER_TITLED : HEADER_UNTITLED; }

// The columns of a lane share this top, just under the lane's title band. The index must be in
// range.
float column_top(BoardLayout const& layout, std::size_t column)
{
    LaneLayout const& lane = layout.lanes[layout.columns[column].lane];
    return lane.top + lane.band;
}

// The gap is counted after the last card too, so the add-card row starts exactly at this extent
// below the header. An empty column gives 0.
float column_height(BoardLayout const& layout, std::size_t column)
{
    ColumnLayout const& c = layout.columns[column];
    float extent = 0;
    for (std::size_t i = c.first_card; i < c.end_card; ++i)
        extent += layout.cards[i].height + CARD_GAP;
    return extent;
}

float column_full_height(BoardLayout const& layout, std::size_t column)
{
    return header_height(layout.columns[column]) + column_height(layout, column) + ADD_CARD_HEIGHT + ADD_CARD_PAD;
}

// A card's offset starts below the header, so header and band are added here. In the second column
// of a lane, x is 24 + 286 + 8 = 318.
Rect card_rect(BoardLayout const& layout, std::size_t card)
{
    CardLayout const& c = layout.cards[card];
    ColumnLayout const& column = layout.columns[c.column];
    return { column_x(column) + CARD_INSET, column_top(layout, c.column) + header_height(column) + c.offset, CARD_WIDTH, c.height };
}

float card_text_left(Rect const& rect, CardLayout const& card) { return rect.x + CARD_PAD_X + card.text_inset(); }

std::pair<float, float> content_size(BoardLayout const& layout)
{
    if (layout.lanes.empty())
        return { 320, 48 };
    // The widest lane decides the width, plus one more column slot for the add-column button.
    // Three columns give 3 * 286 + 24 + 272 + 24 = 1178. The height comes from the last lane, so
    // lanes must be stored from top to bottom.
    std::size_t widest = 0;
    for (auto const& lane : layout.lanes)
        widest = std::max(widest, lane.end_column - lane.first_column);
    LaneLayout const& last = layout.lanes.back();
    return { static_cast<float>(widest) * COLUMN_STRIDE + MARGIN + COLUMN_WIDTH + MARGIN, last.top + last.height + MARGIN };
}

std::optional<Rect> column_rect(BoardLayout const& layout, std::pair<float, float> scroll, bool cursor_inside, float cursor_x,
    float cursor_y, PressInfo const& press)
{
    if (!cursor_inside || !press.dragging || press.kind == PressInfo::Kind::Other)
        return std::nullopt;
    // The cursor is relative to the pane, so adding the scroll gives board coordinates;
    // subtracting the grab point keeps the item under the cursor where it was picked up.
    float const x = cursor_x + scroll.first - press.grab_x;
    float const y = cursor_y + scroll.second - press.grab_y;
    if (press.kind == PressInfo::Kind::Card) {
        if (press.index >= layout.cards.size())
            return std::nullopt;
        return Rect { x, y, CARD_WIDTH, layout.cards[press.index].height };
    }
    if (press.index >= layout.columns.size())
        return std::nullopt;
    return Rect { x, y, COLUMN_WIDTH, column_full_height(layout, press.index) };
}

// Takes the row's top from the card's padded content, not from its outer edge. A 22 px target is
// taller than an 18.2 px line, so targets of close rows can overlap, and then the earlier row
// wins.
std::optional<std::size_t> row_at(Rect const& rect, CardLayout const& card, float x, float y)
{
    float const rx = round_away(card_text_left(rect, card)) - HIT_GROW;
    if (!within(x, rx, rx + TASK_BOX + 2 * HIT_GROW))
        return std::nullopt;
    for (std::size_t i = 0; i < card.tasks.size(); ++i) {
        float const ry = round_away(rect.y + CARD_PAD_Y + card.tasks[i].top + TASK_BOX_DROP) - HIT_GROW;
        if (within(y, ry, ry + TASK_BOX + 2 * HIT_GROW))
            return i;
    }
    return std::nullopt;
}

// The target is one line high whatever the text's own height, so this suits single-line texts such
// as the toggle.
bool in_card_text(Rect const& rect, CardLayout const& card, float x, float y, LaidText const& text, float top)
{
    float const left = card_text_left(rect, card);
    float const y0 = rect.y + CARD_PAD_Y + top;
    return within(x, left, left + text.width) && within(y, y0, y0 + TASK_LINE);
}

// Tests from the topmost layer down: the open colour picker, then lane, column, header, cards and
// the add-card row. The order matters, since a picker covers cards and a checkbox lies inside its
// card.
std::optional<BoardHit> hit_test(BoardLayout const& layout, float x, float y, std::optional<std::size_t> picker_column)
{
    using Kind = BoardHit::Kind;
    if (picker_column && *picker_column < layout.columns.size()) {
        std::size_t const c = *picker_column;
        float const cx = column_x(layout.columns[c]);
        float const ct = column_top(layout, c);
        if (within(x, cx + 8, cx + 208) && within(y, ct + 40, ct + 72)) {
            for (std::size_t k = 0; k < SWATCHES; ++k) {
                // Centres are 24 px apart with a radius of 12, so neighbouring circles touch, and
                // the lower index takes the shared point.
                if (distance(x, y, cx + 24 + 24 * static_cast<float>(k), ct + 56) <= SWATCH_RADIUS) {
                    BoardHit swatch = hit(Kind::Swatch, c);
                    if (k > 0)
                        swatch.colour = static_cast<ColumnColor>(k - 1);
                    return swatch;
                }
            }
            // A miss between swatches still ends the search, so a click on the picker does not
            // reach the card beneath it.
            return std::nullopt;
        }
    }

    auto const lane_it = std::find_if(layout.lanes.begin(), layout.lanes.end(),
        [&](LaneLayout const& lane) { return lane.top <= y && y <= lane.top + lane.height; });
    if (lane_it == layout.lanes.end())
        return std::nullopt;
    LaneLayout const& lane = *lane_it;
    std::size_t const lane_index = static_cast<std::size_t>(lane_it - layout.lanes.begin());

    if (y < lane.top + lane.band) {
        float const title_width = lane.title ? lane.title->width : 0;
        if (x >= MARGIN && x <= MARGIN + 16 + title_width)
            return hit(Kind::LaneTitle, lane_index);
        return std::nullopt;
    }

    float const s = (x - MARGIN) / COLUMN_STRIDE;
    // Must come before the cast below: converting a negative float to an unsigned type is
    // undefined.
    if (s < 0)
        return std::nullopt;
    // The slot number ignores the 14 px gap between columns, so the right edge is checked next. At
    // x = 300 the slot is 0 and its column ends at 24 + 272 = 296, so the point hits nothing.
    std::size_t const g = static_cast<std::size_t>(std::floor(s));
    float const left = MARGIN + COLUMN_STRIDE * static_cast<float>(g);
    if (x > left + COLUMN_WIDTH)
        return std::nullopt;
    std::size_t const count = lane.end_column - lane.first_column;
    // The slot just past the last column is the add-column button, which answers over the height
    // of a titled header and no further.
    if (g == count) {
        if (y <= lane.top + lane.band + HEADER_TITLED)
            return hit(Kind::AddColumn, lane_index);
        return std::nullopt;
    }
    if (g > count)
        return std::nullopt;

    std::size_t const c = lane.first_column + g;
    ColumnLayout const& column = layout.columns[c];
    float const column_y = lane.top + lane.band;
    float const header_bottom = column_y + header_height(column);
    if (y <= header_bottom) {
        if (!column.titled)
            return std::nullopt;
        if (distance(x, y, left + 16, column_y + 22) <= DOT_RADIUS)
            return hit(Kind::ColumnColorDot, c);
        return hit(Kind::ColumnHeader, c);
    }

    for (std::size_t i = column.first_card; i < column.end_card; ++i) {
        Rect const r = card_rect(layout, i);
        if (!within(x, r.x, r.x + r.width) || !within(y, r.y, r.y + r.height))
            continue;
        CardLayout const& card = layout.cards[i];
        // Inner targets go before the card itself, which takes whatever they leave. A checkbox
        // target spans 8 to 32 px from the card's left edge, and with the 24 px inset the task
        // targets start at 32, so the two meet without overlapping.
        if (card.has_checkbox()) {
            float const bx = round_away(r.x + CARD_PAD_X);
            float const by = round_away(r.y + CARD_PAD_Y + CHECKBOX_DROP);
            if (within(x, bx - HIT_GROW, bx + CHECKBOX + HIT_GROW) && within(y, by - HIT_GROW, by + CHECKBOX + HIT_GROW))
                return hit(Kind::CardCheckbox, i);
        }
        if (auto const row = row_at(r, card, x, y))
            return hit(Kind::TaskCheckbox, i, *row);
        if (card.toggle && in_card_text(r, card, x, y, *card.toggle, card.toggle_top))
            return hit(Kind::TaskToggle, i);
        return hit(Kind::Card, i);
    }

    float const extent = column_height(layout, c);
    // The same span as the cards above: 8 px in from the column's edge and 256 px wide.
    if (within(x, left + 8, left + 264) && within(y, header_bottom + extent, header_bottom + extent + ADD_CARD_HEIGHT))
        return hit(Kind::AddCard, c);
    return std::nullopt;
}

namespace {

// Brings the column whose left edge is `left`, with `margin` beside it on either side,
// fully in from the right, never past its left side, and the rows from `top` to
// `bottom` in from below, never past `top`.
void scroll_into_view(Board& board, float left, float margin, float top, float bottom)
{
    auto const [sx, sy] = board.scroll;
    auto const [vw, vh] = board.viewport;
    float const from = left - margin;
    float const to = left + COLUMN_WIDTH + margin;
    float dx = 0;
    // When the column is wider than the view, the smaller of the two shifts wins, so its left side
    // stays visible. With from = 858, to = 1178 and no scroll, a view of 800 moves by 378, but a
    // view of 200 moves by 858 rather than 978.
    if (sx > from)
        dx = from - sx;
    else if (to > sx + vw)
        dx = std::min(to - sx - vw, from - sx);
    float dy = 0;
    if (sy > top)
        dy = top - sy;
    else if (bottom > sy + vh)
        dy = std::min(bottom - sy - vh, top - sy);
    auto const [cw, ch] = content_size(board.layout);
    // Clamps to the content as now laid out; content smaller than the viewport pins the scroll to
    // 0.
    board.scroll = { std::min(std::max(cw - vw, 0.0f), std::max(sx + dx, 0.0f)), std::min(std::max(ch - vh, 0.0f), std::max(sy + dy, 0.0f)) };
}

}

// Does nothing for an id the layout lacks, so a new card must be laid out first. Removing the
// inset turns the card's x back into its column's left edge, and the gap above and below keeps the
// card off the pane's edge.
void scroll_to_card(Board& board, std::uint64_t card_id)
{
    BoardLayout const& layout = board.layout;
    auto const it = std::find_if(layout.cards.begin(), layout.cards.end(), [&](CardLayout const& c) { return c.id == card_id; });
    if (it == layout.cards.end())
        return;
    Rect const r = card_rect(layout, static_cast<std::size_t>(it - layout.cards.begin()));
    scroll_into_view(board, r.x - CARD_INSET, 0, r.y - CARD_GAP, r.y + r.height + CARD_GAP);
}

void scroll_to_column(Board& board, std::uint64_t column_id)
{
    BoardLayout const& layout = board.layout;
    auto const it = std::find_if(layout.columns.begin(), layout.columns.end(), [&](ColumnLayout const& c) { return c.id == column_id; });
    if (it == layout.columns.end())
        return;
    auto const c = static_cast<std::size_t>(it - layout.columns.begin());
    float const top = column_top(layout, c);
    // With the board's margin beside it, so it does not end at the pane's edge as if cut.
    scroll_into_view(board, column_x(*it), MARGIN, top, top + column_full_height(layout, c));
}

// Looks for the edited id among cards, then titled columns, then lanes, and the first match
// decides the kind. The result is in board pixels, before scrolling, and is empty when nothing is
// being edited or the id is not laid out.
std::optional<TitleEditorPlace> title_editor_place(Board const& board)
{
    if (!board.title_edit)
        return std::nullopt;
    std::uint64_t const target = board.title_edit->id;
    BoardLayout const& layout = board.layout;
    for (std::size_t i = 0; i < layout.cards.size(); ++i) {
        if (layout.cards[i].id != target)
            continue;
        Rect const r = card_rect(layout, i);
        CardLayout const& card = layout.cards[i];
        return TitleEditorPlace { card_text_left(r, card), r.y + CARD_PAD_Y, CARD_TEXT_WIDTH - card.text_inset(), TITLE_LINE, BoardTitleKind::Card };
    }
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        ColumnLayout const& column = layout.columns[c];
        // 12.2 is half of 44 − 19.6, which centres the title line in the header.
        if (column.titled && column.id == target)
            return TitleEditorPlace { column_x(column) + 30, column_top(layout, c) + 12.2f, 198, TITLE_LINE, BoardTitleKind::Column };
    }
    for (LaneLayout const& lane : layout.lanes) {
        // 8 + 28 + 8 fills the 44 px band, so the editor sits centred in it.
        if (lane.id == target)
            return TitleEditorPlace { MARGIN, lane.top + 8, 544, 28, BoardTitleKind::Lane };
    }
    return std::nullopt;
}

}
