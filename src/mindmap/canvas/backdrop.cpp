/*
 * Takes all the room offered and paints the dot grid over it, through the shared draw helpers.
 */
#include "mindmap/canvas/backdrop.hpp"

#include "kit/renderer.hpp"
#include "mindmap/canvas/draw.hpp"

namespace mindmap::canvas {

kit::Sizing Backdrop::size() const
{
    return draw::fill_size();
}

kit::layout::Node Backdrop::layout(kit::Tree&, kit::Limits const& limits) const
{
    return draw::fill_layout(limits);
}

void Backdrop::draw(kit::Tree const&, kit::Renderer& renderer, kit::Theme const&, kit::Style const&, kit::Layout layout,
    kit::Cursor, kit::Rectangle const&) const
{
    auto bounds = layout.bounds();
    // The default camera puts map point (0, 0) at the middle of the bounds.
    renderer.with_layer(bounds, [&] { draw::dot_grid(renderer, bounds, {}); });
}

}
