/*
 * Draws an animated checkbox and runs it as a widget. The drawing functions keep no state:
 * progress and direction fix the fill, tick, scale and halo. In the widget a completed click only
 * publishes; when `diff` then meets the new value it marks a start, the next redraw frame stamps
 * the start time, and `draw` turns the elapsed time into progress. Each frame of a run asks for
 * another.
 */
#include "check.hpp"

#include "kit/frame.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"
#include "theme/theme.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace ui::check {

namespace {

using kit::Color;
using kit::Point;
using theme::ColorRole;
using theme::role;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float cube(float v)
{
    return v * v * v;
}

// Fill, tick and scale of the box at t of the animation.
struct Look {
    float fill;
    float tick;
    float scale;
};

Look look_at(bool checking, float t)
{
    constexpr float PI = std::numbers::pi_v<float>;
    if (checking) {
        // The pieces meet at 1, so the bounce has no jump: the box dips to 0.86 at t = 0.125, is
        // back at 0.25, swells to 1.1 at 0.5 and rests from 0.75.
        float const scale = t <= 0.25f ? 1 - 0.14f * std::sin(4 * PI * t)
            : t <= 0.75f               ? 1 + 0.1f * std::sin(2 * PI * (t - 0.25f))
                                       : 1;
        // The parts overlap: the fill is complete at t = 0.35, while the tick runs from 0.2 to
        // 0.75.
        return { 1 - cube(1 - clamp01(t / 0.35f)), 1 - cube(1 - clamp01((t - 0.2f) / 0.55f)), scale };
    }
    // The tick is gone by 0.6 and the fill fades from 0.2 until the end; the scale dips once, to
    // 0.9 halfway.
    return { cube(1 - clamp01((t - 0.2f) / 0.8f)), cube(1 - clamp01(t / 0.6f)), 1 - 0.1f * std::sin(PI * t) };
}

float distance(Point a, Point b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point along(Point from, Point to, float fraction)
{
    return { from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction };
}

}

bool draw_checkbox(kit::Frame& frame, kit::Rectangle bounds, bool checking, float progress, bool hovered)
{
    float const t = clamp01(progress);
    Look const look = look_at(checking, t);
    float const s = look.scale;
    // Scales about the centre: at 0.86 a box of 20 becomes 17.2, inset by 1.4 on each side.
    kit::Rectangle const box { bounds.x + bounds.width * (1 - s) / 2, bounds.y + bounds.height * (1 - s) / 2, bounds.width * s,
        bounds.height * s };
    Color const accent = role(ColorRole::Accent);
    Color const comment = role(ColorRole::Comment);
    Color const border = hovered ? accent : look.fill > 0 ? comment.mix(accent, look.fill) : comment;
    kit::Path const outline = kit::Path::of_rounded_rectangle(box, kit::Radius(4 * s));
    frame.fill(outline, accent.with_alpha(accent.a * look.fill));
    frame.stroke(outline, { border, 1.5f });

    if (checking && t < 1) {
        // Until t = 0.15 the halo lies on the unscaled bounds. For a width of 20, t = 0.575 gives
        // u = 0.875, so it reaches 7.9 outwards with 0.075 of the accent's alpha left.
        float const u = 1 - cube(1 - clamp01((t - 0.15f) / 0.85f));
        float const g = 0.45f * bounds.width * u;
        kit::Rectangle const halo { bounds.x - g, bounds.y - g, bounds.width + 2 * g, bounds.height + 2 * g };
        frame.stroke(kit::Path::of_rounded_rectangle(halo, kit::Radius(g + 4)), { accent.with_alpha(accent.a * 0.6f * (1 - u)), 1.5f });
    }
    // Skips the shortest ticks, which the round caps would turn into a dot.
    if (look.tick > 0.05f)
        draw_tick(frame, box, look.tick, role(ColorRole::Bg));
    return t < 1;
}

void draw_tick(kit::Frame& frame, kit::Rectangle box, float progress, Color color)
{
    Point const p0 { box.x + 0.26f * box.width, box.y + 0.52f * box.height };
    Point const p1 { box.x + 0.43f * box.width, box.y + 0.69f * box.height };
    Point const p2 { box.x + 0.75f * box.width, box.y + 0.33f * box.height };
    float const l1 = distance(p0, p1);
    float const l2 = distance(p1, p2);
    // Progress is shared over the length of both strokes, so the pen keeps one pace round the
    // corner. In a box of 20 they measure about 4.8 and 9.6; progress 0.5 gives 7.2, the first
    // stroke and a quarter of the second.
    float const d = clamp01(progress) * (l1 + l2);
    kit::Path tick;
    tick.move_to(p0);
    if (d <= l1) {
        // A box of no size has strokes of length 0, so the division is guarded.
        tick.line_to(along(p0, p1, l1 > 0 ? d / l1 : 0));
    } else {
        tick.line_to(p1);
        tick.line_to(along(p1, p2, l2 > 0 ? (d - l1) / l2 : 0));
    }
    frame.stroke(tick, { color, std::max(0.14f * box.width, 1.6f), kit::LineCap::Round, kit::LineJoin::Round });
}

}

