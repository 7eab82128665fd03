#pragma once

// Drawing shared by the canvases: the dot grid behind a map, which moves and
// scales with the camera so that panning and zooming show over empty space, and
// the layout slots of widgets that take all the room they are given.

#include "kit/fwd.hpp"
#include "kit/layout.hpp"

namespace mindmap::canvas::draw {

// The map point shown at the centre of the bounds, and the zoom (above 0).
struct GridCamera {
    kit::Point centre {};
    float zoom { 1 };
};

// Where the first dot lies relative to the bounds' top-left corner (both in
// (-step, 0]) and the on-screen step between dots, never below 14 pixels.
struct GridPlacement {
    float x0 { 0 };
    float y0 { 0 };
    float step { 0 };
    float spacing { 0 }; // in map units
};

GridPlacement grid_placement(kit::Size bounds, GridCamera const&);

kit::Sizing fill_size();
kit::layout::Node fill_layout(kit::Limits const&);

// 2 × 2 squares in the theme's grid colour, centred on the grid points.
void dot_grid(kit::Renderer&, kit::Rectangle const& bounds, GridCamera const&);

}
