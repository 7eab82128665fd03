/*
 * Measures the distance between points and tests or computes the overlap of boxes.
 */
#include "kit/core/geometry.hpp"

#include <cmath>

namespace kit::core {

float Point::distance(Point o) const
{
    return std::hypot(x - o.x, y - o.y);
}

bool Rectangle::intersects(Rectangle const& o) const
{
    // Strict, so boxes that only share an edge do not intersect.
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
}

bool Rectangle::intersection(Rectangle const& o, Rectangle& out) const
{
    float const left = std::max(x, o.x);
    float const top = std::max(y, o.y);
    float const right = std::min(x + width, o.x + o.width);
    float const bottom = std::min(y + height, o.y + o.height);
    // Boxes that only touch pass, giving zero width or height. On false, `out` is left as it was.
    if (right < left || bottom < top)
        return false;
    out = { left, top, right - left, bottom - top };
    return true;
}

}
