/*
 * Turns pointer input on the board into BoardAction messages and runs its animations; the layout
 * itself is only read here. A press on a card or column is kept in BoardCanvasState, becomes a
 * drag once the pointer has moved far enough, and is resolved on release. Redraw events run the
 * frame pass, which eases items toward their planned places, scrolls, and asks for another frame
 * only while something is in motion. Pointer positions are relative to the widget, and the scroll
 * offset is added to reach board coordinates. Each update first remaps the press, because its
 * indexes may belong to an earlier layout.
 */
#include "note/board/canvas/canvas.hpp"

#include "kit/shell.hpp"

#include <algorithm>
#include <cmath>

namespace note::board::canvas {

namespace L = note::board::layout;
using note::board::BoardAction;
using note::board::SelectMode;
using Kind = BoardHit::Kind;

namespace {

// How far the pointer must travel before a press becomes a drag; a release before that counts as a
// click.
constexpr float DRAG_THRESHOLD = 4;
constexpr float LINE_PIXELS = 40;
// The width of the band along each side of the view in which a drag scrolls the board.
constexpr float EDGE = 48;
// Pixels a second at the very edge, falling evenly to nothing at the inner side of the band.
constexpr float AUTO_SCROLL_SPEED = 900;
// An item closer than this on both axes is set on its target. Easing alone only ever covers a
// share of the way, so without the snap the frames would not stop.
constexpr float SNAP = 0.25f;
// The time constant of the easing, in seconds: after 0.06 s about 63 % of the way is done.
constexpr double EASE_TIME = 0.06;
constexpr double WHEEL_EASE_TIME = 0.05;
// The longest time one frame may account for. After a stall, a drag at the edge scrolls at most
// 900 × 0.1 = 90 pixels at once.
constexpr double MAX_STEP = 0.1;
constexpr double APPEAR_TIME = 0.18;
constexpr double LIFT_TIME = 0.12;
constexpr double CHECKING = 0.34;
constexpr double UNCHECKING = 0.2;

double seconds(Instant from, Instant to) { return std::chrono::duration<double>(to - from).count(); }

void publish(kit::Shell& shell, BoardAction action) { shell.publish(kit::AnyMessage(std::move(action))); }

bool is_card_hit(Kind kind) { return kind == Kind::CardCheckbox || kind == Kind::TaskCheckbox || kind == Kind::TaskToggle || kind == Kind::Card; }

// The layout may have been rebuilt under a press (an edit, an undo, a reload): the
// press and the dragged cards are found again by their block ids, and when any is
// gone the press ends without a drop.
void remap_press(BoardLayout const& layout, BoardCanvasState& state)
{
    BoardPress& press = state.press;
    // A pan or an empty press has no index into the layout to correct.
    if (!press.holds_item())
        return;
    auto find_card = [&](std::uint64_t id) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < layout.cards.size(); ++i) {
            if (layout.cards[i].id == id)
                return i;
        }
        return std::nullopt;
    };
    bool lost = false;
    if (press.kind == BoardPress::Kind::Card) {
        if (auto const i = find_card(press.id))
            press.index = *i;
        else
            lost = true;
        // The indexes are rebuilt from the ids, which outlive a new layout; one missing card is
        // enough to end the whole drag.
        std::vector<std::size_t> dragged;
        for (std::uint64_t id : state.dragged_ids) {
            if (auto const i = find_card(id))
                dragged.push_back(*i);
            else
                lost = true;
        }
        // The new layout may hold the cards in another order. Sorting restores layout order, which
        // is the order in which a drop sends the ids.
        std::sort(dragged.begin(), dragged.end());
        state.dragged = std::move(dragged);
        // A release would use this target as an index into the columns, so one past their end must
        // not stay valid.
        if (press.drop.valid && press.drop.target >= layout.columns.size())
            press.drop.valid = false;
    } else {
        // A column that has lost its heading counts as gone, just like one that was removed.
        auto const it = std::find_if(layout.columns.begin(), layout.columns.end(), [&](auto const& c) { return c.id == press.id && c.titled; });
        if (it == layout.columns.end())
            lost = true;
        else
            press.index = static_cast<std::size_t>(it - layout.columns.begin());
        if (press.drop.valid && press.drop.target >= layout.lanes.size())
            press.drop.valid = false;
    }
    // The press, the indexes, the ids and the start time are cleared together, since they describe
    // one drag.
    if (lost) {
        state.press = {};
        state.dragged.clear();
        state.dragged_ids.clear();
        state.drag_started.reset();
    }
}

}

