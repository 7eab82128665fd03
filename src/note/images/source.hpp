#pragma once

#include "kit/image.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>

// What the note page asks of its images: their pixel size for layout and their
// pixels for drawing. Neither question may wait for the disk.
namespace note::images {

enum class ImageState : std::uint8_t { Ready = 0, Failed = 1, Loading = 2 };

struct ImageSize {
    ImageState state { ImageState::Loading };
    // Valid when Ready: the size after the orientation tag is applied.
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };

    bool operator==(ImageSize const&) const = default;
};

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // A path not seen yet starts loading.
    virtual ImageSize size_of(std::filesystem::path const& path) = 0;
    // The decoded pixels when at hand; otherwise asks for them and gives none.
    virtual std::optional<kit::Image> handle_for_draw(std::filesystem::path const& path) = 0;
};

}
