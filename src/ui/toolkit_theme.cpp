/*
 * Converts a built-in theme for the toolkit; the six colours go by position, so their order
 * matters.
 */
#include "ui/toolkit_theme.hpp"

#include <string>

namespace ui {

kit::Theme built_in_theme(theme::ThemeId id)
{
    using theme::ColorRole;
    auto const& p = theme::palette(id);
    return kit::Theme(std::string(theme::display_name(id)),
        { p[ColorRole::Bg], p[ColorRole::Text], p[ColorRole::Accent], p[ColorRole::B2], p[ColorRole::B5], p[ColorRole::Error] });
}

}
