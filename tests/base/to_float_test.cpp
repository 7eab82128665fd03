#include "base/to_float.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float MAX = std::numeric_limits<float>::max();

TEST(BaseToFloat, RoundsAsIeeeDoesAndSaturatesToInfinity)
{
    struct Case {
        double in;
        float out;
    };
    Case const cases[] = {
        { 0.1, 0.1f },
        { -2.5, -2.5f },
        { double(MAX), MAX },
        // Above the largest float but nearer to it than to the next power: rounds down.
        { double(MAX) + 0x1p100, MAX },
        { -(double(MAX) + 0x1p100), -MAX },
        // The tie between the largest float and 2^128 goes to infinity (even mantissa).
        { 0x1p128 - 0x1p103, INF },
        { 0x1p128, INF },
        { 1e300, INF },
        { -1e39, -INF },
        { std::numeric_limits<double>::infinity(), INF },
        { 1e-50, 0.0f },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(base::to_float(c.in), c.out);
    }
    EXPECT_TRUE(std::signbit(base::to_float(-1e-50)));
    EXPECT_TRUE(std::isnan(base::to_float(std::nan(""))));
}

}
