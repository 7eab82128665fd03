#include "ui/toolkit_theme.hpp"

#include <string>

namespace theme {

kit::Theme built_in(ThemeId id)
{
    auto const& p = palette(id);
    return kit::Theme(std::string(display_name(id)),
        { p[ColorRole::Bg], p[ColorRole::Text], p[ColorRole::Accent], p[ColorRole::B2], p[ColorRole::B5], p[ColorRole::Error] });
}

}
