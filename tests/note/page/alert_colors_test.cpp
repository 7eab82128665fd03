/*
 * Checks which palette colour alert_colors gives each alert kind. The first four tests start from
 * an all-grey palette, which has no hue to offer, and colour a few roles, so the answer can come
 * only from those. The last one runs the same function over every theme id and asks for five
 * different colours.
 */
#include "note/page/alert_colors.hpp"

#include <gtest/gtest.h>

namespace {

using note::alert::AlertKind;
using note::page::alert_colors;
using theme::Color;
using theme::ColorRole;

theme::Palette grey_palette()
{
    theme::Palette p;
    p.colors.fill(Color { 0.5f, 0.5f, 0.5f, 1 });
    return p;
}

void set(theme::Palette& p, ColorRole role, Color c)
{
    p.colors[static_cast<std::size_t>(role)] = c;
}

TEST(AlertColors, PureBlueAccentAmongGreysServesEveryKind)
{
    // With a single colour that has a hue, no kind can have one to itself, so all five share it.
    theme::Palette p = grey_palette();
    set(p, ColorRole::Accent, { 0, 0, 1, 1 });
    for (AlertKind k : { AlertKind::Caution, AlertKind::Note, AlertKind::Tip, AlertKind::Warning, AlertKind::Important })
        EXPECT_EQ(alert_colors(k, p), (Color { 0, 0, 1, 1 }));
}

TEST(AlertColors, NearestHueWinsAndDistancesWrapAround)
{
    theme::Palette p = grey_palette();
    // Hue 5 (reddish) first in order, hue 350 later: 350 is 5° from 355, 5 is 10°.
    set(p, ColorRole::Error, { 1, 1.0f / 12, 0, 1 });
    set(p, ColorRole::B0, { 1, 0, 1.0f / 6, 1 });
    EXPECT_EQ(alert_colors(AlertKind::Caution, p), (Color { 1, 0, 1.0f / 6, 1 }));
    // Caution took hue 350, so the next kind cannot have it.
    EXPECT_EQ(alert_colors(AlertKind::Note, p), (Color { 1, 1.0f / 12, 0, 1 }));
}

TEST(AlertColors, EqualDistanceKeepsTheEarlierCandidate)
{
    // Both candidates are pure green, hue 120, and differ only in alpha, which lets the comparison
    // tell which one was taken.
    theme::Palette p = grey_palette();
    set(p, ColorRole::B1, { 0, 1, 0, 1 });
    set(p, ColorRole::B2, { 0, 1, 0, 0.5f });
    EXPECT_EQ(alert_colors(AlertKind::Caution, p), (Color { 0, 1, 0, 1 }));
}

TEST(AlertColors, ChromaBoundary)
{
    struct Case {
        float chroma;
        bool qualifies;
    };
    for (Case c : { Case { 0.15f, true }, Case { 0.1499f, false } }) {
        SCOPED_TRACE(c.chroma);
        theme::Palette p = grey_palette();
        set(p, ColorRole::Accent, { 0, 0, 0.9f, 1 });
        // With green and blue at 0, the chroma (largest minus smallest channel) is exactly the red
        // value, and 0.15 itself still qualifies. Hue 0 lies 5° from Caution's 355, the accent's
        // 240 lies 115° away.
        Color const candidate { c.chroma, 0, 0, 1 };
        set(p, ColorRole::B3, candidate);
        // The accent is taken first by Caution only when the reddish candidate does not qualify.
        EXPECT_EQ(alert_colors(AlertKind::Caution, p) == candidate, c.qualifies);
    }
}

TEST(AlertColors, EveryThemeGivesFiveDistinctColours)
{
    for (theme::ThemeId id = 0; id < theme::COUNT; ++id) {
        SCOPED_TRACE(int(id));
        theme::Palette const& p = theme::palette(id);
        std::vector<Color> seen;
        for (AlertKind k : { AlertKind::Caution, AlertKind::Note, AlertKind::Tip, AlertKind::Warning, AlertKind::Important }) {
            Color const c = alert_colors(k, p);
            // Counted before the push, or each colour would find itself.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0);
            seen.push_back(c);
        }
    }
}

}
