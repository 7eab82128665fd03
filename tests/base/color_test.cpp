/*
 * Checks the step from a float colour channel to a byte, and that a packed hex colour survives the
 * way to floats and back.
 */
#include "base/color.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(BaseChannelByte, RoundsHalfAwayAndClamps)
{
    struct Case {
        float channel;
        int expected;
    };
    constexpr float INF = std::numeric_limits<float>::infinity();
    // The 0.9f row depends on single precision: the exact product with 255 is about 229.499994,
    // which would round to 229, but the nearest float is 229.5, so 230 is expected.
    Case cases[] {
        { 0.0f, 0 },
        { 1.0f, 255 },
        { 0.3f, 77 }, // 76.5
        { 0.9f, 230 }, // 229.5
        { 0.08f, 20 }, // 20.4
        { 0.55f, 140 }, // 140.25
        { 1.5f, 255 },
        { -0.2f, 0 },
        { INF, 255 },
        { -INF, 0 },
        { std::nanf(""), 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(base::channel_byte(c.channel), c.expected);
    }
}

TEST(BaseColor, HexRoundTripsThroughBytes)
{
    for (std::uint32_t hex : { 0x000000u, 0xffffffu, 0x1a1b26u, 0x7f8081u }) {
        auto color = base::Color::from_rgb8(hex);
        // 0x1a1b26 has three different bytes, so two channels swapped on the way would show.
        std::uint32_t back = (base::channel_byte(color.r) << 16) | (base::channel_byte(color.g) << 8) | base::channel_byte(color.b);
        EXPECT_EQ(back, hex);
        EXPECT_EQ(color.a, 1.0f);
    }
}

}
