#pragma once

// The graph of links in a pane: installing it, routing the pane's messages to it,
// its animation frames and its view.

#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "kit/core/event.hpp"
#include "kit/element.hpp"

#include <optional>

namespace mindmap::editor {
struct MapMessage;
}

namespace app {
struct App;
struct PaneView;
}

namespace app::graph {

// show-graph: the pane's view becomes a fresh graph of the open notebooks, with the
// document it showed as the current one. Nothing without the pane, or while no
// notebooks are loaded.
void show_graph(App& app, PaneAddress address);

// After the notebooks were read or scanned again: every pane's graph collects anew.
void refresh_graphs(App& app);

// The first stop of a message to a pane that shows a graph: a click on a node opens
// its document in the pane, the zoom commands and the canvas's events are the graph's.
// None when the pane shows no graph or the message is not the graph's.
std::optional<Task> route_graph_pane_message(App& app, PaneAddress address, mindmap::editor::MapMessage const& message);

// An animation frame for every graph whose simulation runs: the steps the frame allows
// run on a worker thread, and their result comes back as `msg::GraphStepped`.
Task tick_graphs(App& app, kit::core::Instant now);
// Whether any graph wants animation frames.
bool graphs_animate(App const& app);

// The graph's canvas, or the empty-state text when the notebooks hold no maps or notes.
kit::Element graph_pane_view(PaneView const& view, PaneAddress address);

}
