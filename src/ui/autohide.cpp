/*
 * Shows the wrapped child while the pointer is near it and slides it in and out at the pane edge.
 * Pointer events only switch the target `shown` or note when the pointer left; redraw frames time
 * the delay and move `visibility` towards the target, asking for further frames until it arrives.
 * Drawing follows `visibility`, while input, pointer shape and overlays follow `shown`, so a child
 * sliding out is still seen but no longer reacts.
 */
#include "ui/autohide.hpp"

#include "kit/overlay.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"

#include <optional>

namespace ui {

namespace {

struct AutohideState {
    // When the pointer left the hot zone; none while inside or once hidden.
    std::optional<kit::Instant> hide_at {};
    // Start of the running slide; none until its first frame.
    std::optional<kit::Instant> slide_start {};
    // Visibility when the slide began.
    float from { 0 };
    // 0 hidden, 1 fully shown.
    float visibility { 0 };
    // The target: the child should be shown.
    bool shown { false };
};

// How far the sliding child has still to go: fast at first, settling gently.
float slide_offset(float visibility)
{
    // `visibility` moves evenly in time and the easing happens here: at 0.5 only 0.125 of the way
    // is left. Sliding out runs the same curve backwards, so the child starts slowly.
    float const rest = 1 - visibility;
    return rest * rest * rest;
}

}

kit::Tag Autohide::tag() const
{
    return kit::tag_of<AutohideState>();
}

kit::State Autohide::state() const
{
    return kit::State::make<AutohideState>();
}

kit::Rectangle Autohide::hot_zone(kit::Rectangle const& b) const
{
    // The zone goes `m_margin` towards the pane edge and REACH on the other sides: a 200 by 40
    // child with a margin of 12 gets 296 by 100.
    if (m_anchor == Anchor::Bottom)
        return { b.x - REACH, b.y - REACH, b.width + 2 * REACH, b.height + REACH + m_margin };
    return { b.x - m_margin, b.y - REACH, b.width + REACH + m_margin, b.height + 2 * REACH };
}

void Autohide::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const& viewport)
{
    auto& state = tree.state_as<AutohideState>();
    bool const pointer = std::holds_alternative<kit::mouse::CursorMoved>(event) || std::holds_alternative<kit::mouse::CursorLeft>(event);
    auto const* frame = std::get_if<kit::window_event::RedrawRequested>(&event);
    if (pointer) {
        bool const inside = std::holds_alternative<kit::mouse::CursorMoved>(event) && cursor.is_over(hot_zone(layout.bounds()));
        if (inside) {
            state.hide_at.reset();
            if (!state.shown) {
                state.shown = true;
                state.slide_start.reset();
                // Starting from the present visibility keeps a child caught halfway out from
                // jumping; the rest of the way still takes the full SLIDE.
                state.from = state.visibility;
                shell.request_redraw();
            }
        } else if (state.shown && !state.hide_at) {
            // Only the first event outside sets the time, so further movement out there does not
            // put off the hiding.
            state.hide_at = shell.now();
            shell.request_redraw_at(shell.now() + HIDE_DELAY);
        }
    } else if (frame) {
        kit::Instant const t = frame->now;
        if (state.hide_at) {
            // A frame may come early for some other reason; it renews the request for the same
            // deadline.
            if (t - *state.hide_at < HIDE_DELAY) {
                shell.request_redraw_at(*state.hide_at + HIDE_DELAY);
            } else {
                state.hide_at.reset();
                state.shown = false;
                state.slide_start.reset();
                state.from = state.visibility;
            }
        }
        float const target = state.shown ? 1 : 0;
        if (state.visibility != target) {
            // The slide counts from its first frame, which therefore has p = 0 and leaves
            // visibility at `from`.
            if (!state.slide_start)
                state.slide_start = t;
            float const p = std::chrono::duration<float>(t - *state.slide_start) / std::chrono::duration<float>(SLIDE);
            if (p >= 1) {
                state.visibility = target;
            } else {
                state.visibility = state.from + p * (target - state.from);
                shell.request_redraw();
            }
        }
    }
    // Frames pass even while hidden; other events need `shown`, which the pointer move that
    // summons the child has already set.
    if (state.shown || frame)
        Wrapper::update(tree, event, layout, cursor, shell, viewport);
}

void Autohide::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const& theme, kit::Style const& style,
    kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    auto const& state = tree.state_as<AutohideState>();
    float const v = state.visibility;
    if (v <= 0)
        return;
    if (v >= 1) {
        Wrapper::draw(tree, renderer, theme, style, layout, cursor, viewport);
        return;
    }
    // Mid-slide the child shows no hover effects.
    kit::Rectangle const b = layout.bounds();
    float const e = slide_offset(v);
    kit::Rectangle clip;
    kit::Vector shift;
    if (m_anchor == Anchor::Bottom) {
        clip = { b.x - 32, b.y - 32, b.width + 64, b.height + m_margin + 32 };
        // With a height of 40 and a margin of 12 the full shift is 84: the clip ends 52 below the
        // child's top, and the extra 32 also carries out what is drawn just above the child.
        shift = { 0, e * (b.height + m_margin + 32) };
    } else {
        clip = { b.x - m_margin, b.y - 32, b.width + 32 + m_margin, b.height + 64 };
        shift = { -e * (b.width + m_margin + 32), 0 };
    }
    renderer.with_layer(clip, [&] {
        renderer.with_translation(shift, [&] { Wrapper::draw(tree, renderer, theme, style, layout, kit::Cursor::unavailable(), viewport); });
    });
}

kit::Interaction Autohide::mouse_interaction(kit::Tree const& tree, kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    if (!tree.state_as<AutohideState>().shown)
        return kit::Interaction::None;
    return Wrapper::mouse_interaction(tree, layout, cursor, viewport);
}

std::unique_ptr<kit::Overlay> Autohide::overlay(kit::Tree& tree, kit::Layout layout, kit::Vector translation)
{
    if (!tree.state_as<AutohideState>().shown)
        return nullptr;
    return Wrapper::overlay(tree, layout, translation);
}

}
