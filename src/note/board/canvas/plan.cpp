/*
 * Lays out the board's pieces as they stand while a card or column may be dragged, and finds where
 * a drop would land. drop_target compares the dragged rectangle with the layout and stores a
 * target and position in state.press.drop; plan then reads that drop, opens a gap there and lists
 * the pieces. Both count positions among the items that are not dragged, so the two counts must
 * keep the same meaning. animated_value looks a planned piece up in state.motion through key_of,
 * and takes its planned place when no motion is held.
 */
#include "note/board/canvas/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace note::board::canvas {

namespace L = note::board::layout;

namespace {

bool is_dragged_card(BoardCanvasState const& state, std::size_t card)
{
    return std::find(state.dragged.begin(), state.dragged.end(), card) != state.dragged.end();
}

}

// Only the kind, the index and the grab point of the press are carried over; for any other press
// the kind stays at PressInfo's default.
std::optional<L::Rect> dragged_rect(BoardLayout const& layout, BoardCanvasState const& state, std::pair<float, float> scroll)
{
    L::PressInfo info;
    if (state.press.kind == BoardPress::Kind::Card)
        info.kind = L::PressInfo::Kind::Card;
    else if (state.press.kind == BoardPress::Kind::Column)
        info.kind = L::PressInfo::Kind::Column;
    info.dragging = state.press.dragging;
    info.index = state.press.index;
    info.grab_x = state.press.grab_x;
    info.grab_y = state.press.grab_y;
    return L::column_rect(layout, scroll, state.cursor_inside, state.cursor.x, state.cursor.y, info);
}

// The key holds an id instead of an index, because indexes shift when blocks are added or moved. A
// lane and its add button share the lane's id, and a column and its add button the column's, so
// the kind is what tells them apart.
ItemKey key_of(BoardLayout const& layout, Placed const& item)
{
    switch (item.kind) {
    case ItemKind::Lane:
    case ItemKind::AddColumn:
        return { item.kind, layout.lanes[item.index].id };
    case ItemKind::Column:
    case ItemKind::AddCard:
        return { item.kind, layout.columns[item.index].id };
    case ItemKind::Card:
        return { item.kind, layout.cards[item.index].id };
    }
    return { item.kind, 0 };
}

kit::Point animated_value(BoardCanvasState const& state, BoardLayout const& layout, Placed const& item)
{
    auto const it = state.motion.find(key_of(layout, item));
    if (it == state.motion.end())
        return { item.x, item.y };
    return { it->second.x, it->second.y };
}

std::vector<Placed> plan(BoardLayout const& layout, BoardCanvasState const& state)
{
    std::vector<Placed> out;
    BoardPress const& press = state.press;
    bool const column_drag = press.kind == BoardPress::Kind::Column && press.dragging;
    // Without a valid drop a dragged column stays in its own slot, only marked as dragged.
    bool const column_gap = column_drag && press.drop.valid;
    bool const card_drag = press.kind == BoardPress::Kind::Card && press.dragging;
    bool const card_drop = card_drag && press.drop.valid;

    // One column at (x, y): its cards without the dragged ones, the dragged ones at the
    // drop position of the target column. Gives the column's height.
    auto column_step = [&](std::size_t c, float x, float y) {
        L::ColumnLayout const& column = layout.columns[c];
        out.push_back({ ItemKind::Column, c, x, y, column_drag && press.index == c });
        float card_y = y + L::header_height(column);
        std::size_t passed = 0;
        bool placed_dragged = false;
        auto place_dragged = [&] {
            for (std::size_t d : state.dragged) {
                out.push_back({ ItemKind::Card, d, x + L::CARD_INSET, card_y, true });
                card_y += layout.cards[d].height + L::CARD_GAP;
            }
            placed_dragged = true;
        };
        bool const target = card_drop && press.drop.target == c;
        // passed counts only the cards that stay. With cards 4, 5, 6, 7, card 5 dragged and
        // position 2, cards 4 and 6 are passed first and card 5 lands before 7.
        for (std::size_t k = column.first_card; k < column.end_card; ++k) {
            if (card_drag && is_dragged_card(state, k))
                continue;
            if (target && !placed_dragged && passed == press.drop.position)
                place_dragged();
            out.push_back({ ItemKind::Card, k, x + L::CARD_INSET, card_y, false });
            card_y += layout.cards[k].height + L::CARD_GAP;
            ++passed;
        }
        // A position after the last staying card, or in a column with none, is not met inside the
        // loop, so the dragged cards go in here.
        if (target && !placed_dragged)
            place_dragged();
        out.push_back({ ItemKind::AddCard, c, x + L::CARD_INSET, card_y, false });
        return card_y + L::ADD_CARD_HEIGHT + L::ADD_CARD_PAD - y;
    };

    float shift = 0;
    for (std::size_t l = 0; l < layout.lanes.size(); ++l) {
        L::LaneLayout const& lane = layout.lanes[l];
        out.push_back({ ItemKind::Lane, l, L::MARGIN, lane.top + shift, false });
        float const y = lane.top + shift + lane.band;
        bool const drop_lane = column_gap && press.drop.target == l;
        std::size_t slot = 0;
        float tallest = L::MIN_COLUMN_AREA;
        for (std::size_t c = lane.first_column; c < lane.end_column; ++c) {
            if (column_gap && press.index == c)
                continue;
            // The drop's slot is left free. With A dragged out of A, B, C to position 1, B takes
            // slot 0, C takes slot 2, and A goes into slot 1 below.
            if (drop_lane && slot == press.drop.position)
                ++slot;
            tallest = std::max(tallest, column_step(c, static_cast<float>(slot) * L::COLUMN_STRIDE + L::MARGIN, y));
            ++slot;
        }
        if (drop_lane) {
            tallest = std::max(tallest, column_step(press.index, static_cast<float>(press.drop.position) * L::COLUMN_STRIDE + L::MARGIN, y));
            // For a drop at the lane's end the slot moves past the dragged column, so that the add
            // button does not land on it.
            slot = std::max(slot, press.drop.position + 1);
        }
        out.push_back({ ItemKind::AddColumn, l, static_cast<float>(slot) * L::COLUMN_STRIDE + L::MARGIN, y, false });
        // Lanes below move by the change in this lane's height. With a band of 40, a tallest
        // column of 320 and a laid out height of 300, they move down by 60.
        shift += tallest + lane.band - lane.height;
    }

    // The columns skipped the dragged cards and no target took them, so they are listed here at
    // the places the layout gave them.
    if (card_drag && !press.drop.valid) {
        for (std::size_t d : state.dragged) {
            L::CardLayout const& card = layout.cards[d];
            L::ColumnLayout const& column = layout.columns[card.column];
            float const x = L::column_x(column) + L::CARD_INSET;
            float const y = L::column_top(layout, card.column) + L::header_height(column) + card.offset;
            out.push_back({ ItemKind::Card, d, x, y, true });
        }
    }
    return out;
}

