#pragma once

#include "kit/image.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

// Reading image files for the page: PNG, JPEG, GIF and WebP told apart by their
// content. Runs on the image thread; nothing here touches the cache.
namespace note::images {

// Larger files are refused unread: more than the decoder would allocate for one image.
inline constexpr std::uintmax_t LARGEST_FILE = 512ull * 1024 * 1024;
// Decoded pixels are reduced to fit this box.
inline constexpr std::uint32_t LARGEST_WIDTH = 2048;
inline constexpr std::uint32_t LARGEST_HEIGHT = 4096;

struct PixelSize {
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };

    bool operator==(PixelSize const&) const = default;
};

// The oriented size from the file's header alone; none for a file that is missing,
// not a regular file, too large, or not an image of a known format.
std::optional<PixelSize> measure_file(std::filesystem::path const& path);

struct Decoded {
    kit::Image image;
    // The oriented size before any reduction.
    PixelSize size;
};

// The whole image, oriented, reduced to the largest box, as RGBA.
std::optional<Decoded> decode_file(std::filesystem::path const& path);

// The size an oriented image is reduced to, keeping its aspect ratio.
PixelSize reduced_size(PixelSize size);

}
