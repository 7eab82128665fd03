#include "mindmap/canvas/fan.hpp"

#include <algorithm>
#include <cmath>

namespace mindmap::canvas::scene {

namespace {

using mindmap::scene::PathSegment;
using mindmap::scene::Point;

struct Cubic {
    std::array<Point, 4> p;

    float y(float t) const
    {
        float u = 1 - t;
        return u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y;
    }
    float x(float t) const
    {
        float u = 1 - t;
        return u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x;
    }
    // Where the curve is at each height of `levels`; its heights run one way from
    // start to end. The heights are searched side by side, a halving of each a step,
    // each as it would be alone.
    template <std::size_t N>
    std::array<float, N> xs_at(std::array<float, N> const& levels) const
    {
        bool down = p[3].y > p[0].y;
        std::array<float, N> lo {}, hi;
        hi.fill(1);
        for (int i = 0; i < 18; ++i) { // to a 260,000th of the curve
            for (std::size_t k = 0; k < N; ++k) {
                float mid = (lo[k] + hi[k]) / 2;
                bool later = (y(mid) < levels[k]) == down;
                lo[k] = later ? mid : lo[k];
                hi[k] = later ? hi[k] : mid;
            }
        }
        std::array<float, N> xs;
        for (std::size_t k = 0; k < N; ++k)
            xs[k] = x((lo[k] + hi[k]) / 2);
        return xs;
    }
};

// A branch of one line or one curve; the others (the angled style's turns) are not merged.
std::optional<Cubic> cubic_of(std::vector<PathSegment> const& path)
{
    if (path.size() != 2 || path[0].kind != PathSegment::Kind::MoveTo)
        return std::nullopt;
    Point s = path[0].to, e = path[1].to;
    if (path[1].kind == PathSegment::Kind::CurveTo)
        return Cubic { { s, path[1].c1, path[1].c2, e } };
    if (path[1].kind == PathSegment::Kind::LineTo)
        return Cubic { { s, { s.x + (e.x - s.x) / 3, s.y + (e.y - s.y) / 3 }, { s.x + 2 * (e.x - s.x) / 3, s.y + 2 * (e.y - s.y) / 3 }, e } };
    return std::nullopt;
}

}

bool FanMerge::covered(std::uint32_t parent, map_style::Side side, base::Color colour, float width,
    std::vector<PathSegment> const& path)
{
    // What shows through a branch drawn over another depends on both.
    if (colour.a < 1)
        return false;
    auto curve = cubic_of(path);
    if (!curve)
        return false;
    Point s = curve->p[0], e = curve->p[3];
    // Only a branch that leaves the area across its far edge: it is then one line
    // from its start to that edge, as every other such branch of its fan.
    float top = m_near.y, bottom = m_near.y + m_near.height;
    bool down = e.y > s.y;
    if (down ? !(e.y > bottom && s.y < bottom) : !(e.y < top && s.y > top))
        return false;
    // Heights from the start (or the edge it enters by) to the far edge, closer
    // together near the start, where a branch bends.
    float from = down ? std::max(s.y, top) : std::min(s.y, bottom);
    float to = down ? bottom : top;
    std::array<float, LEVELS> levels;
    for (std::size_t k = 0; k < LEVELS; ++k) {
        float f = float(k) / float(LEVELS - 1);
        levels[k] = from + (to - from) * f * f;
    }
    Drawn mine { parent, side, down, s, width, curve->xs_at(levels) };
    auto same_fan = [&](Drawn const& d) {
        return d.parent == parent && d.side == side && d.down == down && d.start == s && d.width == width;
    };
    auto last = std::find_if(m_drawn.begin(), m_drawn.end(), same_fan);
    if (last != m_drawn.end()) {
        bool near_it = true;
        for (std::size_t k = 0; k < LEVELS && near_it; ++k)
            near_it = std::abs(mine.xs[k] - last->xs[k]) <= m_tolerance;
        if (near_it)
            return true;
        *last = mine;
        return false;
    }
    m_drawn.push_back(mine);
    return false;
}

}
