#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/core/message.hpp"
#include "kit/tree.hpp"
#include "text/font.hpp"
#include "text/paragraph.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::widget {

// A list of entries in an overlay, anchored below a control (above it when there is
// more room there), scrolling when it does not fit. Picking an entry closes it and
// publishes the entry's message; a press outside the menu and its control closes it
// and goes on to what lies below. While open it takes the keys: Up and Down move the
// highlight, Enter picks the highlighted entry, Escape closes.
class Menu {
public:
    struct Style {
        Color background {};
        Border border {};
        Color text {};
        Color highlighted_text {};
        Color highlighted_background {};
        Shadow shadow {};
    };

    struct Entries {
        std::vector<std::string> labels {};
        float text_size { 16 };
        text::LineHeight line_height {};
        text::FontDescriptor font {};
        Padding padding {};
    };

    using StyleFn = std::function<Style(Theme const&)>;

    bool is_open() const { return m_open; }
    // The highlight starts on `highlighted`, the entry shown as chosen, if any.
    void open(std::optional<std::size_t> highlighted = std::nullopt);
    void close() { m_open = false; }
    std::optional<std::size_t> highlighted() const { return m_highlighted; }
    // Up or Down over `count` entries: from none, Down goes to the first, Up to the last.
    void step(bool up, std::size_t count);

    // Nothing while closed. `anchor` is the control in window coordinates; the menu
    // is as wide as `width`. It borrows this menu for one pass.
    std::unique_ptr<Overlay> overlay(Rectangle anchor, float width, Entries entries, StyleFn style, std::function<AnyMessage(std::size_t)> on_pick);

private:
    bool m_open { false };
    std::optional<std::size_t> m_highlighted {};
    // The tree of the open list (its scroll offset, its hovered entry).
    Tree m_tree {};
};

}
