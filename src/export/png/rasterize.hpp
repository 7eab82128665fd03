#pragma once

#include "base/result.hpp"
#include "png/map_image.hpp"

#include <cstdint>
#include <string>

namespace mindmap::scene {
struct ExportScene;
}

namespace export_::png {

// How large a scene of w × h map units is drawn: twice its size when that fits,
// at most 16384 pixels a side and 50,000,000 pixels in all.
struct PixmapSize {
    float scale { 0 };
    std::uint32_t width { 1 };
    std::uint32_t height { 1 };

    static PixmapSize of(float w, float h);
};

// The scene as premultiplied RGBA pixels: background (unless transparent), dot
// grid, items, then text. Fails with a sentence for the user when the pixmap
// cannot be made or the text cannot be drawn.
base::Result<::png::MapImage, std::string> rasterize(mindmap::scene::ExportScene const&, bool transparent);

}
