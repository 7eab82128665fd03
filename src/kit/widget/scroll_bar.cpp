/*
 * Places, draws and drags a scroller on a rail, and builds a horizontal bar widget on top of that.
 * `place` turns an offset into rectangles, and `offset_for` goes the other way. `drag` reads
 * events into a wanted scroller position but leaves the scrolling to its caller. The widget makes
 * its bar afresh from the content width and offset in each call, and keeps only the grab, the
 * offset asked for and the last status in the tree.
 */
#include "kit/widget/scroll_bar.hpp"

#include "kit/renderer.hpp"
#include "kit/shell.hpp"

#include <algorithm>

namespace kit::widget {

namespace scroll_bar {

std::optional<Bar> place(Axis axis, Rectangle const& bounds, float content, float offset, Scrollable::Scrollbar const& s)
{
    bool const vertical = axis == Axis::Vertical;
    float const view = vertical ? bounds.height : bounds.width;
    float const max_offset = std::max(0.0f, content - view);
    // Past this point the content is larger than the view, so the divisions by `content` and
    // `max_offset` below cannot be by zero.
    if (max_offset <= 0)
        return std::nullopt;
    float const thickness = std::max(s.width, s.scroller_width);
    Rectangle const rail = vertical ? Rectangle { bounds.right() - s.margin - thickness, bounds.y, thickness, bounds.height }
                                    : Rectangle { bounds.x, bounds.bottom() - s.margin - thickness, bounds.width, thickness };
    // The scroller takes the share of the rail that the view takes of the content: a view of 200
    // on a content of 800 gives 50. A very long content stops at the minimum length, and that
    // minimum is itself cut to the view.
    float const length = std::min(view, std::max(view * view / content, Scrollable::MIN_SCROLLER_HEIGHT));
    // The scroller travels only what its length leaves free. With view 200, length 50 and offset
    // 300 of at most 600, it starts 150 * 0.5 = 75 along the rail.
    float const start = (vertical ? rail.y : rail.x) + (view - length) * std::clamp(offset, 0.0f, max_offset) / max_offset;
    float const inset = (thickness - s.scroller_width) / 2;
    Rectangle const scroller = vertical ? Rectangle { rail.x + inset, start, s.scroller_width, length }
                                        : Rectangle { start, rail.y + inset, length, s.scroller_width };
    return Bar { rail, scroller };
}

float offset_for(Axis axis, Bar const& bar, float max_offset, float start)
{
    bool const vertical = axis == Axis::Vertical;
    float const room = vertical ? bar.rail.height - bar.scroller.height : bar.rail.width - bar.scroller.width;
    // A scroller as long as its rail cannot move, and the division below would be by zero.
    if (room <= 0)
        return 0;
    // Undoes the sum in `place`: a start 75 along the rail with 150 of room is half way, so 300 of
    // 600. Starts beyond either end stop at 0 or `max_offset`.
    return std::clamp((start - (vertical ? bar.rail.y : bar.rail.x)) / room, 0.0f, 1.0f) * max_offset;
}

void draw(Renderer& renderer, Axis axis, Bar const& bar, Scrollable::Scrollbar const& s, Scrollable::Rail const& style)
{
    Rectangle const& r = bar.rail;
    Rectangle const track = axis == Axis::Vertical ? Rectangle { r.x + (r.width - s.width) / 2, r.y, s.width, r.height }
                                                   : Rectangle { r.x, r.y + (r.height - s.width) / 2, r.width, s.width };
    // A border without a background still needs its quad, so it is drawn over a transparent fill.
    if (style.background || style.border.width > 0)
        renderer.fill_quad({ track, style.border, {}, false }, style.background.value_or(Color { 0, 0, 0, 0 }));
    renderer.fill_quad({ bar.scroller, style.scroller_border, {}, false }, style.scroller);
}

Drag drag(Axis axis, std::optional<float>& grab, std::optional<Bar> const& bar, Event const& event, Cursor cursor, Shell& shell)
{
    bool const vertical = axis == Axis::Vertical;
    auto const along = [&](Point p) { return vertical ? p.y : p.x; };
    Drag drag;
    // A scroller held while the content came to fit has nothing left to drag.
    if (grab && !bar)
        grab.reset();
    if (grab) {
        if (auto const* moved = std::get_if<mouse::CursorMoved>(&event)) {
            // Once held, the scroller follows moves wherever the pointer goes, also off the rail.
            // `began` stays false, which tells the caller this is not a new drag.
            drag = { true, false, along(moved->position) - *grab };
        } else if (auto const* released = std::get_if<mouse::ButtonReleased>(&event); released && released->button == mouse::Button::Left) {
            // The release is taken but sets no start, so letting go does not scroll.
            grab.reset();
            drag.taken = true;
        }
    } else if (auto const* press = std::get_if<mouse::ButtonPressed>(&event);
               press && press->button == mouse::Button::Left && bar && cursor.is_over(bar->rail)) {
        float const at = along(*cursor.position());
        drag = { true, true };
        if (cursor.is_over(bar->scroller)) {
            // No start is set here, so pressing the scroller does not move it. With the scroller
            // at 75, a press at 90 holds it at 15, and a move to 110 then asks for a start of 95.
            grab = at - (vertical ? bar->scroller.y : bar->scroller.x);
        } else {
            // A press at 150 with a scroller 50 long holds it at 25 and asks for a start of 125.
            // The hold remains, so the same press can go on as a drag.
            grab = (vertical ? bar->scroller.height : bar->scroller.width) / 2;
            drag.start = at - *grab;
        }
    }
    if (drag.taken) {
        shell.capture_event();
        shell.request_redraw();
    }
    return drag;
}

}

namespace {

using scroll_bar::Axis;

struct BarState {
    // While the scroller is held: where the pointer holds it, from its left.
    std::optional<float> grab;
    // The offset the drag has asked for so far: each move asks only for the rest, so
    // moves that come before the owner shows the last one do not add up twice.
    float asked { 0 };
    // Empty until the first event that is not the drag's, which therefore asks for a redraw.
    std::optional<Scrollable::Status> last_status;
};

Scrollable::Status status_of(BarState const& s, std::optional<scroll_bar::Bar> const& bar, Cursor cursor, Rectangle const& bounds)
{
    // Tested first, so a held scroller still counts as dragged when the pointer has left the rail.
    if (s.grab)
        return Scrollable::Status::Dragged;
    if (bar && cursor.is_over(bar->rail))
        return Scrollable::Status::ScrollbarHovered;
    return cursor.is_over(bounds) ? Scrollable::Status::Hovered : Scrollable::Status::Active;
}

}

std::optional<scroll_bar::Bar> ScrollBar::bar(Layout layout) const
{
    return scroll_bar::place(Axis::Horizontal, layout.bounds(), m_content, m_offset, m_scrollbar);
}

layout::Node ScrollBar::layout(Tree&, Limits const& limits) const { return layout::Node(limits.max()); }

Tag ScrollBar::tag() const { return tag_of<BarState>(); }

State ScrollBar::state() const { return State::make<BarState>(); }

void ScrollBar::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const&, Layout layout, Cursor cursor, Rectangle const&) const
{
    auto const bar = this->bar(layout);
    if (!bar)
        return;
    Scrollable::Style const style = m_style(theme, status_of(tree.state_as<BarState>(), bar, cursor, layout.bounds()));
    scroll_bar::draw(renderer, Axis::Horizontal, *bar, m_scrollbar, style.rail);
}

