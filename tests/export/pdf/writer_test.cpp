/*
 * Checks the lowest layer of the PDF output: numbers, colours, text strings and paths as text, and
 * the objects and streams that carry them. The formatting functions are compared with exact
 * strings, since a PDF reader takes what stands there literally. The writer gathers the file in
 * one buffer and records where each object begins, and the last tests check both together.
 */
#include "export/pdf/writer.hpp"
#include "mindmap/scene/scene.hpp"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <zlib.h>

namespace {

using mindmap::scene::PathSegment;
using mindmap::scene::Point;
namespace pdf = export_::pdf;

TEST(PdfNumber, RoundsToTwoDecimalsWithoutExponent)
{
    struct Case {
        float value;
        char const* text;
    };
    // PDF knows no exponents, so even 1e20 is written out in full, with the digits the float
    // really holds. Halves are rounded away from zero (0.125 gives 0.13), a small negative value
    // gives "0" and not "-0", and NaN and infinity become 0 to keep the file readable.
    Case const cases[] = {
        { 2.5f, "2.5" },
        { 100, "100" },
        { 0.125f, "0.13" },
        { 12.345f, "12.35" },
        { -0.004f, "0" },
        { -0.0f, "0" },
        { -7.25f, "-7.25" },
        { 0.1f, "0.1" },
        { 14400, "14400" },
        { 1e20f, "100000002004087734272" },
        { 3e-5f, "0" },
        { std::numeric_limits<float>::quiet_NaN(), "0" },
        { std::numeric_limits<float>::infinity(), "0" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(pdf::number(c.value), c.text) << c.value;
}

TEST(PdfColour, ClampsAndRoundsToThreeDecimals)
{
    struct Case {
        base::Color color;
        char const* text;
    };
    // Each channel is clamped to 0 to 1 before it is written, so 1.7 gives 1 and -0.2 gives 0.
    // Alpha is left out, and NaN counts as 0.
    Case const cases[] = {
        { { 1, 0.5f, 0.25f, 1 }, "1 0.5 0.25" },
        { { 0.12345f, 1.7f, -0.2f, 1 }, "0.123 1 0" },
        { { 0.0005f, 0.9996f, -0.0f, 0 }, "0.001 1 0" },
        { { std::numeric_limits<float>::quiet_NaN(), 0, 0, 1 }, "0 0 0" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(pdf::format_rgb(c.color), c.text);
}

TEST(PdfTextString, WritesUtf16WithByteOrderMark)
{
    EXPECT_EQ(pdf::text_string("Plan"), "<feff0050006c0061006e>");
    EXPECT_EQ(pdf::text_string(""), "<feff>");
    // The first character takes one unit, 00e9, and the second a surrogate pair, high half first.
    EXPECT_EQ(pdf::text_string("é😀"), "<feff00e9d83dde00>");
}

TEST(PdfPath, WritesOperatorsAndRaisesQuadratics)
{
    std::vector<PathSegment> path {
        PathSegment::move_to({ 0, 0 }),
        PathSegment::line_to({ 10.5f, -2 }),
        PathSegment::curve_to({ 1, 2 }, { 3, 4 }, { 5, 6 }),
        PathSegment::quad_to({ 8, 6 }, { 8, 9 }),
        PathSegment::close(),
    };
    std::string out;
    pdf::write_path(out, path);
    // The quadratic from (5, 6) over (8, 6) to (8, 9) has the cubic control points
    // (7, 6) and (8, 7).
    EXPECT_EQ(out, "0 0 m 10.5 -2 l 1 2 3 4 5 6 c 7 6 8 7 8 9 c h ");

    // Before any segment the current point is the origin; Close keeps it.
    out.clear();
    // From (0, 0) over (3, 3) to (6, 0) the control points lie two thirds of the way to (3, 3)
    // from either end: (2, 2) and (4, 2). The second curve starts at (6, 0) and gets (6, 2) and
    // (7, 3).
    pdf::write_path(out, std::vector { PathSegment::quad_to({ 3, 3 }, { 6, 0 }), PathSegment::close(),
                             PathSegment::quad_to({ 6, 3 }, { 9, 3 }) });
    EXPECT_EQ(out, "2 2 4 2 6 0 c h 6 2 7 3 9 3 c ");
}

TEST(PdfObjects, HeaderComesWithTheFirstObject)
{
    pdf::PdfWriter writer;
    pdf::write_object(writer, 1, "<< >>");
    // The four bytes above 127 in the second line tell programs that the file is binary. With them
    // the header is 15 bytes long.
    EXPECT_EQ(writer.buffer.substr(0, 15), std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    EXPECT_EQ(writer.buffer.substr(15), "1 0 obj\n<< >>\nendobj\n");
    pdf::begin_object(writer, 4);
    // Starting object 4 stretches the list to five slots. Numbers 2 and 3 are not written yet and
    // stay 0, so objects may come in any order.
    ASSERT_EQ(writer.offsets.size(), 5u);
    EXPECT_EQ(writer.offsets[0], 0u);
    EXPECT_EQ(writer.offsets[1], 15u);
    EXPECT_EQ(writer.offsets[2], 0u);
    EXPECT_EQ(writer.offsets[3], 0u);
    // Object 1 takes 8 + 6 + 7 = 21 bytes after the header.
    EXPECT_EQ(writer.offsets[4], 15u + 21u);
}

TEST(PdfStream, CompressesOnlyBeyond128Bytes)
{
    // 128 and 129 lie on either side of the limit: 128 bytes are still stored as they are.
    for (std::size_t length : { 0, 1, 128, 129, 5000 }) {
        SCOPED_TRACE(length);
        std::string data(length, 'a');
        for (std::size_t i = 0; i < length; ++i)
            data[i] = char('a' + i % 7);
        pdf::PdfWriter writer;
        pdf::write_stream(writer, 1, " /Extra 1", data);
        std::string const& file = writer.buffer;
        auto start = file.find("stream\n") + 7;
        // Searched from the end, as compressed data may hold any bytes. The line break before
        // "endstream" is not part of the data and is not counted in /Length.
        auto end = file.rfind("\nendstream\nendobj\n");
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(end + 18, file.size());
        std::string stored = file.substr(start, end - start);
        if (length <= 128) {
            EXPECT_EQ(file.substr(15, start - 15), fmt::format("1 0 obj\n<< /Length {} /Extra 1 >>\nstream\n", length));
            EXPECT_EQ(stored, data);
        } else {
            // /Length must be the compressed size, the number of bytes a reader has to take from
            // the file.
            EXPECT_EQ(file.substr(15, start - 15),
                fmt::format("1 0 obj\n<< /Length {} /Filter /FlateDecode /Extra 1 >>\nstream\n", stored.size()));
            std::string inflated(length, '\0');
            // Goes in as the room in the buffer and comes back as the number of bytes inflated.
            // Data longer than the original would make uncompress fail.
            uLongf size = length;
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                          reinterpret_cast<Bytef const*>(stored.data()), stored.size()),
                Z_OK);
            EXPECT_EQ(inflated, data);
        }
    }
}

}
