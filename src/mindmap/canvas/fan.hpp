#pragma once

// Sibling branches that leave one start and run on past the far edge of the built
// area trace nearly one line there once their ends are far off: the column of a
// paste of thousands of lines sends thousands of them through the view beside its
// parent, most of them closer than a pixel to the next. A branch whose course
// within the area stays within `tolerance` of the last one drawn from the same start
// adds nothing to see, yet each would be rasterised over the view's height.

#include "kit/core/geometry.hpp"
#include "map_style/style.hpp"
#include "base/color.hpp"
#include "mindmap/scene/scene.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace mindmap::canvas::scene {

class FanMerge {
public:
    FanMerge(kit::core::Rectangle near, float tolerance)
        : m_near(near)
        , m_tolerance(tolerance)
    {
    }

    // Whether the branch `path` (a move and one line or curve) of `parent`'s fan on
    // `side`, drawn opaque in `width`, runs within the tolerance of the last branch of
    // that fan drawn, of whatever colour: in a fan of branches closer than a pixel the
    // colour that shows is the last one drawn, and drawing the branch would give its
    // pixels its colour instead. A branch that is not covered becomes the fan's last.
    bool covered(std::uint32_t parent, map_style::Side side, base::Color colour, float width,
        std::vector<mindmap::scene::PathSegment> const& path);

private:
    static constexpr std::size_t LEVELS = 16;
    struct Drawn {
        std::uint32_t parent { 0 };
        map_style::Side side { map_style::Side::Right };
        bool down { true };
        mindmap::scene::Point start;
        float width { 0 };
        std::array<float, LEVELS> xs {};
    };

    kit::core::Rectangle m_near;
    float m_tolerance;
    std::vector<Drawn> m_drawn;
};

}
