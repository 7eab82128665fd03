#pragma once

#include <algorithm>

namespace export_::pdf {

// The one page: a page unit per map pixel, scaled down only so that no side is
// longer than 14400 units, the longest a PDF reader must accept.
struct Page {
    float scale { 1 };
    float width { 0 };
    float height { 0 };

    static constexpr float MAX_SIDE = 14400;

    static Page of(float map_width, float map_height)
    {
        float scale = std::min({ 1.0f, MAX_SIDE / map_width, MAX_SIDE / map_height });
        return { scale, map_width * scale, map_height * scale };
    }
};

}
