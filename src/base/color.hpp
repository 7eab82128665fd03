#pragma once

#include <cstdint>

namespace base {

// An RGBA colour in four floats, sRGB-encoded and never linearised.
struct Color {
    float r { 0 };
    float g { 0 };
    float b { 0 };
    float a { 1 };

    static constexpr Color from_rgb8(std::uint32_t rgb)
    {
        return { ((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1.0f };
    }

    Color with_alpha(float alpha) const { return { r, g, b, alpha }; }
    // a + t (b - a) on all four channels, alpha included.
    Color mix(Color other, float t) const;

    bool operator==(Color const&) const = default;
};

// A channel as a byte: times 255 in single precision, rounded half away from zero,
// clamped to 0..255. Every colour that leaves the program as text goes through it.
std::uint8_t channel_byte(float channel);

}
