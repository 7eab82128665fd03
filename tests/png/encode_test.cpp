/*
 * These tests check the PNG encoder from several sides: its bytes are split into chunks and
 * inflated by hand, its pixels are decoded again with Qt, and pngcheck gives an outside opinion on
 * the files. Images come from a function of x and y, so an expected pixel can be computed again
 * instead of being stored. Input pixels are premultiplied RGBA, while PNG holds straight colour,
 * so the tests of translucent images compare against demultiplied values.
 */
#include "export/outside_tool.hpp"
#include "png/encode.hpp"
#include "support/temp_dir.hpp"

#include <QImage>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace {

using png::MapImage;

struct Chunk {
    std::string type;
    std::string data;
    bool crc_ok { false };
};

// Reads a big-endian number, the byte order of PNG: 00 00 01 90 gives 400. The caller makes sure
// that four bytes are there.
std::uint32_t read_u32(std::string_view bytes, std::size_t at)
{
    // Without the step through unsigned char, a byte such as 0x90 could turn negative and fill the
    // upper bits with ones.
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// The chunks after the signature; an empty list when the framing is broken.
std::vector<Chunk> chunks(std::string_view png)
{
    std::vector<Chunk> result;
    std::size_t at = 8;
    // A chunk has 12 bytes besides its data: 4 for the length, 4 for the type and 4 for the
    // checksum.
    while (at + 12 <= png.size()) {
        std::uint32_t length = read_u32(png, at);
        if (at + 12 + length > png.size())
            return {};
        Chunk chunk { std::string(png.substr(at + 4, 4)), std::string(png.substr(at + 8, length)) };
        // The checksum covers type and data but not the length field, hence the start at +4 and
        // the 4 extra bytes.
        uLong crc = crc32(0, reinterpret_cast<Bytef const*>(png.data() + at + 4), 4 + length);
        chunk.crc_ok = crc == read_u32(png, at + 8 + length);
        result.push_back(std::move(chunk));
        at += 12 + length;
    }
    // Left-over bytes too few for a chunk also count as broken framing.
    if (at != png.size())
        return {};
    return result;
}

// The filtered scanlines: the IDAT data inflated.
std::string scanlines(std::vector<Chunk> const& list)
{
    std::string compressed;
    // The data chunks are pieces of a single zlib stream, so they have to be joined before
    // inflating.
    for (auto const& chunk : list)
        if (chunk.type == "IDAT")
            compressed += chunk.data;
    // Room for 64 MiB. uncompress takes the capacity in length and puts the real size there, to
    // which the string is then cut.
    std::string out(64 << 20, '\0');
    uLongf length = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<Bytef const*>(compressed.data()),
                  compressed.size()),
        Z_OK);
    out.resize(length);
    return out;
}