kit::Sizing BoardCanvas::size() const { return { kit::Fill, kit::Fill }; }

kit::layout::Node BoardCanvas::layout(kit::Tree&, kit::Limits const& limits) const { return kit::layout::Node(limits.max()); }

kit::Tag BoardCanvas::tag() const { return kit::tag_of<BoardCanvasState>(); }

kit::State BoardCanvas::state() const { return kit::State::make<BoardCanvasState>(); }

std::optional<std::size_t> BoardCanvas::picker(BoardCanvasState const& state) const
{
    // The picker opened by a click comes before the one named by edit_color. An index past the end
    // of a rebuilt layout is passed over.
    if (state.picker_column && *state.picker_column < board_layout->columns.size())
        return state.picker_column;
    // This column is known by its id, so it is searched for in the current layout and must still
    // have its title.
    if (edit_color) {
        for (std::size_t c = 0; c < board_layout->columns.size(); ++c) {
            if (board_layout->columns[c].id == edit_color->first && board_layout->columns[c].titled)
                return c;
        }
    }
    return std::nullopt;
}

kit::Interaction BoardCanvas::mouse_interaction(kit::Tree const& tree, kit::Layout, kit::Cursor, kit::Rectangle const&) const
{
    auto const& state = tree.state.as<BoardCanvasState>();
    // A card or column that is pressed but not yet dragged keeps the ordinary pointer.
    if (state.press.kind == BoardPress::Kind::Pan || (state.press.holds_item() && state.press.dragging))
        return kit::Interaction::Grabbing;
    return state.hover ? kit::Interaction::Pointer : kit::Interaction::None;
}

