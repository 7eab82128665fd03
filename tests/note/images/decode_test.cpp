/*
 * Tests the measuring and decoding of image files. The size calculation is checked alone with
 * plain numbers; the other tests write files into a temporary directory and read them back, going
 * from measuring by content through refusals and orientation to a full decode. Files made by
 * write_image have one colour throughout, so the pixels a decode must return are known.
 */
#include "image_files.hpp"

#include "note/images/decode.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace {

using note::images::PixelSize;

TEST(NoteImagesReduce, FitsTheLargestBox)
{
    struct Case {
        PixelSize size;
        PixelSize reduced;
    };
    // The box is 2048 wide and 4096 high, and the tighter side sets one scale for both: at
    // 2048/3000, a height of 4000 becomes 2730.7 and rounds to 2731. A side that would round to 0
    // stays 1, and a size already inside the box is not enlarged.
    Case const cases[] = {
        { { 3000, 4000 }, { 2048, 2731 } },
        { { 5000, 100 }, { 2048, 41 } },
        { { 2048, 4096 }, { 2048, 4096 } },
        { { 100, 9000 }, { 46, 4096 } },
        { { 100000, 1 }, { 2048, 1 } },
        { { 10, 10 }, { 10, 10 } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(note::images::reduced_size(c.size), c.reduced) << c.size.width << " x " << c.size.height;
}

TEST(NoteImagesMeasure, KnownFormatsByContent)
{
    test::TempDir dir;
    test::write_image(dir / "a.png", 30, 20, "png");
    test::write_image(dir / "b.jpg", 16, 8, "jpeg");
    test::write_image(dir / "c.webp", 12, 6, "webp");
    // The name does not decide: a PNG called .jpg is still read.
    test::write_image(dir / "png-named.jpg", 5, 7, "png");
    EXPECT_EQ(note::images::measure_file(dir / "a.png"), (PixelSize { 30, 20 }));
    EXPECT_EQ(note::images::measure_file(dir / "b.jpg"), (PixelSize { 16, 8 }));
    EXPECT_EQ(note::images::measure_file(dir / "c.webp"), (PixelSize { 12, 6 }));
    EXPECT_EQ(note::images::measure_file(dir / "png-named.jpg"), (PixelSize { 5, 7 }));
}

TEST(NoteImagesMeasure, RefusesWhatThePageDoesNotShow)
{
    test::TempDir dir;
    test::write_image(dir / "old.bmp", 4, 4, "bmp");
    test::write_image(dir / "scan.tiff", 4, 4, "tiff");
    test::write_file(dir / "text.png", "this is no picture at all\n");
    std::filesystem::create_directory(dir / "folder.png");
    // A PNG header in front of 513 MiB of nothing (a sparse file): refused unread.
    test::write_image(dir / "huge.png", 4, 4, "png");
    // The zeros go behind a complete PNG, so its length is the only thing that sets it apart from
    // a readable file.
    std::filesystem::resize_file(dir / "huge.png", 513ull * 1024 * 1024);
    for (char const* name : { "old.bmp", "scan.tiff", "text.png", "folder.png", "missing.png", "huge.png" }) {
        EXPECT_FALSE(note::images::measure_file(dir / name)) << name;
        EXPECT_FALSE(note::images::decode_file(dir / name)) << name;
    }
}

TEST(NoteImagesMeasure, OrientationTurnsTheSize)
{
    test::TempDir dir;
    test::write_image(dir / "turned.jpg", 40, 30, "jpeg", QImageIOHandler::TransformationRotate90);
    test::write_image(dir / "flipped.jpg", 40, 30, "jpeg", QImageIOHandler::TransformationMirror);
    // A quarter turn swaps the sides; a mirror leaves them.
    EXPECT_EQ(note::images::measure_file(dir / "turned.jpg"), (PixelSize { 30, 40 }));
    EXPECT_EQ(note::images::measure_file(dir / "flipped.jpg"), (PixelSize { 40, 30 }));
    auto const decoded = note::images::decode_file(dir / "turned.jpg");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size, (PixelSize { 30, 40 }));
    EXPECT_EQ(decoded->image.width(), 30u);
    EXPECT_EQ(decoded->image.height(), 40u);
}

TEST(NoteImagesDecode, ReducesLargeImagesAndKeepsTheirSize)
{
    test::TempDir dir;
    test::write_image(dir / "wide.png", 5000, 100, "png");
    auto const decoded = note::images::decode_file(dir / "wide.png");
    ASSERT_TRUE(decoded);
    // The size stays that of the file while the image holds fewer pixels: 100 * 2048 / 5000 is
    // 40.96, so 41 rows.
    EXPECT_EQ(decoded->size, (PixelSize { 5000, 100 }));
    EXPECT_EQ(decoded->image.width(), 2048u);
    EXPECT_EQ(decoded->image.height(), 41u);
    // A wrong count ends the test here, before the indexing below.
    ASSERT_EQ(decoded->image.pixels().size(), 2048u * 41 * 4);
    // Straight RGBA, as written.
    EXPECT_EQ(decoded->image.pixels()[0], 200);
    EXPECT_EQ(decoded->image.pixels()[1], 40);
    EXPECT_EQ(decoded->image.pixels()[3], 255);
}

}
