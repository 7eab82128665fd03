/*
 * Draws a pill-shaped switch and turns a left press on it into a message. layout settles the box,
 * draw picks a style by hover and on state and paints the track and then the knob over it, and
 * update publishes through the shell. The switch does not flip itself: m_is_on stays as it was
 * built, so a change shows once a toggler is built with the new value.
 */
#include "kit/widget/toggler.hpp"

#include "kit/renderer.hpp"
#include "kit/shell.hpp"

#include <algorithm>
#include <cmath>

namespace kit::widget {

Toggler::Style Toggler::standard(Theme const& theme, Status status, bool is_on)
{
    auto const& p = theme.extended();
    Style s {
        .track = is_on ? p.primary.base.color : p.background.strong.color,
        .track_border = {},
        .track_border_width = 0,
        .knob = is_on ? p.primary.base.text : p.background.base.color,
        .knob_inset = 0.2f,
    };
    // Only hover changes the look, and only that of the track; Disabled keeps the active colours
    // here.
    if (status == Status::Hovered)
        s.track = is_on ? p.primary.strong.color : p.background.strongest.color;
    return s;
}

layout::Node Toggler::layout(Tree&, Limits const& limits) const
{
    Sizing const s = size();
    return layout::Node(limits.width(s.width).height(s.height).resolve(s.width, s.height, { 2 * m_height, m_height }));
}

void Toggler::draw(Tree const&, Renderer& renderer, Theme const& theme, kit::Style const&, Layout layout, Cursor cursor, Rectangle const&) const
{
    Rectangle const b = layout.bounds();
    // Disabled looks like active: the switch is only shown, not offered.
    Status const status = m_on_toggle && cursor.is_over(b) ? Status::Hovered : Status::Active;
    Style const style = m_style(theme, status, m_is_on);
    float const radius = b.height / 2;
    renderer.fill_quad({ b, { .color = style.track_border, .width = style.track_border_width, .radius = Radius(radius) }, {}, false }, style.track);
    // With a height of 18 and an inset of 0.2 the gap is 3.6 and the knob 10.8; in a track 36 wide
    // the knob starts 3.6 from the left when off and 21.6 when on.
    float const inset = style.knob_inset * b.height;
    float const knob = b.height - 2 * inset;
    float const x = m_is_on ? b.right() - inset - knob : b.x + inset;
    renderer.fill_quad({ { x, b.y + inset, knob, knob }, { .color = {}, .width = 0, .radius = Radius(knob / 2) }, {}, false }, style.knob);
}

void Toggler::update(Tree&, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const&)
{
    auto const* press = std::get_if<mouse::ButtonPressed>(&event);
    if (!press || press->button != mouse::Button::Left || !m_on_toggle || !cursor.is_over(layout.bounds()))
        return;
    shell.publish(m_on_toggle(!m_is_on));
    shell.capture_event();
}

Interaction Toggler::mouse_interaction(Tree const&, Layout layout, Cursor cursor, Rectangle const&) const
{
    if (!cursor.is_over(layout.bounds()))
        return Interaction::None;
    return m_on_toggle ? Interaction::Pointer : Interaction::Idle;
}

}
