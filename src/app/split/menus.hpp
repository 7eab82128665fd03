#pragma once

// The floating menus of the main window view.

#include "app/context_menu/model/items.hpp"
#include "app/base/pane_address.hpp"
#include "app/sidebar/model/message.hpp"
#include "ui/icons.hpp"
#include "kit/element.hpp"
#include "kit/widget/button.hpp"

#include <optional>
#include <string>
#include <vector>

namespace app {
struct Window;
}

namespace app::split {

// One row of the New menu, and its look: muted at rest, raised when hovered or lit by
// the arrow keys.
struct NewMenuRow {
    Icon icon;
    char const* label;
    sidebar::SidebarMessage message;
};
std::vector<NewMenuRow> const& new_menu_rows();
kit::Element menu_row(NewMenuRow const& row, bool lit);
kit::widget::Button::Style menu_row_style(kit::Theme const&, kit::widget::Button::Status status);
// The New menu over the window, with the press-away area around it; none while closed.
// Its rows reach the sidebar of the pane's window.
std::optional<kit::Element> new_menu_layer(Window const& window, PaneAddress address);

// An entry's icon: its glyph text and the tint it always wears, if any.
struct MenuGlyph {
    std::string text;
    std::optional<base::Color> tint;
};
// The icon of an entry; an entry that stands for a command shows the command's.
std::optional<MenuGlyph> menu_action_icon(std::uint8_t id);
// A divider or a greyed-out action is passed over by the arrow keys and never chosen.
bool is_choosable(context_menu::MenuItem const& item);
// The menu keeps a place for icons when any action has one or any entry is a toggle.
bool menu_has_icon_column(std::vector<context_menu::MenuItem> const& items);
// The window's open context menu over everything, with the press-away area around
// it; none while no menu is open.
std::optional<kit::Element> context_menu_layer(Window const& window, WindowId id);

}
