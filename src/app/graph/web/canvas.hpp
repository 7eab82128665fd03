#pragma once

// The canvas of a Graph pane: draws the graph through its drawing stamp and turns
// pointer and wheel input into `GraphEvent`s, which it publishes; it never changes
// the graph itself.

#include "app/graph/web/graph.hpp"
#include "kit/element.hpp"

namespace app::graph::web {

// Fills the pane; the graph must outlive the element.
kit::Element graph_canvas(Graph const& graph);

}