namespace {

struct CheckState {
    // The latest frame the widget saw.
    kit::Instant now {};
    // The running animation; none when idle.
    std::optional<kit::Instant> started {};
    // A toggle seen since the last frame: its animation starts at the next frame,
    // so time spent idle before it never counts.
    bool starting { false };
    std::uint64_t key { 0 };
    bool checked { false };
    bool pressed { false };
    // Kept only to notice a change in `update`; `draw` tests the cursor itself.
    bool hovered { false };

    float progress() const
    {
        // Holds the first look of the new direction until a frame gives the start time. Idle
        // counts as 1, the end state, and a late frame may give more than 1, which `draw_checkbox`
        // clamps.
        if (starting)
            return 0;
        if (!started)
            return 1;
        auto const duration = checked ? ui::check::CHECKING_DURATION : ui::check::UNCHECKING_DURATION;
        return std::chrono::duration<float>(now - *started) / std::chrono::duration<float>(duration);
    }
};

}

kit::layout::Node Check::layout(kit::Tree&, kit::Limits const& limits) const
{
    kit::Sizing const s = size();
    return kit::layout::Node(limits.width(s.width).height(s.height).resolve(s.width, s.height, { m_size, m_size }));
}

kit::Tag Check::tag() const
{
    return kit::tag_of<CheckState>();
}

kit::State Check::state() const
{
    // Starts with the current value, so a new checkbox does not animate in.
    return kit::State::make<CheckState>(CheckState { .key = m_key, .checked = m_checked });
}

void Check::diff(kit::Tree& tree) const
{
    auto& state = tree.state_as<CheckState>();
    if (state.key != m_key) {
        // Another item moved into this place: it shows its own state, unanimated.
        state.key = m_key;
        state.checked = m_checked;
        state.started.reset();
        state.starting = false;
        // A press begun on the former item must not toggle this one.
        state.pressed = false;
    } else if (state.checked != m_checked) {
        // A toggle during a run drops that run and begins the new one at progress 0.
        state.checked = m_checked;
        state.started.reset();
        state.starting = true;
    }
}

void Check::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const&, kit::Style const&, kit::Layout layout,
    kit::Cursor cursor, kit::Rectangle const&) const
{
    auto const& state = tree.state_as<CheckState>();
    kit::Rectangle const bounds = layout.bounds();
    // The halo is drawn beyond the box; the frame does not clip it.
    kit::Frame frame(bounds.size());
    ui::check::draw_checkbox(frame, { 0, 0, bounds.width, bounds.height }, state.checked, state.progress(), cursor.is_over(bounds));
    renderer.draw_geometry(std::move(frame).into_geometry(), bounds.position());
}

void Check::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const&)
{
    auto& state = tree.state_as<CheckState>();
    bool const over = cursor.is_over(layout.bounds());
    if (auto const* press = std::get_if<kit::mouse::ButtonPressed>(&event); press && press->button == kit::mouse::Button::Left) {
        if (over) {
            state.pressed = true;
            shell.capture_event();
        }
    } else if (auto const* release = std::get_if<kit::mouse::ButtonReleased>(&event); release && release->button == kit::mouse::Button::Left) {
        // Only a press that began here counts, and releasing elsewhere cancels it.
        if (state.pressed) {
            state.pressed = false;
            if (over) {
                shell.publish(m_on_toggle);
                shell.capture_event();
            }
        }
    } else if (auto const* frame = std::get_if<kit::window_event::RedrawRequested>(&event)) {
        state.now = frame->now;
        if (state.starting) {
            state.starting = false;
            state.started = frame->now;
        }
        if (state.started) {
            if (state.progress() >= 1)
                state.started.reset();
            shell.request_redraw();
        }
    }
    if (over != state.hovered) {
        state.hovered = over;
        shell.request_redraw();
    }
}

kit::Interaction Check::mouse_interaction(kit::Tree const&, kit::Layout layout, kit::Cursor cursor, kit::Rectangle const&) const
{
    return cursor.is_over(layout.bounds()) ? kit::Interaction::Pointer : kit::Interaction::None;
}