void BoardCanvas::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout_box, kit::Cursor cursor, kit::Shell& shell, kit::Rectangle const&)
{
    auto& state = tree.state.as<BoardCanvasState>();
    BoardLayout const& board = *board_layout;
    remap_press(board, state);
    kit::Rectangle const bounds = layout_box.bounds();
    // The pointer relative to the widget, or none outside it. The right and bottom edges count as
    // outside, so a point on a border shared with a neighbour belongs to one of them only.
    auto const inside_point = [&]() -> std::optional<kit::Point> {
        auto const p = cursor.position();
        if (!p || p->x < bounds.x || p->y < bounds.y || p->x >= bounds.x + bounds.width || p->y >= bounds.y + bounds.height)
            return std::nullopt;
        return kit::Point { p->x - bounds.x, p->y - bounds.y };
    };
    // With a scroll of (100, 0), the view's point (10, 20) tests the board at (110, 20).
    auto const board_hit = [&](kit::Point p, std::optional<std::size_t> picker_column) {
        return L::hit_test(board, p.x + scroll.first, p.y + scroll.second, picker_column);
    };
    Instant const now = shell.now();

    if (auto const* m = std::get_if<kit::core::keyboard::ModifiersChanged>(&event)) {
        // Kept for later, because the press, release and wheel branches read the modifiers from
        // the state.
        state.modifiers = m->modifiers;
        return;
    }
    if (std::holds_alternative<kit::core::mouse::CursorLeft>(event)) {
        // This stops the scrolling at the edges but leaves the press alone, so a drag goes on when
        // the pointer comes back.
        state.cursor_inside = false;
        if (state.hover) {
            state.hover.reset();
            shell.request_redraw();
        }
        return;
    }
    if (auto const* moved = std::get_if<kit::core::mouse::CursorMoved>(&event)) {
        state.cursor_inside = true;
        // Stored even when the pointer is outside the widget, so it may be negative or larger than
        // the view.
        state.cursor = { moved->position.x - bounds.x, moved->position.y - bounds.y };
        BoardPress& press = state.press;
        if (press.holds_item()) {
            if (!press.dragging) {
                if (std::hypot(state.cursor.x - press.origin.x, state.cursor.y - press.origin.y) < DRAG_THRESHOLD)
                    return;
                press.dragging = true;
                state.drag_started = now;
                if (press.kind == BoardPress::Kind::Card) {
                    std::uint64_t const id = board.cards[press.index].id;
                    state.dragged.clear();
                    state.dragged_ids.clear();
                    // Dragging one of several selected cards takes them all; a card outside the
                    // selection is dragged alone.
                    if (selection.size() > 1 && std::find(selection.begin(), selection.end(), id) != selection.end()) {
                        // Going through the layout, not the selection, gives the indexes in layout
                        // order whatever order the cards were selected in.
                        for (std::size_t i = 0; i < board.cards.size(); ++i) {
                            if (std::find(selection.begin(), selection.end(), board.cards[i].id) != selection.end())
                                state.dragged.push_back(i);
                        }
                    } else {
                        state.dragged.push_back(press.index);
                    }
                    // remap_press finds the dragged cards by these ids after a rebuild, so they
                    // must match the indexes.
                    for (std::size_t i : state.dragged)
                        state.dragged_ids.push_back(board.cards[i].id);
                }
            }
            state.hover.reset();
            drop_target(board, state, scroll);
            shell.request_redraw();
            shell.capture_event();
            return;
        }
        if (press.kind == BoardPress::Kind::Pan) {
            // Last minus current makes the board follow the pointer: a move from x = 100 to x = 90
            // scrolls by +10.
            publish(shell, BoardAction::scroll(press.last.x - state.cursor.x, press.last.y - state.cursor.y));
            // Without this step the next move would count the same distance again.
            press.last = state.cursor;
            shell.capture_event();
            return;
        }
        if (auto const p = inside_point()) {
            auto const hit = board_hit(*p, picker(state));
            // Moving about within one target causes no redraw.
            if (hit != state.hover) {
                state.hover = hit;
                shell.request_redraw();
            }
        } else if (state.hover) {
            state.hover.reset();
            shell.request_redraw();
        }
        return;
    }
    if (auto const* pressed = std::get_if<kit::core::mouse::ButtonPressed>(&event)) {
        auto const p = inside_point();
        if (!p)
            return;
        if (pressed->button == kit::core::mouse::Button::Right) {
            // A right press in the middle of a left press or drag is ignored.
            if (state.press.kind != BoardPress::Kind::None)
                return;
            state.picker_column.reset();
            // The test is made without a picker, which was closed just above.
            auto const hit = board_hit(*p, std::nullopt);
            if (!hit)
                return;
            if (is_card_hit(hit->kind))
                publish(shell, BoardAction::of(BoardAction::Kind::CardMenu, board.cards[hit->index].id));
            else if (hit->kind == Kind::ColumnHeader || hit->kind == Kind::ColumnColorDot || hit->kind == Kind::AddCard)
                publish(shell, BoardAction::of(BoardAction::Kind::ColumnMenu, board.columns[hit->index].id));
            else
                return;
            shell.request_redraw();
            shell.capture_event();
            return;
        }
        if (pressed->button != kit::core::mouse::Button::Left)
            return;
        // Another press, a double click or not, keeps the card from opening.
        state.pending_open.reset();
        state.cursor_inside = true;
        state.cursor = *p;
        auto const hit = board_hit(*p, picker(state));
        // The hit was found with the picker still open, so a click on a swatch is recognised even
        // though the picker closes here. A click on a dot is left to its own case below, which
        // opens or closes it.
        if (!hit || hit->kind != Kind::ColumnColorDot)
            state.picker_column.reset();
        if (!hit) {
            // A press on empty board both clears the selection and begins a pan.
            state.press = {};
            state.press.kind = BoardPress::Kind::Pan;
            state.press.last = *p;
            publish(shell, BoardAction::of(BoardAction::Kind::ClearSelection));
        } else {
            switch (hit->kind) {
            case Kind::CardCheckbox:
                // The animation starts with the press; the frame pass reads the new checked state
                // from the layout once it is there.
                state.check_animation = CheckAnimation { board.cards[hit->index].id, now };
                publish(shell, BoardAction::of(BoardAction::Kind::ToggleCardDone, board.cards[hit->index].id));
                break;
            case Kind::TaskCheckbox: {
                // The task is named by its block id, as its row is only a place in this layout.
                std::uint64_t const task = board.cards[hit->index].tasks[hit->row].block;
                state.check_animation = CheckAnimation { task, now };
                publish(shell, BoardAction::of(BoardAction::Kind::ToggleTaskDone, task));
                break;
            }
            case Kind::TaskToggle:
                publish(shell, BoardAction::of(BoardAction::Kind::ToggleExpanded, board.cards[hit->index].id));
                break;
            case Kind::Card: {
                L::CardLayout const& card = board.cards[hit->index];
                state.last_click = kit::core::mouse::Click::next(*p, kit::core::mouse::Button::Left, now, state.last_click);
                // No press is stored for a double click, so the release that follows does not open
                // the card. The opening left waiting by the first click was cancelled above.
                if (state.last_click->kind == kit::core::mouse::Click::Kind::Double && card.title_editable) {
                    publish(shell, BoardAction::of(BoardAction::Kind::EditTitle, card.id));
                    shell.capture_event();
                    return;
                }
                L::Rect const r = L::card_rect(board, hit->index);
                state.press = {};
                state.press.kind = BoardPress::Kind::Card;
                state.press.index = hit->index;
                state.press.id = card.id;
                // Where the card was taken hold of, measured from its corner. The scroll is added
                // because the card's rectangle is in board coordinates.
                state.press.grab_x = p->x + scroll.first - r.x;
                state.press.grab_y = p->y + scroll.second - r.y;
                state.press.origin = *p;
                bool const selected = std::find(selection.begin(), selection.end(), card.id) != selection.end();
                // A plain press on a card already selected changes nothing, so that a drag can
                // take the whole selection along.
                if (state.modifiers.control())
                    publish(shell, BoardAction::select(card.id, SelectMode::Toggle));
                else if (state.modifiers.shift())
                    publish(shell, BoardAction::select(card.id, SelectMode::Extend));
                else if (!selected)
                    publish(shell, BoardAction::select(card.id, SelectMode::Replace));
                break;
            }
            case Kind::ColumnHeader: {
                L::ColumnLayout const& column = board.columns[hit->index];
                state.press = {};
                state.press.kind = BoardPress::Kind::Column;
                state.press.index = hit->index;
                state.press.id = column.id;
                state.press.grab_x = p->x + scroll.first - L::column_x(column);
                state.press.grab_y = p->y + scroll.second - L::column_top(board, hit->index);
                state.press.origin = *p;
                break;
            }
            case Kind::ColumnColorDot:
                // A second click on the same dot closes the picker; a click on another column's
                // dot moves it there.
                state.picker_column = state.picker_column == hit->index ? std::nullopt : std::optional(hit->index);
                break;
            case Kind::Swatch:
                publish(shell, BoardAction::set_color(hit->colour, board.columns[hit->index].id));
                break;
            case Kind::AddCard:
                publish(shell, BoardAction::of(BoardAction::Kind::AddCard, board.columns[hit->index].id));
                break;
            case Kind::AddColumn:
                publish(shell, BoardAction::of(BoardAction::Kind::AddColumn, board.lanes[hit->index].id));
                break;
            case Kind::LaneTitle:
                publish(shell, BoardAction::of(BoardAction::Kind::EditTitle, board.lanes[hit->index].id));
                break;
            }
        }
        shell.request_redraw();
        shell.capture_event();
        return;
    }
    if (auto const* released = std::get_if<kit::core::mouse::ButtonReleased>(&event)) {
        if (released->button != kit::core::mouse::Button::Left)
            return;
        state.drag_started.reset();
        // The press is taken out of the state before anything else, so it is over whichever way
        // this branch ends.
        BoardPress const press = std::exchange(state.press, BoardPress {});
        if (press.kind == BoardPress::Kind::None)
            return;
        // dragged_rect gets a copy of the state with the press put back. The copy is made before
        // the dragged indexes are emptied below, so it still has them.
        BoardCanvasState old = state;
        old.press = press;
        auto const rect = dragged_rect(board, old, scroll);
        if (press.kind == BoardPress::Kind::Card && press.dragging) {
            std::vector<std::size_t> const dragged = std::exchange(state.dragged, {});
            state.dragged_ids.clear();
            if (rect) {
                // The cards fly home from where they were let go.
                float offset = 4;
                for (std::size_t d : dragged) {
                    // The pressed card starts at the dragged rectangle and the others 4, 8, 12 and
                    // more pixels further right and down. The frame pass then eases each to its
                    // planned place.
                    bool const pressed_card = d == press.index;
                    auto& motion = state.motion[{ ItemKind::Card, board.cards[d].id }];
                    motion.x = rect->x + (pressed_card ? 0 : offset);
                    motion.y = rect->y + (pressed_card ? 0 : offset);
                    // A card that was let go only travels; it does not also play the appearing of
                    // a new one.
                    motion.appeared.reset();
                    motion.seen = true;
                    if (!pressed_card)
                        offset += 4;
                }
            }
            // Without a valid target nothing is published, and the cards ease back to where they
            // were.
            if (press.drop.valid) {
                std::vector<std::uint64_t> ids;
                for (std::size_t d : dragged)
                    ids.push_back(board.cards[d].id);
                // The target's index is turned into an id here, so the message still holds after a
                // rebuild.
                publish(shell, BoardAction::move_cards(std::move(ids), board.columns[press.drop.target].id, press.drop.position));
            }
        } else if (press.kind == BoardPress::Kind::Card) {
            L::CardLayout const& card = board.cards[press.index];
            // With Control or Shift held, the press has already changed the selection, and the
            // release must not open the card as well.
            bool const plain = !state.modifiers.control() && !state.modifiers.shift();
            if (plain && card.title_editable) {
                // Opening waits for the double click interval, because a second press would mean
                // editing the title; that press clears pending_open.
                Instant const opens = now + kit::core::mouse::Click::INTERVAL;
                state.pending_open = std::pair { card.id, opens };
                shell.request_redraw_at(opens);
            } else if (plain) {
                // With no title to edit there is no double click to wait for, so the card opens at
                // once.
                publish(shell, BoardAction::of(BoardAction::Kind::OpenCard, card.id));
            }
        } else if (press.kind == BoardPress::Kind::Column && press.dragging) {
            if (rect) {
                auto& motion = state.motion[{ ItemKind::Column, board.columns[press.index].id }];
                motion.x = rect->x;
                motion.y = rect->y;
            }
            if (press.drop.valid)
                publish(shell, BoardAction::move_column(board.columns[press.index].id, board.lanes[press.drop.target].id, press.drop.position));
        } else if (press.kind == BoardPress::Kind::Column) {
            // Only a titled column has a heading that can be edited.
            if (board.columns[press.index].titled)
                publish(shell, BoardAction::of(BoardAction::Kind::EditTitle, board.columns[press.index].id));
        }
        shell.request_redraw();
        shell.capture_event();
        return;
    }
    if (auto const* wheel = std::get_if<kit::core::mouse::WheelScrolled>(&event)) {
        if (!inside_point())
            return;
        float x = wheel->delta.x;
        float y = wheel->delta.y;
        bool const shift = state.modifiers.shift();
        if (wheel->delta.unit == kit::core::mouse::ScrollUnit::Pixels) {
            // Pixels come at the screen's scale; one that is not known counts as 1, so a
            // touchpad never scrolls by an infinite amount.
            float const by = std::isfinite(scale) && scale > 0 ? scale : 1.0f;
            x /= by;
            y /= by;
            // Shift turns a vertical wheel sideways, but only when the device reports no sideways
            // movement of its own.
            if (shift && x == 0)
                std::swap(x, y);
            publish(shell, BoardAction::scroll(-x, -y));
        } else {
            x *= LINE_PIXELS;
            y *= LINE_PIXELS;
            if (shift && x == 0)
                std::swap(x, y);
            // Line steps are collected and paid out by the frame pass, while pixel amounts are
            // published at once. A step of y = -1 adds 40 to scroll down, and quick steps add up.
            state.pending_scroll.first -= x;
            state.pending_scroll.second -= y;
            shell.request_redraw();
        }
        shell.capture_event();
        return;
    }
    auto const* frame = std::get_if<kit::core::window_event::RedrawRequested>(&event);
    if (!frame)
        return;

    // The frame pass.
    std::pair<float, float> const size { bounds.width, bounds.height };
    // The size is published only when it differs from the last one seen.
    if (size != state.viewport) {
        state.viewport = size;
        publish(shell, BoardAction::resize(size.first, size.second));
    }
    // The first frame after a rest counts as 0 seconds, since last_frame was cleared then; idle
    // time would otherwise make everything jump. A clock that steps back counts as 0 too.
    double const dt = state.last_frame ? std::min(MAX_STEP, std::max(0.0, seconds(*state.last_frame, frame->now))) : 0.0;
    state.now = frame->now;
    // The frame may come later than asked for, so any time from the deadline on opens the card. An
    // earlier frame asks again to be woken at the deadline.
    if (state.pending_open && frame->now >= state.pending_open->second) {
        publish(shell, BoardAction::of(BoardAction::Kind::OpenCard, state.pending_open->first));
        state.pending_open.reset();
    } else if (state.pending_open) {
        shell.request_redraw_at(state.pending_open->second);
    }
    // The share of the remaining way covered in this frame. Because it grows with dt, the speed
    // does not depend on the frame rate: 1/60 s covers about 24 %, and 0 s covers nothing.
    float const k = static_cast<float>(1 - std::exp(-dt / EASE_TIME));
    bool moving = false;
    // Taken before the loop adds entries. When the board is first filled all its cards are new,
    // and none of them is to play its appearing.
    bool const has_entries = !state.motion.empty();
    // All marks are cleared, the plan sets those of the items it holds, and the sweep below
    // removes the rest.
    for (auto& [key, motion] : state.motion)
        motion.seen = false;
    for (Placed const& item : plan(board, state)) {
        ItemKey const key = key_of(board, item);
        auto [it, inserted] = state.motion.try_emplace(key);
        ItemMotion& motion = it->second;
        motion.seen = true;
        // A new item starts on its target, so it does not fly in from the corner.
        if (inserted) {
            motion.x = item.x;
            motion.y = item.y;
            if (key.kind == ItemKind::Card && has_entries)
                motion.appeared = frame->now;
            continue;
        }
        if (std::abs(motion.x - item.x) >= SNAP || std::abs(motion.y - item.y) >= SNAP) {
            motion.x += k * (item.x - motion.x);
            motion.y += k * (item.y - motion.y);
            moving = true;
        } else {
            motion.x = item.x;
            motion.y = item.y;
        }
    }
    bool const column_dragging = state.press.kind == BoardPress::Kind::Column && state.press.dragging;
    bool young = false;
    for (auto it = state.motion.begin(); it != state.motion.end();) {
        // During a column drag, entries absent from the plan are kept, so their positions are
        // still known when the plan has them again.
        if (!it->second.seen && !column_dragging) {
            it = state.motion.erase(it);
            continue;
        }
        if (it->second.appeared) {
            if (seconds(*it->second.appeared, frame->now) < APPEAR_TIME)
                young = true;
            else
                it->second.appeared.reset();
        }
        ++it;
    }
    // Cards on their way out need frames although they may have no motion entry.
    for (auto const& leaving : board.leaving) {
        if (frame->now - leaving.left < L::LEAVING_TIME)
            young = true;
    }
    if (state.press.holds_item() && state.press.dragging && state.cursor_inside) {
        auto const [cw, ch] = L::content_size(board);
        // The scroll speed on one axis as a share from -1 to 1, 0 in the middle of the view. At p
        // = 12 it is -(1 - 12/48) = -0.75, or 675 pixels a second backwards; beyond the edge it
        // stays at full speed.
        auto strength = [](float p, float v, float offset, float content) {
            float s = 0;
            if (p < EDGE)
                s = -(1 - std::max(p, 0.0f) / EDGE);
            else if (v - p < EDGE)
                s = 1 - std::max(v - p, 0.0f) / EDGE;
            // A board already at its start or end gives 0, so a pointer resting at the edge does
            // not keep the frames running.
            if (s < 0 && offset <= 0)
                return 0.0f;
            if (s > 0 && v + offset >= content)
                return 0.0f;
            return s;
        };
        float const sx = strength(state.cursor.x, size.first, scroll.first, cw);
        float const sy = strength(state.cursor.y, size.second, scroll.second, ch);
        if (sx != 0 || sy != 0) {
            moving = true;
            // The first frame has no duration yet; it only asks for the next one, which scrolls.
            if (dt > 0) {
                float const step = static_cast<float>(AUTO_SCROLL_SPEED * dt);
                publish(shell, BoardAction::scroll(sx * step, sy * step));
                // The pointer may be still while the board moves beneath it, so the target is
                // found again. The new offset is passed in because the published scroll is not yet
                // in this widget's own.
                drop_target(board, state, { scroll.first + sx * step, scroll.second + sy * step });
            }
        }
    }
    if (state.pending_scroll != std::pair<float, float> { 0, 0 }) {
        auto& [px, py] = state.pending_scroll;
        float tx = px;
        float ty = py;
        // Below half a pixel on both axes the whole rest is paid out, so the pending amount
        // reaches exactly 0 and the frames can stop. Above that, 40 pending pixels give about 11
        // in a frame of 1/60 s.
        if (std::abs(px) >= 0.5f || std::abs(py) >= 0.5f) {
            float const share = static_cast<float>(1 - std::exp(-dt / WHEEL_EASE_TIME));
            tx = px * share;
            ty = py * share;
        }
        px -= tx;
        py -= ty;
        if (tx != 0 || ty != 0)
            publish(shell, BoardAction::scroll(tx, ty));
        moving = true;
    }
    if (state.check_animation) {
        // The block may be a card or one of its tasks, and its present state chooses the duration.
        // A block that is gone counts as unchecked and takes the shorter time.
        bool checked = false;
        for (auto const& card : board.cards) {
            if (card.id == state.check_animation->block)
                checked = card.checkbox == L::CardCheckbox::Checked;
            for (auto const& task : card.tasks) {
                if (task.block == state.check_animation->block)
                    checked = task.checked;
            }
        }
        if (seconds(state.check_animation->at, frame->now) < (checked ? CHECKING : UNCHECKING))
            moving = true;
        else
            state.check_animation.reset();
    }
    // A drag that has just begun needs frames for its lift even when the pointer rests.
    bool const lifting = state.drag_started && seconds(*state.drag_started, frame->now) < LIFT_TIME;
    if (!moving && !young && !lifting) {
        // Clearing the time makes the first frame after this rest count as 0 seconds.
        state.last_frame.reset();
        return;
    }
    state.last_frame = frame->now;
    shell.request_redraw();
}

}
