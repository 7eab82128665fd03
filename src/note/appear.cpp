/*
 * Wraps a widget so that it grows into place when it first appears. The tree state holds the start
 * time and the progress t from 0 to 1; update advances t on redraw events, and layout and draw
 * derive width and scale from it.
 */
#include "note/appear.hpp"

#include "kit/renderer.hpp"
#include "kit/shell.hpp"

#include <algorithm>
#include <chrono>

namespace note {

namespace {

constexpr float DURATION = 0.18f;
constexpr float START_SCALE = 0.7f;

}

float appear_ease(float t)
{
    // Fast at first, then slowing: 0 gives 0, 0.5 gives 0.875 and 1 gives 1.
    float const u = 1 - t;
    return 1 - u * u * u;
}

kit::Tag Appear::tag() const
{
    return kit::tag_of<AppearState>();
}

kit::State Appear::state() const
{
    return kit::State::make<AppearState>(AppearState { std::chrono::steady_clock::now(), 0 });
}

kit::layout::Node Appear::layout(kit::Tree& tree, kit::Limits const& limits) const
{
    // The child is laid out under the full limits, so its content doesn't reflow during the
    // animation. Only the reported width grows: at t 0.5 a child 100 wide takes 87.5.
    kit::layout::Node child = m_content.widget().layout(tree.children[0], limits);
    float const t = tree.state_as<AppearState>().t;
    kit::Size const size { child.size.width * appear_ease(t), child.size.height };
    return kit::layout::Node(size, { std::move(child) });
}

void Appear::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const& theme, kit::Style const& style,
    kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    if (layout.child_count() == 0)
        return;
    float const t = tree.state_as<AppearState>().t;
    kit::Layout const child = layout.child(0);
    // Once finished, the child is drawn directly and gets the real cursor back.
    if (t >= 1) {
        m_content.widget().draw(tree.children[0], renderer, theme, style, child, cursor, viewport);
        return;
    }
    float const s = START_SCALE + (1 - START_SCALE) * appear_ease(t);
    kit::Point const outer = layout.bounds().center();
    kit::Point const inner = child.bounds().center();
    // The child's centre lands on the wrapper's, scaled by s about it.
    kit::Transform const transform { s, s, outer.x - s * inner.x, outer.y - s * inner.y };
    renderer.with_layer(layout.bounds(), [&] {
        renderer.with_transform(transform, [&] {
            m_content.widget().draw(tree.children[0], renderer, theme, style, child, kit::Cursor::unavailable(), viewport);
        });
    });
}

void Appear::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const& viewport)
{
    auto& state = tree.state_as<AppearState>();
    if (auto const* frame = std::get_if<kit::core::window_event::RedrawRequested>(&event); frame && state.t < 1) {
        // A frame time before the start counts as 0. After 0.09 seconds t is 0.5.
        float const elapsed = std::max(0.0f, std::chrono::duration<float>(frame->now - state.start).count());
        state.t = std::min(elapsed / DURATION, 1.0f);
        // The width depends on t, so each step needs a new layout as well as another frame; both
        // requests stop once t has reached 1.
        shell.invalidate_layout();
        shell.request_redraw();
    }
    Wrapper::update(tree, event, layout, cursor, shell, viewport);
}

}
