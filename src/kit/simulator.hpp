#pragma once

#include "kit/fwd.hpp"
#include "kit/clipboard.hpp"
#include "kit/element.hpp"
#include "kit/shell.hpp"
#include "kit/theme.hpp"
#include "kit/tree.hpp"

#include <functional>
#include <vector>

class QImage;

namespace kit {

// A window without a window: builds the tree from a view, feeds it synthetic events
// on a fake clock, and collects what came out (messages, captured flags, redraw
// requests, the cursor shape), or draws it into an image.
class Simulator {
public:
    Simulator(std::function<Element()> view, Size size, Theme theme);

    Status event(Event const&);
    Status move_to(Point);
    // Moves there, then presses and releases the left button.
    void click(Point);
    Status press(mouse::Button);
    Status release(mouse::Button);
    Status leave();
    Status key(keyboard::KeyPressed);
    // A redraw at the fake clock's instant, as the window sends every frame.
    Status frame();
    void advance(std::chrono::milliseconds);
    // Runs an operation over the tree as the runtime does; what it answers is
    // collected with the messages.
    void operate(Operation&);

    std::vector<AnyMessage> take_messages() { return std::exchange(m_messages, {}); }
    template<typename M>
    std::vector<M> take() 
    {
        std::vector<M> out;
        for (auto& m : take_messages())
            out.push_back(take_message<M>(std::move(m)));
        return out;
    }
    RedrawRequest redraw_request() const { return m_redraw; }
    std::optional<InputMethod> const& input_method() const { return m_input_method; }
    Interaction interaction();
    Cursor cursor() const { return m_cursor; }
    Instant now() const { return m_now; }
    Tree& tree() { return m_tree; }
    MemoryClipboard& clipboard() { return m_clipboard; }

    QImage render(float scale_factor = 1);

private:
    std::function<Element()> m_view;
    Size m_size;
    Theme m_theme;
    Tree m_tree;
    Cursor m_cursor;
    Instant m_now { std::chrono::steady_clock::time_point(std::chrono::hours(1)) };
    std::vector<AnyMessage> m_messages;
    MemoryClipboard m_clipboard;
    RedrawRequest m_redraw;
    std::optional<InputMethod> m_input_method;
};

}
