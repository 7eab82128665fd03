#pragma once

#include "base/result.hpp"
#include "png/map_image.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace png {

// Straight (not premultiplied) RGBA pixels of the image, as PNG and the clipboard
// want them.
std::vector<std::uint8_t> demultiply(MapImage const&);

// The bytes of a PNG file of the image: truecolour for an opaque image, truecolour with alpha
// otherwise; IHDR, IDAT and IEND only. The error is a sentence for the user.
base::Result<std::string, std::string> encode_png(MapImage const&);
// As above for straight RGBA pixels, rows top to bottom (at least width × height × 4
// bytes), always with alpha: how a pasted clipboard image is kept.
base::Result<std::string, std::string> encode_rgba(std::uint32_t width, std::uint32_t height, std::span<std::uint8_t const> pixels);

}
