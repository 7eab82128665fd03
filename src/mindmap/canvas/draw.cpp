/*
 * Turns a camera into one grid description for the renderer: grid_placement finds the first dot
 * and the step, and dot_grid shifts them to the bounds and adds the colour.
 */
#include "mindmap/canvas/draw.hpp"

#include "kit/renderer.hpp"
#include "theme/theme.hpp"

#include <cmath>

namespace mindmap::canvas::draw {

namespace {

constexpr float BASE_SPACING = 24;
constexpr float MIN_STEP = 14;
constexpr float DOT_SIZE = 2;

}

GridPlacement grid_placement(kit::Size bounds, GridCamera const& camera)
{
    float s = BASE_SPACING;
    // Doubling keeps the dots on multiples of 24: at zoom 0.25 the spacing goes 24, 48, 96, a step
    // of 24 pixels. Zoom 0 would loop forever, so dot_grid returns before calling with it.
    while (s * camera.zoom < MIN_STEP)
        s *= 2;
    float left = camera.centre.x - bounds.width / 2 / camera.zoom;
    float top = camera.centre.y - bounds.height / 2 / camera.zoom;
    // Rounding down to a multiple of the spacing ties the dots to the map: at zoom 1 a left edge
    // of -50 gives -72, 22 pixels outside.
    float gx = std::floor(left / s) * s;
    float gy = std::floor(top / s) * s;
    return { (gx - camera.centre.x) * camera.zoom + bounds.width / 2,
        (gy - camera.centre.y) * camera.zoom + bounds.height / 2, s * camera.zoom, s };
}

kit::Sizing fill_size()
{
    return { kit::Fill, kit::Fill };
}

kit::layout::Node fill_layout(kit::Limits const& limits)
{
    return kit::layout::Node(limits.resolve(kit::Fill, kit::Fill, {}));
}

void dot_grid(kit::Renderer& renderer, kit::Rectangle const& bounds, GridCamera const& camera)
{
    if (bounds.width <= 0 || bounds.height <= 0 || !(camera.zoom > 0))
        return;
    // Read at every draw, so a theme change shows at the next frame.
    auto const colour = theme::current_palette()[theme::ColorRole::Grid];
    auto placement = grid_placement(bounds.size(), camera);
    // The first dot's square, then one every step while its centre lies inside.
    kit::Grid grid;
    grid.first = { bounds.x + placement.x0 - DOT_SIZE / 2, bounds.y + placement.y0 - DOT_SIZE / 2 };
    grid.end = { bounds.x + bounds.width - DOT_SIZE / 2, bounds.y + bounds.height - DOT_SIZE / 2 };
    grid.step = placement.step;
    grid.size = DOT_SIZE;
    renderer.fill_grid(grid, colour);
}

}