// Leaves the previous drop as it was when nothing is held, there is no rectangle or the board has
// no lanes.
void drop_target(BoardLayout const& layout, BoardCanvasState& state, std::pair<float, float> scroll)
{
    BoardPress& press = state.press;
    if (!press.holds_item())
        return;
    auto const rect = dragged_rect(layout, state, scroll);
    if (!rect || layout.lanes.empty())
        return;
    float const cy = rect->y + rect->height / 2;
    // A centre below every lane counts for the last one.
    std::size_t lane = layout.lanes.size() - 1;
    for (std::size_t l = 0; l < layout.lanes.size(); ++l) {
        if (cy < layout.lanes[l].top + layout.lanes[l].height + 10) {
            lane = l;
            break;
        }
    }
    L::LaneLayout const& target_lane = layout.lanes[lane];
    std::size_t const count = target_lane.end_column - target_lane.first_column;
    if (press.kind == BoardPress::Kind::Card) {
        if (count == 0) {
            press.drop.valid = false;
            return;
        }
        // The value is held at zero or above before the conversion, since a negative float has no
        // defined std::size_t value; std::min then keeps it within the lane's last column.
        float const slot = std::floor(std::max(0.0f, (rect->x + rect->width / 2 + 7 - L::MARGIN) / L::COLUMN_STRIDE));
        std::size_t const column = target_lane.first_column + std::min(count - 1, static_cast<std::size_t>(slot));
        L::ColumnLayout const& c = layout.columns[column];
        float running = target_lane.top + target_lane.band + L::header_height(c);
        std::size_t position = 0;
        for (std::size_t k = c.first_card; k < c.end_card; ++k) {
            if (is_dragged_card(state, k))
                continue;
            float const height = layout.cards[k].height;
            // A centre in the upper half of a card goes before it. With running at 100 and a
            // height of 40, a centre of 120 stops here and 121 goes on to the next card.
            if (cy <= running + height / 2)
                break;
            running += height + L::CARD_GAP;
            ++position;
        }
        press.drop = { true, column, position };
        return;
    }
    std::vector<std::size_t> candidates;
    for (std::size_t c = target_lane.first_column; c < target_lane.end_column; ++c) {
        if (c != press.index)
            candidates.push_back(c);
    }
    // An untitled column at the front of the lane keeps its place, so the lowest position is then
    // 1.
    std::size_t const lowest = !candidates.empty() && !layout.columns[candidates.front()].titled ? 1 : 0;
    auto position = static_cast<std::size_t>(std::round(std::max(0.0f, (rect->x - L::MARGIN) / L::COLUMN_STRIDE)));
    position = std::clamp(position, lowest, std::max(lowest, candidates.size()));
    // An untitled column gets a position but no valid drop, so plan opens no gap for it.
    press.drop = { layout.columns[press.index].titled, lane, position };
}

}
