/*
 * Checks that copying a map as a picture yields the same pixels as the opaque PNG export, without
 * alpha, and that failures come back as readable messages. The copy runs as a task through
 * run_blocking, so its result has two layers: whether the task gave a result, then whether that
 * result is an image or an error.
 */
#include "export/png/clipboard.hpp"
#include "export/png/rasterize.hpp"
#include "export/text_error.hpp"
#include "png/encode.hpp"

#include "export/fixture_scene.hpp"
#include "support/run_task.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PngCopyImage, OpaquePixelsOfThePngExport)
{
    test::FixtureScene fixture("small");
    auto copied = test::run_blocking(export_::png::copy_image_to_clipboard(fixture.scene));
    ASSERT_TRUE(copied && *copied) << (copied && !*copied ? copied->error() : "");
    auto drawn = export_::png::rasterize(fixture.scene, false);
    ASSERT_TRUE(drawn);
    auto const& image = copied->value();
    EXPECT_EQ(image.width, drawn->width);
    EXPECT_EQ(image.height, drawn->height);
    EXPECT_EQ(image.bytes, png::demultiply(*drawn));
    // Never transparent: every alpha byte is 255, and a corner shows the background.
    for (std::size_t i = 3; i < image.bytes.size(); i += 4)
        ASSERT_EQ(image.bytes[i], 255) << i;
    auto background = fixture.scene.background;
    // Four bytes make a pixel, so this index is the red byte of column 1 in row 1: at width 400 it
    // is 4 × 401 = 1604.
    EXPECT_EQ(image.bytes[4 * (image.width + 1)], base::channel_byte(background.r));
}

TEST(PngCopyImage, FailuresAreSentences)
{
    test::FixtureScene fixture("small");
    auto stopped = test::run_blocking(export_::png::copy_image_to_clipboard(fixture.scene), true);
    ASSERT_TRUE(stopped && !*stopped);
    EXPECT_EQ(stopped->error(), "the image could not be drawn: the task was stopped before it finished");

    auto scene = fixture.scene;
    scene.texts.front().text->glyphs.front().font = 0xFFFF'FFFF;
    auto unknown_font = export_::png::clipboard_image(scene);
    ASSERT_FALSE(unknown_font);
    EXPECT_EQ(unknown_font.error(), export_::TEXT_CANNOT_BE_DRAWN);
}

}
