#pragma once

#include <cstdint>
#include <vector>

namespace png {

// A map drawn as pixels: 4 bytes a pixel (R, G, B, A), colour premultiplied by
// alpha, rows top to bottom without padding.
struct MapImage {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
    // The background was painted, so every alpha byte is 255.
    bool opaque { false };
};

}
