/*
 * Picks an alert's colour from the palette: the candidate whose hue lies nearest the kind's
 * target. Kinds choose in a fixed order and pass over colours already taken, so each call replays
 * the choices made before the requested kind's turn. Nothing is kept between calls.
 */
#include "note/page/alert_colors.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace note::page {

namespace {

using alert::AlertKind;
using theme::ColorRole;

float target_hue(AlertKind kind)
{
    switch (kind) {
    case AlertKind::Note:
        return 215;
    case AlertKind::Tip:
        return 125;
    case AlertKind::Important:
        return 270;
    case AlertKind::Warning:
        return 38;
    case AlertKind::Caution:
        return 355;
    }
    return 0;
}

// Caution chooses first, from every candidate; Important last, from what is left.
constexpr std::array<AlertKind, 5> CHOOSING_ORDER {
    AlertKind::Caution, AlertKind::Note, AlertKind::Tip, AlertKind::Warning, AlertKind::Important
};

// On equal distances the earlier role wins, so reordering this list can change the result.
constexpr std::array<ColorRole, 15> CANDIDATES {
    ColorRole::Accent, ColorRole::Error, ColorRole::B0, ColorRole::B1, ColorRole::B2, ColorRole::B3,
    ColorRole::B4, ColorRole::B5, ColorRole::B6, ColorRole::Keyword, ColorRole::Type, ColorRole::Function,
    ColorRole::String, ColorRole::Number, ColorRole::Property,
};

// Also keeps the divisions by chroma in hue_distance away from zero.
constexpr float MIN_CHROMA = 0.15f;

// Degrees from the target hue, or none for a colour too grey to carry a hue.
std::optional<float> hue_distance(theme::Color c, float target)
{
    float const max = std::max({ c.r, c.g, c.b });
    float const min = std::min({ c.r, c.g, c.b });
    float const chroma = max - min;
    if (chroma < MIN_CHROMA)
        return std::nullopt;
    float h = 0;
    if (c.r == max) {
        // Red with more blue than green comes out negative: -0.5 becomes 5.5, which is 330
        // degrees.
        h = std::fmod((c.g - c.b) / chroma, 6.0f);
        if (h < 0)
            h += 6;
    } else if (c.g == max) {
        h = (c.b - c.r) / chroma + 2;
    } else {
        h = (c.r - c.g) / chroma + 4;
    }
    // Takes the shorter way round the wheel: hue 5 against target 355 gives 350, hence 10.
    float const d = std::fmod(std::fabs(h * 60 - target), 360.0f);
    return std::min(d, 360 - d);
}

}

theme::Color alert_colors(AlertKind kind, theme::Palette const& palette)
{
    std::array<theme::Color, 5> used {};
    std::size_t used_count = 0;
    for (AlertKind k : CHOOSING_ORDER) {
        std::optional<theme::Color> best;
        float best_distance = 0;
        for (ColorRole role : CANDIDATES) {
            theme::Color const c = palette[role];
            // Compares colours, not roles, so two roles sharing one colour count as a single
            // choice.
            if (std::find(used.begin(), used.begin() + used_count, c) != used.begin() + used_count)
                continue;
            auto const distance = hue_distance(c, target_hue(k));
            if (!distance)
                continue;
            if (!best || *distance < best_distance) {
                best = c;
                best_distance = *distance;
            }
        }
        // With no candidate left that carries a hue, Accent is used even if an earlier kind took
        // it.
        theme::Color const chosen = best.value_or(palette[ColorRole::Accent]);
        if (k == kind)
            return chosen;
        used[used_count++] = chosen;
    }
    return palette[ColorRole::Accent];
}

}
