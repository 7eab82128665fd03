/*
 * Turns an image file into its oriented size or into RGBA pixels for drawing. Both paths first
 * refuse files by type and length, then let the reader tell the format from the content. Measuring
 * stops at the header, while decoding loads the whole file, orients it, shrinks it and repacks its
 * rows. No state is kept between calls, and a refused or unreadable file gives an empty optional.
 */
#include "note/images/decode.hpp"

#include "storage/storage.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

namespace note::images {

namespace {

// The decoder's own ceiling for the pixels of one image, in MiB.
constexpr int ALLOCATION_LIMIT = 512;

bool is_readable_file(std::filesystem::path const& path)
{
    // The error-code overloads do not throw, so a missing or inaccessible path simply counts as
    // unreadable.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    auto const size = std::filesystem::file_size(path, error);
    return !error && size <= LARGEST_FILE;
}

// Formats are told from the first bytes, never from the name; the decoder knows
// more formats (BMP, TIFF ...) than the page shows.
bool prepare(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(ALLOCATION_LIMIT);
    QByteArray const format = reader.format();
    return format == "png" || format == "jpeg" || format == "gif" || format == "webp";
}

// The flag's bit is also part of the 270 degree and the mirrored quarter turns, so one test covers
// each case that swaps the sides.
bool turns_sideways(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

}

std::optional<PixelSize> measure_file(std::filesystem::path const& path)
{
    if (!is_readable_file(path))
        return std::nullopt;
    QImageReader reader(QString::fromStdString(path.string()));
    if (!prepare(reader))
        return std::nullopt;
    QSize const size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    PixelSize out { static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()) };
    if (turns_sideways(reader.transformation()))
        std::swap(out.width, out.height);
    return out;
}

PixelSize reduced_size(PixelSize size)
{
    if (size.width <= LARGEST_WIDTH && size.height <= LARGEST_HEIGHT)
        return size;
    // The tighter side decides: 4000 x 3000 gives min(0.512, 1.365), so 2048 x 1536. A 10000 x 1
    // strip would round to height 0 and is held at 1.
    double const scale = std::min(double(LARGEST_WIDTH) / size.width, double(LARGEST_HEIGHT) / size.height);
    auto side = [&](std::uint32_t n) { return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(n * scale))); };
    return { side(size.width), side(size.height) };
}

std::optional<Decoded> decode_file(std::filesystem::path const& path)
{
    if (!is_readable_file(path))
        return std::nullopt;
    auto bytes = storage::read_file(path);
    if (!bytes)
        return std::nullopt;
    // Wraps the bytes without copying them, so `bytes` must outlive the buffer and the reader.
    QByteArray const data = QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!prepare(reader))
        return std::nullopt;
    // Must be set before the read, so that the sides agree with those from `measure_file`.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    PixelSize const size { static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()) };
    PixelSize const reduced = reduced_size(size);
    if (!(reduced == size))
        image = image.scaled(int(reduced.width), int(reduced.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    // One check serves both steps, as converting a null image gives a null image.
    if (image.isNull())
        return std::nullopt;

    // Copying row by row packs the pixels tightly, whatever the stride of the image.
    std::size_t const row = std::size_t(image.width()) * 4;
    std::vector<std::uint8_t> pixels(row * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.data() + row * std::size_t(y), image.constScanLine(y), row);
    return Decoded { kit::Image::from_rgba(std::uint32_t(image.width()), std::uint32_t(image.height()), std::move(pixels)), size };
}

}
