#pragma once

#include "kit/cursor.hpp"
#include "kit/core/event.hpp"
#include "kit/fwd.hpp"
#include "kit/layout.hpp"
#include "kit/overlay.hpp"
#include "kit/tree.hpp"

#include <memory>
#include <vector>

namespace kit {


// A widget: only size, layout and draw are required; the other slots default to
// stateless, childless and inert, so a label pays for nothing.
class Widget {
public:
    virtual ~Widget() = default;

    virtual Sizing size() const = 0;
    virtual Sizing size_hint() const { return size(); }
    // May keep caches in its state (the tree).
    virtual layout::Node layout(Tree&, Limits const&) const = 0;
    // `style` is what the enclosing widgets hand down (the text colour); `viewport` the
    // visible rectangle.
    virtual void draw(Tree const&, Renderer&, Theme const&, Style const& style, Layout, Cursor, Rectangle const& viewport) const = 0;

    virtual Tag tag() const { return nullptr; }
    virtual State state() const { return {}; }
    // The initial trees of the children.
    virtual std::vector<Tree> children() const { return {}; }
    // Matches the children's trees to this widget's children (and may reset own state).
    virtual void diff(Tree&) const { }

    virtual void operate(Tree&, Layout, Operation&) { }
    // Every event of the window reaches every widget; capture it on the shell.
    virtual void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const& /*viewport*/) { }
    virtual Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const& /*viewport*/) const { return Interaction::None; }
    // Something to draw above the whole window, in window coordinates.
    virtual std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector /*translation*/) { return nullptr; }
};

}
