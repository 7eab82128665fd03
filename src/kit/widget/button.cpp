/*
 * Wraps one content element and publishes a message when a left press and its release both land on
 * the button. The content sees each event first, and the button acts only on what that leaves
 * uncaptured. The press is remembered in the state tree because the widget itself is rebuilt, and
 * drawing derives the status afresh from that state and the cursor.
 */
#include "kit/widget/button.hpp"

#include "kit/widget/container.hpp"
#include "kit/shell.hpp"

namespace kit::widget {

namespace {

struct ButtonState {
    bool is_pressed { false };
    // Empty until the first status is recorded, so that first comparison always asks for a redraw.
    std::optional<Button::Status> last_status;
};

}

Tag Button::tag() const
{
    return tag_of<ButtonState>();
}

State Button::state() const
{
    return State::make<ButtonState>();
}

layout::Node Button::layout(Tree& tree, Limits const& limits) const
{
    return layout::padded(limits, m_width, m_height, m_padding, Alignment::Start, Alignment::Start, m_content, tree.children[0]);
}

// A press held while the pointer moves off shows as Active and turns Pressed again when it
// returns, since leaving does not clear the flag.
Button::Status Button::status(Tree const& tree, Layout layout, Cursor cursor) const
{
    if (!m_on_press)
        return Status::Disabled;
    bool const over = cursor.is_over(layout.bounds());
    if (over && tree.state_as<ButtonState>().is_pressed)
        return Status::Pressed;
    return over ? Status::Hovered : Status::Active;
}

void Button::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const&, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    Style const style = m_style ? m_style(theme, status(tree, layout, cursor)) : Style { .background = std::nullopt, .text_color = theme.palette().text };
    draw_background(renderer, layout.bounds(), { style.text_color, style.background, style.border, style.shadow, style.snap });
    m_content.widget().draw(tree.children[0], renderer, theme, kit::Style { style.text_color }, layout.child(0), cursor, viewport);
}

void Button::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    // Content goes first so that a control nested inside can take the press without also pressing
    // this button.
    m_content.widget().update(tree.children[0], event, layout.child(0), cursor, shell, viewport);
    if (shell.is_event_captured())
        return;
    auto& state = tree.state_as<ButtonState>();
    Rectangle const bounds = layout.bounds();
    if (auto const* press = std::get_if<mouse::ButtonPressed>(&event); press && press->button == mouse::Button::Left) {
        if (m_on_press && cursor.is_over(bounds)) {
            state.is_pressed = true;
            shell.capture_event();
        }
    } else if (auto const* release = std::get_if<mouse::ButtonReleased>(&event); release && release->button == mouse::Button::Left) {
        // The release is captured wherever it lands, because the press began here; off the button
        // it publishes nothing, which lets the user back out. The message is checked again since
        // it may have gone since the press.
        if (state.is_pressed) {
            state.is_pressed = false;
            if (m_on_press && cursor.is_over(bounds))
                shell.publish(*m_on_press);
            shell.capture_event();
        }
    }
    // Compared after the press flag is settled, so a redraw is requested only when the look may
    // change, not on every pointer move.
    Status const now = status(tree, layout, cursor);
    if (state.last_status != now) {
        state.last_status = now;
        shell.request_redraw();
    }
}

Interaction Button::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    Interaction const inner = m_content.widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
    if (inner != Interaction::None)
        return inner;
    if (!cursor.is_over(layout.bounds()))
        return Interaction::None;
    // A disabled button answers Idle, not None, so callers that pass over None stop here.
    return m_on_press ? Interaction::Pointer : Interaction::Idle;
}

}
