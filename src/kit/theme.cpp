/*
 * Turns six base colours into the tones that widgets draw with. Tones are mixed from the base
 * colours, then paired with a text colour picked by contrast ratio; that choice and the dark or
 * light test both rest on relative luminance. A theme computes all this once, when it is made, and
 * its copies share the result.
 */
#include "kit/theme.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

float luminance(Color c)
{
    // Undoes the sRGB transfer curve, since the weights below hold for linear light.
    auto channel = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

bool is_dark_color(Color c)
{
    return luminance(c) < 0.18f;
}

// Lighter on dark colours, darker on light ones.
Color deviate(Color c, float amount)
{
    Color const towards = is_dark_color(c) ? Color { 1, 1, 1, c.a } : Color { 0, 0, 0, c.a };
    return c.mix(towards, amount);
}

// Runs from 1 for equal colours to 21 for black and white (1.05 / 0.05), whichever comes first.
float contrast(Color a, Color b)
{
    float const la = luminance(a) + 0.05f;
    float const lb = luminance(b) + 0.05f;
    return std::max(la, lb) / std::min(la, lb);
}

// The theme's text colour when it reads well on the colour, else black or white.
Color readable(Color on, Color text)
{
    // White text on a 0.5 grey gives about 1.05 / 0.264 = 4.0, too little; black gives about 5.3
    // and is taken.
    if (contrast(on, text) >= 4.5f)
        return text;
    Color const white { 1, 1, 1, 1 };
    Color const black { 0, 0, 0, 1 };
    return contrast(on, white) >= contrast(on, black) ? white : black;
}

Pair pair(Color color, Color text)
{
    return { color, readable(color, text) };
}

Shades shades(Color base, Color background, Color text)
{
    return { pair(base, text), pair(base.mix(background, 0.4f), text), pair(deviate(base, 0.1f), text) };
}

}

ExtendedPalette ExtendedPalette::generate(BasePalette const& p)
{
    ExtendedPalette out;
    out.is_dark = is_dark_color(p.background);
    out.background = {
        pair(p.background, p.text),
        pair(p.background.mix(p.text, 0.15f), p.text),
        pair(p.background.mix(p.text, 0.40f), p.text),
        pair(p.background.mix(p.text, 0.60f), p.text),
    };
    out.primary = shades(p.primary, p.background, p.text);
    Color const secondary = p.background.mix(p.text, 0.3f);
    out.secondary = { pair(secondary, p.text), pair(p.background.mix(p.text, 0.15f), p.text), pair(p.background.mix(p.text, 0.45f), p.text) };
    out.success = shades(p.success, p.background, p.text);
    out.warning = shades(p.warning, p.background, p.text);
    out.danger = shades(p.danger, p.background, p.text);
    return out;
}

// Equality compares the address of this data, so two themes made separately from one palette
// differ.
Theme::Theme(std::string name, BasePalette palette)
    : m_data(std::make_shared<Data const>(Data { std::move(name), palette, ExtendedPalette::generate(palette) }))
{
}

}
