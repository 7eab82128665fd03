#include "png/encode.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <functional>
#include <span>
#include <string_view>
#include <zlib.h>

namespace png {

namespace {

constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1A\n";
constexpr std::uint8_t COLOR_TRUECOLOR = 2;
constexpr std::uint8_t COLOR_TRUECOLOR_ALPHA = 6;
// Compressed data goes out in IDAT chunks of this size; big enough that the chunk
// framing costs nothing, small enough that it never needs a second copy of the image.
constexpr std::size_t IDAT_SIZE = 256 * 1024;

enum Filter : std::uint8_t { None, Sub, Up, Average, Paeth, FILTER_COUNT };

void put_u32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Length, type, data and the CRC of type and data.
void put_chunk(std::string& out, char const (&type)[5], std::string_view data)
{
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, reinterpret_cast<Bytef const*>(out.data() + type_at), out.size() - type_at);
    put_u32(out, static_cast<std::uint32_t>(crc));
}

std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    // The distances of a + b − c from a, b and c, written so the choice has no branch.
    int pa = std::abs(int(b) - int(c)), pb = std::abs(int(a) - int(c)), pc = std::abs(int(a) + int(b) - 2 * int(c));
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// |value| of a filtered byte read as signed: the smaller of v and 256 − v.
std::uint32_t magnitude(std::uint8_t value)
{
    return std::min<std::uint8_t>(value, static_cast<std::uint8_t>(-value));
}

// Filters bytes [from, to) of a row with one predictor of (left, up, up-left) and
// gives the sum of the filtered bytes read as signed values. The first pixel has
// no left neighbours; past it the loop has no branches, so it vectorises.
template<typename Predict>
std::uint64_t filter_span(std::uint8_t const* row, std::uint8_t const* prior, std::size_t bpp, std::size_t from,
    std::size_t to, std::uint8_t* out, Predict predict)
{
    std::uint64_t sum = 0;
    std::size_t i = from;
    for (; i < std::min(to, bpp); ++i) {
        auto value = static_cast<std::uint8_t>(row[i] - predict(0, prior[i], 0));
        out[i] = value;
        sum += magnitude(value);
    }
    std::uint32_t block = 0;
    for (; i < to; ++i) {
        auto value = static_cast<std::uint8_t>(row[i] - predict(row[i - bpp], prior[i], prior[i - bpp]));
        out[i] = value;
        block += magnitude(value);
    }
    return sum + block;
}

// Filters one row into `out` (filter byte first) and gives the sum of the filtered
// bytes read as signed values: the usual measure of how well a row will compress.
// Gives up once the sum reaches `limit`, the best another filter already has.
std::uint64_t filter_row(Filter filter, std::span<std::uint8_t const> row, std::span<std::uint8_t const> prior,
    std::size_t bpp, std::uint8_t* out, std::uint64_t limit)
{
    // Checked for the limit every so many bytes, so the loops stay tight.
    constexpr std::size_t BLOCK = 1024;
    out[0] = filter;
    std::uint64_t sum = 0;
    for (std::size_t from = 0; from < row.size() && sum < limit; from += BLOCK) {
        std::size_t to = std::min(row.size(), from + BLOCK);
        auto run = [&](auto predict) { return filter_span(row.data(), prior.data(), bpp, from, to, out + 1, predict); };
        switch (filter) {
        case None:
            sum += run([](std::uint8_t, std::uint8_t, std::uint8_t) { return std::uint8_t(0); });
            break;
        case Sub:
            sum += run([](std::uint8_t a, std::uint8_t, std::uint8_t) { return a; });
            break;
        case Up:
            sum += run([](std::uint8_t, std::uint8_t b, std::uint8_t) { return b; });
            break;
        case Average:
            sum += run([](std::uint8_t a, std::uint8_t b, std::uint8_t) { return std::uint8_t((a + b) >> 1); });
            break;
        case Paeth:
            sum += run(paeth);
            break;
        case FILTER_COUNT:
            break;
        }
    }
    return sum;
}

// Straight colour in place: c ÷ (a ÷ 255) + 0.5, truncated and limited to 255.
void demultiply_pixels(std::span<std::uint8_t> pixels)
{
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::uint8_t alpha = pixels[i + 3];
        if (alpha == 255)
            continue;
        if (alpha == 0) {
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
            continue;
        }
        double f = alpha / 255.0;
        for (std::size_t c = 0; c < 3; ++c) {
            double value = pixels[i + c] / f + 0.5;
            pixels[i + c] = static_cast<std::uint8_t>(value > 255 ? 255 : value);
        }
    }
}

// Feeds filtered rows through one zlib stream and cuts its output into IDAT chunks.
class IdatWriter {
public:
    explicit IdatWriter(std::string& out)
        : m_out(out)
    {
        m_ok = deflateInit(&m_stream, Z_BEST_SPEED) == Z_OK;
        m_buffer.resize(IDAT_SIZE);
        m_stream.next_out = m_buffer.data();
        m_stream.avail_out = static_cast<uInt>(m_buffer.size());
    }
    ~IdatWriter() { deflateEnd(&m_stream); }
    IdatWriter(IdatWriter const&) = delete;
    IdatWriter& operator=(IdatWriter const&) = delete;