// Calls pixel row by row from the top and stores its four bytes as R, G, B, A. When opaque is
// false, the function has to return premultiplied colours.
MapImage image_of(std::uint32_t width, std::uint32_t height, bool opaque,
    std::function<std::array<std::uint8_t, 4>(std::uint32_t, std::uint32_t)> pixel)
{
    MapImage image { {}, width, height, opaque };
    image.pixels.reserve(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (auto byte : pixel(x, y))
                image.pixels.push_back(byte);
    return image;
}

// A failure is reported here and gives an empty string, so callers go on and fail on their own
// checks.
std::string encode(MapImage const& image)
{
    auto png = png::encode_png(image);
    EXPECT_TRUE(png) << png.error();
    return png ? *png : std::string();
}

// Converting to RGBA8888 gives straight colour in one known layout, whichever format Qt chose
// while reading.
QImage decode(std::string const& png)
{
    return QImage::fromData(reinterpret_cast<uchar const*>(png.data()), int(png.size()), "PNG")
        .convertToFormat(QImage::Format_RGBA8888);
}

// A hash of the position: it looks random and hardly compresses, yet gives the same colour for the
// same x and y in each run. The unsigned products wrap around by design.
std::array<std::uint8_t, 4> noise(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = (x * 2654435761u) ^ (y * 2246822519u);
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    return { std::uint8_t(h), std::uint8_t(h >> 8), std::uint8_t(h >> 16), 255 };
}

TEST(PngEncode, WritesOnlyHeaderDataAndEnd)
{
    for (bool opaque : { true, false }) {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        auto png = encode(image_of(5, 3, opaque, [](auto x, auto y) {
            return std::array<std::uint8_t, 4> { std::uint8_t(x * 40), std::uint8_t(y * 60), 7, 255 };
        }));
        ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n"));
        auto list = chunks(png);
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(list.front().type, "IHDR");
        EXPECT_EQ(list.back().type, "IEND");
        EXPECT_TRUE(list.back().data.empty());
        // Leaves out the first and last chunk; writing i + 1 on the left avoids subtracting from
        // an unsigned size.
        for (std::size_t i = 1; i + 1 < list.size(); ++i)
            EXPECT_EQ(list[i].type, "IDAT");
        for (auto const& chunk : list)
            EXPECT_TRUE(chunk.crc_ok) << chunk.type;
        auto const& header = list.front().data;
        ASSERT_EQ(header.size(), 13u);
        EXPECT_EQ(read_u32(header, 0), 5u);
        EXPECT_EQ(read_u32(header, 4), 3u);
        // After width and height come bit depth 8, colour type 2 for RGB or 6 for RGBA, and zeros
        // for compression, filter method and no interlacing. The list form keeps the zero bytes,
        // which a C string would end at.
        EXPECT_EQ(header.substr(8), std::string({ 8, char(opaque ? 2 : 6), 0, 0, 0 }));
    }
}

TEST(PngEncode, DecodesToTheSamePixels)
{
    // Opaque: colour type 2, the colours as they are. Transparent: straight colour,
    // so a premultiplied half-transparent red comes out as full red at alpha 128.
    auto opaque = image_of(17, 9, true, noise);
    QImage decoded = decode(encode(opaque));
    ASSERT_EQ(decoded.size(), QSize(17, 9));
    for (std::uint32_t y = 0; y < 9; ++y)
        for (std::uint32_t x = 0; x < 17; ++x) {
            auto want = noise(x, y);
            EXPECT_EQ(decoded.pixel(int(x), int(y)), qRgba(want[0], want[1], want[2], 255)) << x << "," << y;
        }

    struct Case {
        std::array<std::uint8_t, 4> premultiplied;
        QRgb straight;
    };
    // Straight colour is the stored value times 255 over alpha, rounded: 50 at alpha 100 gives
    // 127.5 and so 128, and 25 gives 63.75 and so 64.
    Case const cases[] = {
        { { 128, 0, 0, 128 }, qRgba(255, 0, 0, 128) },
        { { 0, 0, 0, 0 }, qRgba(0, 0, 0, 0) },
        { { 10, 20, 30, 255 }, qRgba(10, 20, 30, 255) },
        { { 50, 25, 0, 100 }, qRgba(128, 64, 0, 100) },
    };
    auto transparent = image_of(std::size(cases), 1, false, [&](auto x, auto) { return cases[x].premultiplied; });
    decoded = decode(encode(transparent));
    ASSERT_EQ(decoded.size(), QSize(int(std::size(cases)), 1));
    for (std::size_t x = 0; x < std::size(cases); ++x)
        EXPECT_EQ(decoded.pixel(int(x), 0), cases[x].straight) << x;
}

TEST(PngEncode, ChoosesAFilterPerRow)
{
    constexpr int ANY = -1;
    struct Case {
        char const* name;
        std::function<std::array<std::uint8_t, 4>(std::uint32_t, std::uint32_t)> pixel;
        // The filter of the first row (ANY: not checked) and of every later row.
        int first;
        // Filter numbers as PNG defines them: 0 none, 1 left, 2 above, 4 Paeth, which predicts
        // from left, above and upper left.
        int rest;
    };
    Case const cases[] = {
        { "flat rows need no filter", [](auto, auto) { return std::array<std::uint8_t, 4> { 0, 0, 0, 255 }; }, 0, 0 },
        { "repeated rows take the row above", [](auto x, auto) { return noise(x, 0); }, ANY, 2 },
        { "a ramp takes the pixel to the left", [](auto x, auto) {
             // The values reach 155 and do not wrap, so in the first row filter 1 leaves small
             // steps of 5. Later rows repeat the first, where filter 2 leaves nothing but zeros.
             return std::array<std::uint8_t, 4> { std::uint8_t(x * 5), std::uint8_t(x * 5), std::uint8_t(x * 5), 255 };
         },
            1, 2 },
        { "stripes across and down take the nearest of three neighbours", [](auto x, auto y) {
             // Columns of noise on the left, rows of noise on the right.
             auto v = x < 16 ? noise(x, 0)[0] : noise(0, y + 1)[0];
             // On the left a pixel equals the one above, on the right the one beside it. Paeth
             // picks the matching neighbour in both halves, while filters 1 and 2 each fit one
             // half.
             return std::array<std::uint8_t, 4> { v, v, v, 255 };
         },
            ANY, 4 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = image_of(32, 6, true, c.pixel);
        auto png = encode(image);
        std::string lines = scanlines(chunks(png));
        // A scanline is one filter byte and 32 RGB pixels, 97 bytes, so the filter of a row stands
        // at row * 97.
        std::size_t const stride = 1 + 32 * 3;
        ASSERT_EQ(lines.size(), stride * 6);
        if (c.first != ANY) {
            EXPECT_EQ(int(lines[0]), c.first);
        }
        for (std::size_t row = 1; row < 6; ++row)
            EXPECT_EQ(int(lines[row * stride]), c.rest) << "row " << row;
        QImage decoded = decode(png);
        for (std::uint32_t y = 0; y < 6; ++y)
            for (std::uint32_t x = 0; x < 32; ++x) {
                auto want = c.pixel(x, y);
                ASSERT_EQ(decoded.pixel(int(x), int(y)), qRgba(want[0], want[1], want[2], 255)) << x << "," << y;
            }
    }
}

TEST(PngEncode, LargeImagesSpanSeveralDataChunks)
{
    auto image = image_of(400, 300, false, [](auto x, auto y) {
        auto p = noise(x, y);
        // Alpha runs through all values from 0 to 255, and scaling the colours by it keeps them at
        // or below alpha, as premultiplied pixels must be.
        p[3] = std::uint8_t((x + y) % 256);
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t(p[c] * p[3] / 255);
        return p;
    });
    auto png = encode(image);
    auto list = chunks(png);
    EXPECT_GT(std::count_if(list.begin(), list.end(), [](auto const& c) { return c.type == "IDAT"; }), 1);
    // Premultiplying loses precision, so the original noise cannot be the reference; the encoder's
    // own conversion is.
    auto straight = png::demultiply(image);
    QImage decoded = decode(png);
    ASSERT_EQ(decoded.size(), QSize(400, 300));
    // Four bytes per pixel leave no padding between Qt's rows, so the buffers can be compared
    // whole. The size check above keeps the comparison inside the decoded image.
    EXPECT_EQ(0, std::memcmp(decoded.constBits(), straight.data(), straight.size()));

    test::TempDir dir;
    test::write_file(dir / "noise.png", png);
    auto check = test::run_tool("pngcheck", { test::qpath(dir / "noise.png") });
    EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
}

TEST(PngEncode, PngcheckAcceptsBothColourTypes)
{
    test::TempDir dir;
    for (bool opaque : { true, false }) {
        auto path = dir / (opaque ? "opaque.png" : "transparent.png");
        // The noise has alpha 255 throughout, so the colour type has to follow the image's opaque
        // flag and not its pixels.
        test::write_file(path, encode(image_of(64, 48, opaque, noise)));
        auto check = test::run_tool("pngcheck", { "-v", test::qpath(path) });
        EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
        EXPECT_NE(check.output.find(opaque ? "RGB" : "RGB+alpha"), std::string::npos) << check.output;
        EXPECT_NE(check.output.find("No errors"), std::string::npos) << check.output;
    }
}

TEST(PngEncode, RefusesAnEmptyImage)
{
    // A width of 0 is enough to leave no pixels, even with a height of 10.
    auto png = png::encode_png(MapImage { {}, 0, 10, true });
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error(), "the image has no pixels");
}

TEST(PngDemultiply, StraightensTranslucentPixelsOnly)
{
    struct Case {
        char const* name;
        bool opaque;
        std::array<std::uint8_t, 4> in, out;
    };
    // The row { 1, 2, 3, 3 } works out as 255 / 3 = 85 per step, giving 85, 170 and 255. Alpha 0
    // has no quotient and has to give black. With the opaque flag set, the alpha byte is ignored
    // and all four bytes stay as they are.
    Case const cases[] = {
        { "half-transparent red rounds up to the limit", false, { 128, 0, 0, 128 }, { 255, 0, 0, 128 } },
        { "fully transparent is black", false, { 9, 9, 9, 0 }, { 0, 0, 0, 0 } },
        { "opaque pixels are copied", false, { 200, 100, 50, 255 }, { 200, 100, 50, 255 } },
        { "rounded to nearest", false, { 1, 2, 3, 3 }, { 85, 170, 255, 3 } },
        { "an opaque image is copied whatever its bytes", true, { 128, 0, 0, 128 }, { 128, 0, 0, 128 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        MapImage image { { c.in.begin(), c.in.end() }, 1, 1, c.opaque };
        auto out = png::demultiply(image);
        EXPECT_EQ(std::vector<std::uint8_t>(c.out.begin(), c.out.end()), out);
    }
}

}
