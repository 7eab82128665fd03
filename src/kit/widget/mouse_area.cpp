/*
 * Wrappers that change how pointer input passes between one child and what surrounds it. MouseArea
 * lets its child handle an event first and, if the child did not capture it, turns it into
 * messages, keeping the hover, the last click and a pending drag in the tree. Opaque also runs
 * after its child, then captures pointer events within its bounds. Inert works the other way round
 * and filters what the child gets to see. The shell's capture mark is what tells later handlers
 * that an event is taken.
 */
#include "kit/widget/mouse_area.hpp"

#include "kit/overlay.hpp"
#include "kit/shell.hpp"

namespace kit::widget {

namespace {

// How far the pressed pointer moves before it drags, in logical pixels.
constexpr float DRAG_DISTANCE = 4;

// Kept in the tree rather than in the widget, since a drag or a double click spans several events
// and the widget may be rebuilt between them.
struct AreaState {
    bool is_hovered { false };
    std::optional<mouse::Click> previous_click;
    std::optional<Point> pressed_at; // while a left press that may become a drag is held
};

}

Tag MouseArea::tag() const
{
    return tag_of<AreaState>();
}

State MouseArea::state() const
{
    return State::make<AreaState>();
}

void MouseArea::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    // The child goes first, so a control inside the area can take a press before the area turns it
    // into its own message.
    m_content.widget().update(tree.children[0], event, layout.child(0), cursor, shell, viewport);
    if (shell.is_event_captured())
        return;
    auto& state = tree.state_as<AreaState>();
    Rectangle const bounds = layout.bounds();
    bool const over = cursor.is_over(bounds);

    // A drag follows the pointer out of the area; a release anywhere ends it.
    if (state.pressed_at) {
        if (auto const* moved = std::get_if<mouse::CursorMoved>(&event)) {
            float const dx = moved->position.x - state.pressed_at->x;
            float const dy = moved->position.y - state.pressed_at->y;
            // Comparing squares avoids a root: an offset of 3 by 3 gives 18 and reaches the limit
            // of 16, one of 2 by 3 gives 13 and does not.
            if (dx * dx + dy * dy >= DRAG_DISTANCE * DRAG_DISTANCE) {
                // Cleared before publishing so that one press starts at most one drag. The return
                // skips the crossing check, but `is_hovered` keeps its old value, so a later event
                // still reports the crossing.
                state.pressed_at.reset();
                shell.publish(*m_on_drag);
                shell.capture_event();
                return;
            }
        } else if (std::holds_alternative<mouse::ButtonReleased>(event)) {
            state.pressed_at.reset();
        }
    }

    // Crossings fire between two events, whichever event moved the pointer.
    if (over != state.is_hovered) {
        // Storing the new side first means each crossing is reported once, even when no message is
        // set for it.
        state.is_hovered = over;
        if (over && m_on_enter)
            shell.publish(*m_on_enter);
        if (!over && m_on_exit)
            shell.publish(*m_on_exit);
    }
    // What follows needs the pointer inside. The drag and the exit come earlier because they
    // matter once it has left.
    if (!over)
        return;

    if (auto const* moved = std::get_if<mouse::CursorMoved>(&event)) {
        if (m_on_move)
            shell.publish(m_on_move({ moved->position.x - bounds.x, moved->position.y - bounds.y }));
    } else if (auto const* press = std::get_if<mouse::ButtonPressed>(&event)) {
        switch (press->button) {
        case mouse::Button::Left: {
            // The three handlers of a left press are independent and can all act on the same one.
            // The press is captured only if one of them uses it, so an area without them lets it
            // through.
            if (m_on_press) {
                shell.publish(*m_on_press);
                shell.capture_event();
            }
            // This only arms the drag; its message waits until the pointer has moved far enough.
            if (m_on_drag) {
                state.pressed_at = cursor.position();
                shell.capture_event();
            }
            if (m_on_double_click) {
                auto const click = mouse::Click::next(*cursor.position(), mouse::Button::Left, shell.now(), state.previous_click);
                // Each press is remembered, double or not, because the next one is judged against
                // it and its time.
                state.previous_click = click;
                if (click.kind == mouse::Click::Kind::Double) {
                    shell.publish(*m_on_double_click);
                    shell.capture_event();
                }
            }
            break;
        }
        case mouse::Button::Right:
            if (m_on_right_press) {
                shell.publish(*m_on_right_press);
                shell.capture_event();
            }
            break;
        case mouse::Button::Middle:
            if (m_on_middle_press) {
                shell.publish(*m_on_middle_press);
                shell.capture_event();
            }
            break;
        case mouse::Button::Back:
        case mouse::Button::Forward:
            break;
        }
    } else if (auto const* release = std::get_if<mouse::ButtonReleased>(&event)) {
        // No earlier press is checked, so a left release inside the area counts even if the button
        // went down elsewhere.
        if (release->button == mouse::Button::Left && m_on_release) {
            shell.publish(*m_on_release);
            shell.capture_event();
        }
    } else if (auto const* wheel = std::get_if<mouse::WheelScrolled>(&event)) {
        if (m_on_scroll) {
            shell.publish(m_on_scroll(wheel->delta));
            shell.capture_event();
        }
    }
}

Interaction MouseArea::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    // The child's own cursor wins; the area's is a fallback for places where the child has none to
    // give.
    Interaction const inner = m_content.widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
    if (inner != Interaction::None || !m_interaction || !cursor.is_over(layout.bounds()))
        return inner;
    return *m_interaction;
}

void Opaque::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    m_content.widget().update(tree.children[0], event, layout.child(0), cursor, shell, viewport);
    // Other events, such as keys, are not captured here and go on as the child left them.
    bool const pointer = std::holds_alternative<mouse::ButtonPressed>(event) || std::holds_alternative<mouse::ButtonReleased>(event)
        || std::holds_alternative<mouse::CursorMoved>(event) || std::holds_alternative<mouse::WheelScrolled>(event);
    if (pointer && cursor.is_over(layout.bounds()))
        shell.capture_event();
}

Interaction Opaque::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    Interaction const inner = m_content.widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
    // Idle rather than None marks the spot as occupied while still showing a plain cursor.
    if (inner == Interaction::None && cursor.is_over(layout.bounds()))
        return Interaction::Idle;
    return inner;
}

void Inert::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    // The child is still drawn in full; hiding the pointer only keeps it from looking hovered.
    m_content.widget().draw(tree.children[0], r, theme, style, layout.child(0), m_inert ? Cursor::unavailable() : cursor, viewport);
}

void Inert::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    // Window events still go through while inert, so the child does not miss them, but with the
    // pointer hidden as in draw.
    if (m_inert && !is_window_event(event))
        return;
    m_content.widget().update(tree.children[0], event, layout.child(0), m_inert ? Cursor::unavailable() : cursor, shell, viewport);
}

Interaction Inert::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    if (m_inert)
        return Interaction::None;
    return m_content.widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
}

std::unique_ptr<Overlay> Inert::overlay(Tree& tree, Layout layout, Vector translation)
{
    if (m_inert)
        return nullptr;
    return m_content.widget().overlay(tree.children[0], layout.child(0), translation);
}

}
