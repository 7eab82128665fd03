#pragma once

#include "kit/fwd.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class QImage;

namespace kit {

// Pixels to draw: 8-bit straight-alpha RGBA, made on any thread, with an identity
// so the renderer converts them once.
class Image {
public:
    static Image from_rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels);

    std::uint32_t width() const;
    std::uint32_t height() const;
    std::uint64_t id() const;
    std::vector<std::uint8_t> const& pixels() const;

    // The premultiplied form for painting, made on first use (main thread).
    QImage const& painted() const;

private:
    struct Data;
    explicit Image(std::shared_ptr<Data> data)
        : m_data(std::move(data))
    {
    }
    std::shared_ptr<Data> m_data;
};

}
