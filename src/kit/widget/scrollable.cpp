#include "kit/widget/scrollable.hpp"

#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "kit/widget/lazy_column.hpp"
#include "kit/widget/scroll_bar.hpp"

#include <algorithm>

namespace kit::widget {

namespace {

struct ScrollState {
    std::optional<Id> id;
    // Kept as set, so a content that shrinks for a moment does not lose the place;
    // read through `offset_in`.
    float offset { 0 };
    // While the scroller is dragged: where the pointer holds it, from its top.
    std::optional<float> grab;
    // A left press went to the content: it keeps the pointer until the release, so
    // a drag may go on outside the visible part.
    bool content_pressed { false };
    std::optional<Scrollable::Status> last_status;
    // The content's window as last laid out, and whether the content is made lazily,
    // so a move of the offset lays it out again.
    float laid_out_height { 0 };
    float laid_out_content { 0 };
    float laid_out_offset { 0 };
    bool lazy { false };
};

// What the content shows at the offset, as far as the last layout tells.
widget::ScrollWindow window_of(ScrollState const& s)
{
    return { std::clamp(s.offset, 0.0f, std::max(0.0f, s.laid_out_content - s.laid_out_height)), s.laid_out_height };
}

// The visible part of the content, and where it is.
struct View {
    Rectangle bounds;
    float content_height;

    float max_offset() const { return std::max(0.0f, content_height - bounds.height); }
    float offset_in(ScrollState const& s) const { return std::clamp(s.offset, 0.0f, max_offset()); }
    // The viewport the content gets: the visible rectangle in its own coordinates.
    Rectangle visible(float offset, Rectangle const& outer) const
    {
        Rectangle out;
        if (!bounds.intersection(outer, out))
            return { bounds.x, bounds.y + offset, 0, 0 };
        return out.translated({ 0, offset });
    }
};

using scroll_bar::Axis;
using scroll_bar::Bar;

View view_of(Layout layout)
{
    return { layout.bounds(), layout.child(0).bounds().height };
}

// Nothing when everything fits.
std::optional<Bar> bar_of(View const& v, float offset, Scrollable::Scrollbar const& s)
{
    return scroll_bar::place(Axis::Vertical, v.bounds, v.content_height, offset, s);
}

// The offset that puts the scroller's top at `top`.
float offset_for_scroller(View const& v, Bar const& bar, float top) { return scroll_bar::offset_for(Axis::Vertical, bar, v.max_offset(), top); }

class Target final : public ScrollableTarget {
public:
    Target(ScrollState& state, View view)
        : m_state(state)
        , m_view(view)
    {
    }
    void scroll_to_y(float offset) override { m_state.offset = std::clamp(offset, 0.0f, m_view.max_offset()); }
    void scroll_by(float, float dy) override { scroll_to_y(m_view.offset_in(m_state) + dy); }

private:
    ScrollState& m_state;
    View m_view;
};

float wheel_pixels(mouse::ScrollDelta const& delta)
{
    return delta.unit == mouse::ScrollUnit::Lines ? delta.y * Scrollable::LINE_HEIGHT : delta.y;
}

Scrollable::Status status_of(ScrollState const& s, View const& v, std::optional<Bar> const& bar, Cursor cursor)
{
    if (s.grab)
        return Scrollable::Status::Dragged;
    if (bar && cursor.is_over(bar->rail))
        return Scrollable::Status::ScrollbarHovered;
    return cursor.is_over(v.bounds) ? Scrollable::Status::Hovered : Scrollable::Status::Active;
}

// The pointer as the content sees it: moved into its coordinates while it is over the
// visible part and not over the scrollbar, or while the content holds a press.
Cursor content_cursor(ScrollState const& s, View const& v, std::optional<Bar> const& bar, Cursor cursor, float offset)
{
    bool const over_content = cursor.is_over(v.bounds) && !(bar && cursor.is_over(bar->rail)) && !s.grab;
    if (!over_content && !s.content_pressed)
        return Cursor::unavailable();
    return cursor.translated(0, offset);
}

}

Scrollable::Style Scrollable::standard(Theme const& theme, Status status)
{
    auto const& e = theme.extended();
    Style style {
        .container = {},
        .rail = {
            .background = e.background.weak.color,
            .border = { .color = {}, .width = 0, .radius = Radius(2) },
            .scroller = e.background.strong.color,
            .scroller_border = { .color = {}, .width = 0, .radius = Radius(2) },
        },
    };
    switch (status) {
    case Status::Active:
    case Status::Hovered:
        break;
    case Status::ScrollbarHovered:
        style.rail.scroller = e.primary.strong.color;
        break;
    case Status::Dragged:
        style.rail.scroller = e.primary.base.color;
        break;
    }
    return style;
}

Tag Scrollable::tag() const
{
    return tag_of<ScrollState>();
}

State Scrollable::state() const
{
    ScrollState state;
    state.id = m_id;
    return State::make<ScrollState>(std::move(state));
}

std::vector<Tree> Scrollable::children() const
{
    // A new scroll area shows its top; its first layout tells how much.
    ScrollWindow const window {};
    ScrollWindowScope scope(window);
    std::vector<Tree> out;
    out.push_back(Tree::of(m_content));
    return out;
}

void Scrollable::diff(Tree& tree) const
{
    // Another id here shows another thing: it starts at the top.
    if (tree.state_as<ScrollState>().id != m_id)
        tree.state = state();
    auto const window = window_of(tree.state_as<ScrollState>());
    ScrollWindowScope scope(window);
    tree.diff_children(std::span(&m_content, 1));
}

layout::Node Scrollable::layout(Tree& tree, Limits const& limits) const
{
    Limits const own = limits.width(m_width).height(m_height);
    Limits const content_limits({}, { own.max().width, INFINITE });
    auto& s = tree.state_as<ScrollState>();
    s.laid_out_height = own.max().height;
    auto const window = window_of(s);
    layout::Node content = [&] {
        ScrollWindowScope scope(window);
        return m_content.widget().layout(tree.children[0], content_limits);
    }();
    Size const size = own.resolve(m_width, m_height, content.size);
    float top = window.top;
    if (window.shift != 0) {
        top = std::clamp(window.top + window.shift, 0.0f, std::max(0.0f, content.size.height - size.height));
        s.offset = top;
    }
    // Lazy content changes its height as it is made: a held scroller keeps what it
    // holds, so the next pointer move goes on from the offset shown.
    if (s.grab) {
        Rectangle const bounds { 0, 0, size.width, size.height };
        auto const before = bar_of({ bounds, s.laid_out_content }, window.top, m_scrollbar);
        auto const after = bar_of({ bounds, content.size.height }, top, m_scrollbar);
        if (before && after)
            *s.grab += before->scroller.y - after->scroller.y;
    }
    s.laid_out_height = size.height;
    s.laid_out_content = content.size.height;
    s.laid_out_offset = top;
    s.lazy = window.lazy;
    return layout::Node(size, { std::move(content) });
}

void Scrollable::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const& inherited, Layout layout,
    Cursor cursor, Rectangle const& viewport) const
{
    auto const& s = tree.state_as<ScrollState>();
    View const v = view_of(layout);
    float const offset = v.offset_in(s);
    auto const bar = bar_of(v, offset, m_scrollbar);
    Style const style = m_style(theme, status_of(s, v, bar, cursor));
    draw_background(renderer, v.bounds, style.container);
    Rectangle visible;
    if (!v.bounds.intersection(viewport, visible))
        return;
    kit::Style const handed { style.container.text_color.value_or(inherited.text_color) };
    Cursor const inside = content_cursor(s, v, bar, cursor, offset);
    renderer.with_layer(visible, [&] {
        renderer.with_translation({ 0, -offset }, [&] {
            m_content.widget().draw(tree.children[0], renderer, theme, handed, layout.child(0), inside, v.visible(offset, viewport));
        });
    });
    if (!bar)
        return;
    renderer.with_layer(visible, [&] { scroll_bar::draw(renderer, Axis::Vertical, *bar, m_scrollbar, style.rail); });
}

