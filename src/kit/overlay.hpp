#pragma once

#include "kit/cursor.hpp"
#include "kit/core/event.hpp"
#include "kit/fwd.hpp"
#include "kit/layout.hpp"

#include <memory>
#include <vector>

namespace kit {


// Drawn above the window content, in window coordinates; gets events before it.
// It borrows the state of the widget that made it and lives for one pass.
class Overlay {
public:
    virtual ~Overlay() = default;

    // `bounds` is the window's size; the node's position is absolute.
    virtual layout::Node layout(Size bounds) = 0;
    virtual void draw(Renderer&, Theme const&, Style const&, Layout, Cursor) const = 0;
    virtual void update(Event const&, Layout, Cursor, Shell&) { }
    virtual Interaction mouse_interaction(Layout, Cursor) const { return Interaction::None; }
    virtual void operate(Layout, Operation&) { }
};

// Several overlays of one tree, drawn in order and each kept inside the window.
class OverlayGroup final : public Overlay {
public:
    explicit OverlayGroup(std::vector<std::unique_ptr<Overlay>> children)
        : m_children(std::move(children))
    {
    }
    // Nothing for no overlays, the one itself for one.
    static std::unique_ptr<Overlay> of(std::vector<std::unique_ptr<Overlay>> children);

    layout::Node layout(Size bounds) override;
    void draw(Renderer&, Theme const&, Style const&, Layout, Cursor) const override;
    void update(Event const&, Layout, Cursor, Shell&) override;
    Interaction mouse_interaction(Layout, Cursor) const override;
    void operate(Layout, Operation&) override;

private:
    std::vector<std::unique_ptr<Overlay>> m_children;
};

// Moves a node so it lies inside the window wherever it fits.
void keep_inside(layout::Node& node, Size bounds);

}
