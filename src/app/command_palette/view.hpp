#pragma once

// The two pieces that show a palette: its search field and its list of at most ten
// rows with section headings, an empty-state text and a scroll indicator. Both send
// their messages to the pane at the address.

#include "app/command_palette/model/model.hpp"
#include "app/sidebar/model/lookups.hpp"
#include "app/base/pane_address.hpp"
#include "kit/element.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"

#include <vector>

namespace app::command_palette {

// The window palette over the window: a scrim that closes it on a press, and the
// field with its rows centred near the top. The messages go to the active tab's
// focused pane. A row of a document in `unsaved` shows the dot of unsaved changes.
kit::Element palette_layer(CommandPalette const& palette, PaneAddress address, sidebar::UnsavedDocuments const& unsaved);

kit::Element search_input(CommandPalette const& palette, PaneAddress address);
kit::Element view(CommandPalette const& palette, PaneAddress address, sidebar::UnsavedDocuments const& unsaved);

kit::widget::Button::Style row_style(kit::Theme const& theme, kit::widget::Button::Status status, bool selected);
kit::widget::Container::Style scroll_track_style(kit::Theme const& theme);
kit::widget::Container::Style scroll_thumb_style(kit::Theme const& theme);

}
