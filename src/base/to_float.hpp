#pragma once

#include <cmath>
#include <limits>

namespace base {

// A double as the nearest float, as IEEE rounding gives it: magnitudes that round
// beyond the largest float become infinities. A plain cast is undefined there.
inline float to_float(double value)
{
    static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
    constexpr double largest = std::numeric_limits<float>::max();
    // Half a unit in the last place above the largest float: from here on, and at the
    // tie itself (the largest float's mantissa is odd), rounding gives infinity.
    constexpr double overflow = 0x1p128 - 0x1p103;
    double magnitude = std::fabs(value);
    if (magnitude >= overflow)
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(std::copysign(1.0, value)));
    if (magnitude > largest)
        return std::copysign(std::numeric_limits<float>::max(), static_cast<float>(std::copysign(1.0, value)));
    return static_cast<float>(value);
}

}
