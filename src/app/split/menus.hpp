#pragma once

// The floating menus of the main window view.

#include "app/context_menu/items.hpp"
#include "app/pane_address.hpp"
#include "icons.hpp"
#include "kit/element.hpp"

#include <optional>
#include <string>
#include <vector>

namespace app {
struct Window;
}

namespace app::split {

// An entry's icon: its glyph text and the tint it always wears, if any.
struct MenuGlyph {
    std::string text;
    std::optional<base::Color> tint;
};
// The icon of an entry; an entry that stands for a command shows the command's.
std::optional<MenuGlyph> menu_action_icon(std::uint8_t id);
// The menu keeps a place for icons when any action has one or any entry is a toggle.
bool menu_has_icon_column(std::vector<context_menu::MenuItem> const& items);
// The window's open context menu over everything, with the press-away area around
// it; none while no menu is open.
std::optional<kit::Element> context_menu_layer(Window const& window, WindowId id);

}