void ScrollBar::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const&)
{
    auto& s = tree.state_as<BarState>();
    auto const bar = this->bar(layout);
    float const max_offset = std::max(0.0f, m_content - layout.bounds().width);
    if (auto const drag = scroll_bar::drag(Axis::Horizontal, s.grab, bar, event, cursor, shell); drag.taken) {
        // The drag counts from the offset shown at the press, brought into range in case the
        // content has shrunk since.
        if (drag.began)
            s.asked = std::clamp(m_offset, 0.0f, max_offset);
        if (drag.start) {
            // `drag` sets a start only when there is a bar, so the bar can be dereferenced here.
            float const target = scroll_bar::offset_for(Axis::Horizontal, *bar, max_offset, *drag.start);
            // Publishes a difference, not an offset: from 300 asked, a target of 380 publishes 80,
            // and a following target of 400 publishes 20, even if `m_offset` is still 300. An
            // unchanged target publishes nothing.
            if (target != s.asked)
                shell.publish(m_on_scroll(target - s.asked));
            s.asked = target;
        }
        // `drag` has already asked for a redraw, so the status check below is left to later
        // events.
        return;
    }

    Scrollable::Status const now = status_of(s, bar, cursor, layout.bounds());
    if (s.last_status != now) {
        s.last_status = now;
        shell.request_redraw();
    }
}

Interaction ScrollBar::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const&) const
{
    auto const bar = this->bar(layout);
    // The grab is tested as well, so the pointer keeps its shape when a drag strays off the rail.
    if (tree.state_as<BarState>().grab || (bar && cursor.is_over(bar->rail)))
        return Interaction::ScrollBar;
    return Interaction::None;
}

}
