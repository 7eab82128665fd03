/*
 * Blends two colours channel by channel and turns a float channel into a byte.
 */
#include "base/color.hpp"

#include <cmath>

namespace base {

Color Color::mix(Color other, float t) const
{
    return { r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t };
}

std::uint8_t channel_byte(float channel)
{
    float scaled = std::round(channel * 255.0f);
    // NaN compares false both ways and lands on 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    // The value is now between 0 and 255, so the cast cannot overflow; 0.5 became 127.5, then 128.
    return static_cast<std::uint8_t>(scaled);
}

}
