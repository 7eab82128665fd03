#include "kit/image.hpp"

#include <QImage>

#include <atomic>
#include <optional>

namespace kit {

struct Image::Data {
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> pixels;
    std::uint64_t id;
    std::optional<QImage> painted;
};

Image Image::from_rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels)
{
    static std::atomic<std::uint64_t> next { 1 };
    // A short buffer would be read past its end; it becomes an empty image instead.
    if (pixels.size() < std::size_t(width) * height * 4) {
        width = 0;
        height = 0;
        pixels.clear();
    }
    return Image(std::make_shared<Data>(Data { width, height, std::move(pixels), next.fetch_add(1), std::nullopt }));
}

std::uint32_t Image::width() const
{
    return m_data->width;
}

std::uint32_t Image::height() const
{
    return m_data->height;
}

std::uint64_t Image::id() const
{
    return m_data->id;
}

std::vector<std::uint8_t> const& Image::pixels() const
{
    return m_data->pixels;
}

QImage const& Image::painted() const
{
    if (!m_data->painted) {
        QImage const straight(m_data->pixels.data(), int(m_data->width), int(m_data->height), int(m_data->width * 4), QImage::Format_RGBA8888);
        // The raster engine's own format: blits onto windows and offscreen targets need
        // no conversion per frame.
        m_data->painted = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return *m_data->painted;
}

}
