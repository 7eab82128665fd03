#pragma once

#include "kit/fwd.hpp"
#include "kit/cursor.hpp"
#include "kit/element.hpp"
#include "kit/core/event.hpp"
#include "kit/layout.hpp"
#include "kit/theme.hpp"
#include "kit/tree.hpp"

#include <memory>
#include <span>
#include <vector>

class QImage;

namespace kit {


// One window's element tree against its persistent state tree: diffed on creation,
// laid out, then handed events and drawn. Overlays come first for events and lie
// above everything when drawn.
class UserInterface {
public:
    UserInterface(Element root, Tree& tree, Size bounds);
    ~UserInterface();

    // Each event in turn, with whether the tree captured it.
    std::vector<Status> update(std::span<Event const> events, Cursor cursor, Shell& shell);
    void draw(Renderer&, Theme const&, Style const&, Cursor cursor);
    Interaction mouse_interaction(Cursor cursor);
    void operate(Operation&);

    Size bounds() const { return m_bounds; }
    layout::Node const& root_layout() const { return m_layout; }

private:
    void relayout();
    // The overlay of the current layout, laid out; none when no widget offers one.
    void refresh_overlay();
    Cursor content_cursor(Cursor) const;

    Element m_root;
    Tree* m_tree;
    Size m_bounds;
    layout::Node m_layout;
    std::unique_ptr<Overlay> m_overlay;
    layout::Node m_overlay_layout;
};

// Renders a view into an image without a window, at any scale factor. Text needs a
// QGuiApplication to exist (the offscreen platform will do).
QImage render_offscreen(Element root, Tree& tree, Size size, Theme const& theme, float scale_factor = 1,
    Cursor cursor = Cursor::unavailable());

}
