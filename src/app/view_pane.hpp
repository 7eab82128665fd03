#pragma once

#include "app/base/pane_address.hpp"
#include "kit/element.hpp"

namespace app {
struct App;
struct Pane;
}

namespace app::todos {

// The Todos or Tags view the pane shows, its messages addressed to the pane.
kit::Element pane_view(App const& app, Pane const& pane, PaneAddress address);

// After a message: what each Todos view lists, made again only where the todo index or
// its pane's filters changed; a pane that shows no Todos view keeps none.
void refresh_lists(App& app);

}
