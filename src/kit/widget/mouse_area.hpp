#pragma once

#include "kit/fwd.hpp"
#include "kit/widget/wrapper.hpp"

#include <functional>
#include <optional>

namespace kit::widget {

// Invisible over its child: turns presses, releases, double clicks, crossings, moves
// and wheel turns inside it into messages. A handled press is captured.
class MouseArea final : public Wrapper {
public:
    explicit MouseArea(Element content)
        : Wrapper(std::move(content))
    {
    }

    MouseArea on_press(AnyMessage m) && { return m_on_press = std::move(m), std::move(*this); }
    MouseArea on_release(AnyMessage m) && { return m_on_release = std::move(m), std::move(*this); }
    // Sent after the second click's press message.
    MouseArea on_double_click(AnyMessage m) && { return m_on_double_click = std::move(m), std::move(*this); }
    // Sent once when the pointer, pressed inside, has moved a few pixels with the left
    // button held. A window moved from here starts then, not at the press: a moving
    // window takes the pointer, and the second click of a double click with it.
    MouseArea on_drag(AnyMessage m) && { return m_on_drag = std::move(m), std::move(*this); }
    MouseArea on_right_press(AnyMessage m) && { return m_on_right_press = std::move(m), std::move(*this); }
    MouseArea on_middle_press(AnyMessage m) && { return m_on_middle_press = std::move(m), std::move(*this); }
    MouseArea on_enter(AnyMessage m) && { return m_on_enter = std::move(m), std::move(*this); }
    MouseArea on_exit(AnyMessage m) && { return m_on_exit = std::move(m), std::move(*this); }
    // The position is relative to the area's corner.
    MouseArea on_move(std::function<AnyMessage(Point)> f) && { return m_on_move = std::move(f), std::move(*this); }
    MouseArea on_scroll(std::function<AnyMessage(mouse::ScrollDelta)> f) && { return m_on_scroll = std::move(f), std::move(*this); }
    MouseArea interaction(Interaction i) && { return m_interaction = i, std::move(*this); }

    Tag tag() const override;
    State state() const override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;

private:
    std::optional<AnyMessage> m_on_press;
    std::optional<AnyMessage> m_on_release;
    std::optional<AnyMessage> m_on_double_click;
    std::optional<AnyMessage> m_on_drag;
    std::optional<AnyMessage> m_on_right_press;
    std::optional<AnyMessage> m_on_middle_press;
    std::optional<AnyMessage> m_on_enter;
    std::optional<AnyMessage> m_on_exit;
    std::function<AnyMessage(Point)> m_on_move;
    std::function<AnyMessage(mouse::ScrollDelta)> m_on_scroll;
    std::optional<Interaction> m_interaction;
};

inline MouseArea mouse_area(Element content) { return MouseArea(std::move(content)); }

// Takes every press, release, move and wheel turn inside its bounds, and the cursor,
// so nothing below sees them.
class Opaque final : public Wrapper {
public:
    explicit Opaque(Element content)
        : Wrapper(std::move(content))
    {
    }
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
};

inline Opaque opaque(Element content) { return Opaque(std::move(content)); }

// While inert, the child is drawn as if the pointer were outside the window, gets
// only window events, shows no cursor and no overlay.
class Inert final : public Wrapper {
public:
    Inert(Element content, bool inert)
        : Wrapper(std::move(content))
        , m_inert(inert)
    {
    }
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    bool m_inert;
};

inline Inert inert(Element content, bool inert = true) { return Inert(std::move(content), inert); }

}
