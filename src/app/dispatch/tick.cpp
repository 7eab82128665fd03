// The clock's tick, which moves the animations of maps, sidebars and graphs at once,
// and the message that asks for nothing.

#include "app/state/app.hpp"
#include "app/graph/pane.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/noop.hpp"
#include "app/base/msg/tick.hpp"

namespace app {

Task handle(App&, msg::Noop&&)
{
    return Task::none();
}

Task handle(App& app, msg::Tick&& m)
{
    for (auto& [id, window] : app.windows) {
        window.for_each_pane([&](Tab&, PaneId, Pane& pane) { pane.map.tick(m.now); });
        window.sidebar.advance(m.now);
    }
    sidebar::advance(app.shared_sidebar, m.now);
    return graph::tick_graphs(app, m.now);
}

}
