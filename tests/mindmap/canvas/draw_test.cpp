/*
 * Checks how the map canvas places its dot grid and sizes itself, first as plain numbers and then
 * as rendered pixels. grid_placement takes a view size and a camera and gives the dot spacing in
 * map units, the step in pixels and the first dot's position. The last test renders a Backdrop
 * offscreen and looks for dots where the same arithmetic puts them.
 */
#include "mindmap/canvas/backdrop.hpp"
#include "mindmap/canvas/draw.hpp"

#include "kit/user_interface.hpp"
#include "theme/theme.hpp"

#include <QImage>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using mindmap::canvas::draw::GridCamera;
using mindmap::canvas::draw::grid_placement;

TEST(MapCanvasGrid, SpacingNeverBelowFourteenPixels)
{
    struct Case {
        float zoom;
        float spacing;
        float step;
    };
    // The expected spacing doubles from 24 until spacing × zoom reaches 14: at zoom 0.25, 24 gives
    // 6, 48 gives 12 and 96 gives 24. Zooming in to 3 keeps 24 and only widens the step.
    for (auto c : { Case { 1, 24, 24 }, Case { 0.5f, 48, 24 }, Case { 0.3f, 48, 14.4f }, Case { 0.25f, 96, 24 },
             Case { 0.2f, 96, 19.2f }, Case { 3, 24, 72 } }) {
        SCOPED_TRACE(c.zoom);
        auto placement = grid_placement({ 100, 100 }, { {}, c.zoom });
        EXPECT_FLOAT_EQ(placement.spacing, c.spacing);
        EXPECT_FLOAT_EQ(placement.step, c.step);
        // The first dot lies on the left edge or less than one step before it, so no column is
        // missing there.
        EXPECT_GT(placement.x0, -placement.step);
        EXPECT_LE(placement.x0, 0);
    }
}

TEST(MapCanvasGrid, FirstDotAndPanning)
{
    // The view centre is map point 0, so left is -50, the line before it is -72, and -72 + 50 =
    // -22.
    auto at_origin = grid_placement({ 100, 100 }, {});
    EXPECT_FLOAT_EQ(at_origin.x0, -22);
    EXPECT_FLOAT_EQ(at_origin.y0, -22);
    // Panning by one spacing draws the same picture; by half of it, shifted.
    auto panned = grid_placement({ 100, 100 }, { { 24, -48 }, 1 });
    EXPECT_FLOAT_EQ(panned.x0, -22);
    EXPECT_FLOAT_EQ(panned.y0, -22);
    auto half = grid_placement({ 100, 100 }, { { 12, 0 }, 1 });
    EXPECT_FLOAT_EQ(half.x0, -10);
    auto zoomed_out = grid_placement({ 100, 100 }, { { -30, 0 }, 0.25f });
    // left = -30 - 200 = -230, first line at -288: (-288 + 30) × 0.25 + 50.
    EXPECT_FLOAT_EQ(zoomed_out.x0, -14.5f);
}

TEST(MapCanvasGrid, FillLayoutTakesTheRoomOrTheMinimumWhenCompressed)
{
    kit::Limits limits({ 10, 20 }, { 300, 400 });
    EXPECT_EQ(mindmap::canvas::draw::fill_layout(limits).size, (kit::Size { 300, 400 }));
    EXPECT_EQ(mindmap::canvas::draw::fill_layout(limits.with_compression(true, false)).size, (kit::Size { 10, 400 }));
    EXPECT_EQ(mindmap::canvas::draw::fill_layout(limits.with_compression(false, true)).size, (kit::Size { 300, 20 }));
}

TEST(MapCanvasGrid, BackdropDotsCentredOnTheArea)
{
    kit::Tree tree;
    QImage image = kit::render_offscreen(mindmap::canvas::Backdrop {}, tree, { 100, 100 }, kit::Theme("Test", {}));
    QRgb grid = image.pixel(50, 50);
    QRgb plain = image.pixel(60, 60);
    // The pixel checks below compare against this sample, so they mean nothing unless dot and
    // background differ.
    ASSERT_NE(grid, plain);
    auto is_dot = [&](int x, int y) { return image.pixel(x, y) == grid; };
    // Columns and rows at -22, 2, 26, 50, 74, 98, each square from one pixel before.
    for (int v : { 1, 2, 25, 26, 49, 50, 73, 74, 97, 98 }) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(is_dot(v, v));
        EXPECT_TRUE(is_dot(v, 50));
    }
    for (int v : { 0, 3, 24, 27, 48, 51, 99 }) {
        SCOPED_TRACE(v);
        EXPECT_FALSE(is_dot(v, v));
        EXPECT_FALSE(is_dot(v, 50));
    }
    auto expected = theme::current_palette()[theme::ColorRole::Grid];
    EXPECT_EQ(qRed(grid), int(std::lround(expected.r * 255)));
}

}