void Scrollable::operate(Tree& tree, Layout layout, Operation& op)
{
    auto& s = tree.state_as<ScrollState>();
    View const v = view_of(layout);
    Target target(s, v);
    op.scrollable(s.id, v.bounds, layout.child(0).bounds(), { 0, v.offset_in(s) }, target);
    op.traverse([&](Operation& inner) { m_content.widget().operate(tree.children[0], layout.child(0), inner); });
}

void Scrollable::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    auto& s = tree.state_as<ScrollState>();
    View const v = view_of(layout);
    auto const bar = bar_of(v, v.offset_in(s), m_scrollbar);

    // The scrollbar comes before the content, which never sees what it takes.
    if (auto const drag = scroll_bar::drag(Axis::Vertical, s.grab, bar, event, cursor, shell); drag.taken) {
        if (drag.start) {
            s.offset = offset_for_scroller(v, *bar, *drag.start);
            if (s.lazy)
                shell.invalidate_layout();
        }
        return;
    }

    float const offset = v.offset_in(s);
    Cursor const inside = content_cursor(s, v, bar, cursor, offset);
    shell.push_translation({ 0, -offset });
    m_content.widget().update(tree.children[0], event, layout.child(0), inside, shell, v.visible(offset, viewport));
    shell.pop_translation();

    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event); press && press->button == mouse::Button::Left)
        s.content_pressed = inside.is_available();
    else if (auto const* released = std::get_if<mouse::ButtonReleased>(&event); released && released->button == mouse::Button::Left)
        s.content_pressed = false;

    if (!shell.is_event_captured()) {
        if (auto const* wheel = std::get_if<mouse::WheelScrolled>(&event); wheel && cursor.is_over(v.bounds)) {
            float const before = offset;
            Target(s, v).scroll_by(0, -wheel_pixels(wheel->delta));
            if (v.offset_in(s) != before)
                shell.request_redraw();
            shell.capture_event();
        }
    }

    // Content made for the rows in view is made again for the rows now in view.
    if (s.lazy && v.offset_in(s) != s.laid_out_offset)
        shell.invalidate_layout();

    Status const now = status_of(s, v, bar_of(v, v.offset_in(s), m_scrollbar), cursor);
    if (s.last_status != now) {
        s.last_status = now;
        shell.request_redraw();
    }
}

Interaction Scrollable::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    auto const& s = tree.state_as<ScrollState>();
    View const v = view_of(layout);
    float const offset = v.offset_in(s);
    auto const bar = bar_of(v, offset, m_scrollbar);
    if (s.grab || (bar && cursor.is_over(bar->rail)))
        return Interaction::ScrollBar;
    Cursor const inside = content_cursor(s, v, bar, cursor, offset);
    if (!inside.is_available())
        return Interaction::None;
    return m_content.widget().mouse_interaction(tree.children[0], layout.child(0), inside, v.visible(offset, viewport));
}

std::unique_ptr<Overlay> Scrollable::overlay(Tree& tree, Layout layout, Vector translation)
{
    float const offset = view_of(layout).offset_in(tree.state_as<ScrollState>());
    return m_content.widget().overlay(tree.children[0], layout.child(0), translation - Vector { 0, offset });
}

}
