#include "ui/unsaved_dot.hpp"

#include "kit/widget/container.hpp"
#include "kit/widget/space.hpp"
#include "theme/theme.hpp"

namespace ui {

kit::Element unsaved_dot()
{
    using namespace kit::widget;
    // Of fixed size, so a text before it gives way and it stands whole.
    return container(space(kit::Length(7), kit::Length(7))).width(kit::Length(7)).height(kit::Length(7)).style([](kit::Theme const&) {
        Container::Style s;
        s.background = theme::current_palette()[theme::ColorRole::Accent];
        s.border.radius = kit::Radius(3.5f);
        return s;
    });
}

}
