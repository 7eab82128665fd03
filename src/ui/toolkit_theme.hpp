#pragma once

#include "kit/theme.hpp"
#include "theme/theme.hpp"

namespace ui {

// The toolkit's theme of a built-in theme: its display name and the six base colours
// (bg, text, accent, b2, b5, error) the toolkit makes its shades from. One shared
// record; copies are cheap.
kit::Theme built_in_theme(theme::ThemeId);

}
