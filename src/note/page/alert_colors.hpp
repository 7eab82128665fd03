#pragma once

#include "note/alert.hpp"
#include "theme/theme.hpp"

// The colour of each callout kind, picked from the theme's own palette: the
// saturated colour nearest to a fixed hue per kind, no two kinds sharing one.
namespace note::page {

theme::Color alert_colors(alert::AlertKind kind, theme::Palette const& palette);

}