    bool ok() const { return m_ok; }

    void write(std::span<std::uint8_t const> data) { run(data, Z_NO_FLUSH); }
    void finish() { run({}, Z_FINISH); }

private:
    void run(std::span<std::uint8_t const> data, int flush)
    {
        if (!m_ok)
            return;
        m_stream.next_in = const_cast<Bytef*>(data.data());
        m_stream.avail_in = static_cast<uInt>(data.size());
        while (true) {
            int status = deflate(&m_stream, flush);
            if (status == Z_STREAM_ERROR) {
                m_ok = false;
                return;
            }
            if (m_stream.avail_out == 0)
                emit();
            bool done = flush == Z_FINISH ? status == Z_STREAM_END : m_stream.avail_in == 0;
            if (done)
                break;
        }
        if (flush == Z_FINISH && m_stream.avail_out < m_buffer.size())
            emit();
    }

    void emit()
    {
        std::size_t used = m_buffer.size() - m_stream.avail_out;
        put_chunk(m_out, "IDAT", std::string_view(reinterpret_cast<char const*>(m_buffer.data()), used));
        m_stream.next_out = m_buffer.data();
        m_stream.avail_out = static_cast<uInt>(m_buffer.size());
    }

    std::string& m_out;
    std::vector<std::uint8_t> m_buffer;
    z_stream m_stream {};
    bool m_ok { false };
};

}

std::vector<std::uint8_t> demultiply(MapImage const& image)
{
    std::vector<std::uint8_t> pixels = image.pixels;
    if (!image.opaque)
        demultiply_pixels(pixels);
    return pixels;
}

namespace {

// One PNG file from rows of `bpp` bytes a pixel (3: RGB, 4: RGBA), each filled in
// turn by `fill_row(y, row)`.
base::Result<std::string, std::string> encode_rows(std::uint32_t width, std::uint32_t height, std::size_t bpp,
    std::function<void(std::uint32_t, std::span<std::uint8_t>)> const& fill_row)
{
    // PNG has no empty images and no sides beyond 2^31 − 1.
    if (std::size_t(width) * height == 0)
        return base::Err { std::string("the image has no pixels") };
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return base::Err { std::string("the image is too large for a PNG file") };

    std::size_t const stride = std::size_t(width) * bpp;

    std::string out(SIGNATURE);
    std::string header;
    put_u32(header, width);
    put_u32(header, height);
    // Bit depth 8, the colour type, then deflate, adaptive filtering, no interlace.
    header += { 8, static_cast<char>(bpp == 3 ? COLOR_TRUECOLOR : COLOR_TRUECOLOR_ALPHA), 0, 0, 0 };
    put_chunk(out, "IHDR", header);

    IdatWriter idat(out);
    if (!idat.ok())
        return base::Err { std::string("the image could not be compressed") };
    std::vector<std::uint8_t> prior(stride, 0), row(stride);
    std::array<std::vector<std::uint8_t>, FILTER_COUNT> candidates;
    for (auto& candidate : candidates)
        candidate.resize(stride + 1);
    for (std::uint32_t y = 0; y < height; ++y) {
        fill_row(y, row);
        std::size_t best = None;
        std::uint64_t best_sum = UINT64_MAX;
        for (std::size_t f = None; f < FILTER_COUNT; ++f) {
            std::uint64_t sum = filter_row(static_cast<Filter>(f), row, prior, bpp, candidates[f].data(), best_sum);
            if (sum < best_sum) {
                best_sum = sum;
                best = f;
            }
        }
        idat.write(candidates[best]);
        std::swap(prior, row);
    }
    idat.finish();
    if (!idat.ok())
        return base::Err { std::string("the image could not be compressed") };
    put_chunk(out, "IEND", {});
    return out;
}

}

base::Result<std::string, std::string> encode_png(MapImage const& image)
{
    assert(image.pixels.size() == std::size_t(image.width) * image.height * 4);
    return encode_rows(image.width, image.height, image.opaque ? 3 : 4, [&](std::uint32_t y, std::span<std::uint8_t> row) {
        std::uint8_t const* source = image.pixels.data() + std::size_t(y) * image.width * 4;
        if (image.opaque) {
            for (std::size_t x = 0; x < image.width; ++x)
                for (std::size_t c = 0; c < 3; ++c)
                    row[x * 3 + c] = source[x * 4 + c];
        } else {
            std::copy(source, source + row.size(), row.begin());
            demultiply_pixels(row);
        }
    });
}

base::Result<std::string, std::string> encode_rgba(std::uint32_t width, std::uint32_t height, std::span<std::uint8_t const> pixels)
{
    assert(pixels.size() >= std::size_t(width) * height * 4);
    return encode_rows(width, height, 4, [&](std::uint32_t y, std::span<std::uint8_t> row) {
        auto const* source = pixels.data() + std::size_t(y) * width * 4;
        std::copy(source, source + row.size(), row.begin());
    });
}

}
