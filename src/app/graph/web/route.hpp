#pragma once

#include "app/graph/web/graph.hpp"

namespace mindmap::editor {
struct MapMessage;
}

namespace app::graph::web {

// The first stop of a message addressed to a pane that shows this graph: the zoom
// commands, the wheel zoom and the canvas's events are the graph's. False for every
// other message, which goes on to the pane as for any pane.
bool route_graph_message(Graph& graph, mindmap::editor::MapMessage const& message);

}
