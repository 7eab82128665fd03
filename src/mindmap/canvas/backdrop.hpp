#pragma once

// A plain dotted background: the map grid fixed at the origin and zoom 1, for
// views that stack it beneath other content. It has no state and takes no events.

#include "kit/widget.hpp"

namespace mindmap::canvas {

class Backdrop final : public kit::Widget {
public:
    kit::Sizing size() const override;
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const& viewport) const override;
};

}
