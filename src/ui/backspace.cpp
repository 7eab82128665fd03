/*
 * Turns Backspace into a message when the wrapped input is focused. Focus is looked up at each
 * press by sending a `FocusProbe` through the child, so no copy of it is kept here.
 */
#include "ui/backspace.hpp"

#include "kit/core/operation.hpp"
#include "kit/shell.hpp"

namespace ui {

namespace {

// Asks the child whether it holds the keyboard focus.
class FocusProbe final : public kit::Operation {
public:
    void focusable(std::optional<kit::Id> const&, kit::Rectangle, kit::Focusable& target) override
    {
        // Once a focused target is found, later ones cannot clear the answer.
        m_focused = m_focused || target.is_focused();
    }
    bool focused() const { return m_focused; }

private:
    bool m_focused { false };
};

bool is_backspace(kit::Event const& event)
{
    auto const* key = std::get_if<kit::keyboard::KeyPressed>(&event);
    return key && key->key.is(kit::keyboard::Named::Backspace);
}

}

void Backspace::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const& viewport)
{
    if (m_enabled && is_backspace(event)) {
        FocusProbe probe;
        Wrapper::operate(tree, layout, probe);
        if (probe.focused()) {
            shell.publish(m_message);
            shell.capture_event();
            // Without this return the child would still be given the key.
            return;
        }
    }
    Wrapper::update(tree, event, layout, cursor, shell, viewport);
}

}
