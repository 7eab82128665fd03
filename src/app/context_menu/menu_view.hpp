#pragma once

// The window's open context menu, drawn.

#include "app/context_menu/model/items.hpp"
#include "app/base/pane_address.hpp"
#include "ui/icons.hpp"
#include "kit/element.hpp"
#include "kit/widget/button.hpp"

#include <optional>
#include <string>
#include <vector>

namespace app {
struct Window;
}

namespace app::context_menu {

// An entry's icon: its glyph text and the tint it always wears, if any.
struct MenuGlyph {
    std::string text;
    std::optional<base::Color> tint;
};
// The icon of an entry; an entry that stands for a command shows the command's.
std::optional<MenuGlyph> menu_action_icon(ContextMenuAction id);
// A divider or a greyed-out action is passed over by the arrow keys and never chosen.
bool is_choosable(context_menu::MenuItem const& item);
// The menu keeps a place for icons when any action has one or any entry is a toggle.
bool menu_has_icon_column(std::vector<context_menu::MenuItem> const& items);
// Wide enough to hold every entry on one line: at least `MENU_WIDTH`, wider when a
// label and its shortcut need more.
float menu_width(std::vector<context_menu::MenuItem> const& items);
// The window's open context menu over everything, with the press-away area around
// it; none while no menu is open.
std::optional<kit::Element> context_menu_layer(Window const& window, WindowId id);

}
