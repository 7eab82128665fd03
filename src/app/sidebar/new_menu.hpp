#pragma once

// The sidebar's New menu, floating over the window: its rows and their look.

#include "app/base/pane_address.hpp"
#include "app/sidebar/model/message.hpp"
#include "kit/element.hpp"
#include "kit/widget/button.hpp"
#include "ui/icons.hpp"

#include <optional>
#include <vector>

namespace app {
struct Window;
}

namespace app::sidebar {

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

}
