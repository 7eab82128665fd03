/*
 * Builds a graph's nodes and edges from the notebooks' trees and installs them. All files go into
 * one list, and a file's position in it is its node index, which the edges use as well.
 * `refresh_graph` collects and then places the result into an existing graph; `open_graph` does
 * the same with an empty one and settles it at once if it is small enough.
 */
#include "app/graph/web/collect.hpp"

#include "library/linked_note.hpp"
#include "settings/settings.hpp"
#include "unicode/shown_name.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace app::graph::web {

namespace {

using settings::path_components;
using settings::path_starts_with;
using settings::same_path;

constexpr std::string_view LABEL_SEPARATOR = " \u203A ";
constexpr std::size_t PRESETTLE_NODES = 300;
constexpr int PRESETTLE_STEPS = 1000;

// The folder label and top-level flag of a file: its folder relative to the deepest
// notebook folder that holds it (the later notebook on a tie).
void label_file(CollectedNode& node, Notebooks notebooks)
{
    // A path without a parent stands in as its own folder.
    Path const folder = node.path.has_parent_path() ? node.path.parent_path() : node.path;
    Path const* root = nullptr;
    std::size_t root_depth = 0;
    for (auto const& notebook : notebooks) {
        // Checked against every notebook, not only the one chosen as root: a folder nested in one
        // notebook may itself be the folder of another.
        if (same_path(folder, notebook->folder))
            node.top_level = true;
        if (!path_starts_with(folder, notebook->folder))
            continue;
        std::size_t const depth = path_components(notebook->folder).size();
        // A deeper notebook folder replaces a shallower one, so nested notebooks label from the
        // innermost.
        if (!root || depth >= root_depth) {
            root = &notebook->folder;
            root_depth = depth;
        }
    }
    if (!root)
        return;
    auto const parts = path_components(folder);
    // Starts behind the root's own components. With 3 in the root and 5 in the folder, parts 3 and
    // 4 are joined by one separator; a file directly in the root gets an empty label.
    for (std::size_t i = root_depth; i < parts.size(); ++i) {
        if (i > root_depth)
            node.folder_label += LABEL_SEPARATOR;
        node.folder_label += unicode::shown_name(parts[i].native());
    }
}

}

std::vector<Edge> normalized_edges(std::vector<Edge> edges)
{
    // Turning the pairs first makes links in both directions equal, and sorting puts equal pairs
    // side by side, which `std::unique` needs. (3, 1), (0, 2), (1, 3) become (0, 2), (1, 3).
    for (auto& [a, b] : edges) {
        if (b < a)
            std::swap(a, b);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

Collected collect_graph(Notebooks notebooks, LinkTargets const& links)
{
    // The pointers lead into the notebooks' trees, so they are valid only while the notebooks are
    // held.
    std::vector<library::TreeEntry::File const*> files;
    for (auto const& notebook : notebooks)
        library::collect_files(notebook->tree, files);

    // A link reaches the file that opening it from its file reaches: of the files of
    // its name (in its folders, when it names some), the nearest; a node's link notes only.
    library::LinkResolver const resolver(files);
    std::unordered_map<library::TreeEntry::File const*, NodeIndex> index_of;
    index_of.reserve(files.size());
    for (NodeIndex i = 0; i < files.size(); ++i)
        index_of.emplace(files[i], i);
    auto target_of = [&](NodeIndex from, std::string_view key) -> std::optional<NodeIndex> {
        auto const* file = resolver.resolve(files[from]->path, key, files[from]->kind == library::DocumentKind::Map ? library::LinkTargets::NotesOnly : library::LinkTargets::AnyDocument);
        if (!file)
            return std::nullopt;
        // `at` relies on the resolver returning one of the very pointers it was built from, as the
        // map is keyed by address and not by path.
        return index_of.at(file);
    };

    Collected out;
    for (NodeIndex i = 0; i < files.size(); ++i) {
        for (auto const& target : links(files[i]->path)) {
            auto const found = target_of(i, target);
            // Links that reach no file and links from a file to itself make no edge.
            if (found && *found != i)
                out.edges.emplace_back(std::min(i, *found), std::max(i, *found));
        }
    }
    out.edges = normalized_edges(std::move(out.edges));

    out.nodes.reserve(files.size());
    // Must go through `files` in the same order as above, without skipping any, or the edges would
    // point at the wrong nodes.
    for (auto const* file : files) {
        CollectedNode node { file->path, file->name, {}, file->kind, false };
        label_file(node, notebooks);
        out.nodes.push_back(std::move(node));
    }
    return out;
}

void refresh_graph(Graph& graph, Notebooks notebooks, LinkTargets const& links, mindmap::layout::Measurer& measurer)
{
    auto collected = collect_graph(notebooks, links);
    place_nodes(graph, collected.nodes, std::move(collected.edges), measurer);
}

Graph open_graph(Notebooks notebooks, LinkTargets const& links, std::optional<Path> current, mindmap::layout::Measurer& measurer)
{
    Graph graph;
    graph.current = std::move(current);
    refresh_graph(graph, notebooks, links, measurer);
    // Large graphs settle on screen, so that opening stays quick.
    if (graph.nodes.size() <= PRESETTLE_NODES)
        graph.settle(PRESETTLE_STEPS);
    return graph;
}

}
