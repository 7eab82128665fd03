#pragma once

// Collecting the graph from the notebooks' folder trees and link targets, and
// installing it into a graph, new or refreshed.

#include "app/graph/web/graph.hpp"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mindmap::layout {
class Measurer;
}

namespace app::graph::web {

struct CollectedNode {
    Path path;
    std::string title;
    // The file's folder below its notebook's, names joined by " › "; empty directly
    // in a notebook folder.
    std::string folder_label;
    library::DocumentKind kind { library::DocumentKind::Note };
    // The file lies directly in the folder of an open notebook.
    bool top_level { false };
};

struct Collected {
    std::vector<CollectedNode> nodes;
    std::vector<Edge> edges;
};

using Notebooks = std::span<std::shared_ptr<library::NotebookIndex const> const>;
// The lower-cased names of the notes a file links to, as the library's record of the
// path holds them; empty when it holds none. The names must outlive the collection.
using LinkTargets = std::function<std::span<std::string const>(Path const&)>;

Collected collect_graph(Notebooks notebooks, LinkTargets const& links);
// A fresh graph with its layout, pre-settled when it has at most 300 nodes.
Graph open_graph(Notebooks notebooks, LinkTargets const& links, std::optional<Path> current, mindmap::layout::Measurer& measurer);
// After the notebooks changed: collects again and installs the result into the graph,
// whose simulation then goes on in the animation tick (no settling here).
void refresh_graph(Graph& graph, Notebooks notebooks, LinkTargets const& links, mindmap::layout::Measurer& measurer);

// Every pair as (lower, higher), sorted ascending, repeats dropped.
std::vector<Edge> normalized_edges(std::vector<Edge> edges);

// Installs collected files and edges into a graph, keeping the places of files it
// already had; changes nothing at all when files, titles and links are the same.
void place_nodes(Graph& graph, std::vector<CollectedNode> const& files, std::vector<Edge> edges, mindmap::layout::Measurer& measurer);

}
