#pragma once

#include "app/base/pane_address.hpp"
#include "kit/element.hpp"

namespace app {
struct App;
struct Pane;
}

namespace app::tags {

// The Todos or Tags view the pane shows, its messages addressed to the pane.
kit::Element pane_view(App const& app, Pane const& pane, PaneAddress address);

}
