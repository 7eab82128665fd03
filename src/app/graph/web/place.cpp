/*
 * Rebuilds the graph's nodes from a fresh list of files and links while keeping the layout the
 * user already sees. `place_nodes` tidies the edges, returns early when nothing changed, and
 * otherwise builds the nodes in file order, so a node's index is its file's index. Files known by
 * path keep their position and velocity; new ones get a starting place from `first_place`. The new
 * lists go in together, and state that refers to the old indices is reset.
 */
#include "app/graph/web/collect.hpp"

#include "mindmap/layout/measure.hpp"
#include "settings/settings.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <numbers>
#include <string_view>

namespace app::graph::web {

namespace {

constexpr float FOLDER_CIRCLE = 360;
constexpr float SPIRAL_STEP = 60;
constexpr float GOLDEN_ANGLE = 2.3999631f;
constexpr Vec2 BESIDE_NEIGHBOUR { 24, 24 };

struct OldPlace {
    Vec2 position;
    Vec2 velocity;
};
// Paths as their compared components, so that lookups agree with `same_path`.
std::string path_key(Path const& path)
{
    std::string key;
    for (auto const& part : settings::path_components(path)) {
        key += part.native();
        // The terminator, which cannot occur inside a path component, keeps the components "ab",
        // "c" apart from "a", "bc".
        key += '\0';
    }
    return key;
}
using OldPlaces = std::unordered_map<std::string, OldPlace>;

bool is_unchanged(Graph const& graph, std::vector<CollectedNode> const& files, std::vector<Edge> const& edges)
{
    if (files.size() != graph.nodes.size() || edges != graph.edges)
        return false;
    // Files are compared position by position, so the same files in another order count as a
    // change: the edges refer to them by index.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].title != graph.nodes[i].title || !settings::same_path(files[i].path, graph.nodes[i].path))
            return false;
    }
    return true;
}

// The box around the title on one line: a map in Inter semibold 15, a note in Inter
// regular 14, line height 1.3, with the kind's padding.
Vec2 box_size(std::string const& title, library::DocumentKind kind, mindmap::layout::Measurer& measurer)
{
    bool const is_map = kind == library::DocumentKind::Map;
    float const size = is_map ? 15.0f : 14.0f;
    Vec2 const padding = is_map ? Vec2 { 28, 16 } : Vec2 { 12, 10 };
    // Size and weight must match those `draw_node` uses for the title, or the text would not fit
    // its box. A note title 80.2 wide gives a box of 93 × 29, from 92.2 and 28.2 rounded up.
    float const width = measurer.node_text(title, size, is_map ? 600 : 400).width;
    return { std::ceil(width + padding.x), std::ceil(padding.y + size * 1.3f) };
}

// A file met for the first time: beside its first placed neighbour when the graph had
// places, else on the golden-angle spiral around its folder's anchor.
OldPlace first_place(NodeIndex i, std::optional<NodeIndex> folder, std::size_t folder_count, std::vector<NodeIndex> const& neighbours,
    std::vector<CollectedNode> const& files, OldPlaces const& old)
{
    if (!old.empty()) {
        for (NodeIndex n : neighbours) {
            // A neighbour that is new itself is not in `old` and is passed over. Two new files
            // beside the same neighbour start at the same point; the simulation parts them in a
            // direction fixed by their indices.
            if (auto found = old.find(path_key(files[n].path)); found != old.end())
                return { found->second.position + BESIDE_NEIGHBOUR, {} };
        }
    }
    Vec2 anchor;
    if (folder) {
        // Folders are spread evenly on a circle: folder 1 of 4 sits at a quarter turn, (0, 360). A
        // folder index implies at least one label, so the divisor is not zero.
        float const theta = 2 * std::numbers::pi_v<float> * static_cast<float>(*folder) / static_cast<float>(folder_count);
        anchor = { FOLDER_CIRCLE * std::cos(theta), FOLDER_CIRCLE * std::sin(theta) };
    }
    // The square root keeps the spacing even as the spiral grows. `i` counts through all files,
    // not those of one folder. Index 0 lands about 21 from the anchor, index 2 about 47.
    float const r = SPIRAL_STEP * std::sqrt(static_cast<float>(i) + 0.5f);
    float const phi = static_cast<float>(i) * GOLDEN_ANGLE;
    return { anchor + Vec2 { std::cos(phi), std::sin(phi) } * (0.5f * r), {} };
}

}

void place_nodes(Graph& graph, std::vector<CollectedNode> const& files, std::vector<Edge> edges, mindmap::layout::Measurer& measurer)
{
    // This comes before the comparison because `graph.edges` was stored in the same form.
    edges = normalized_edges(std::move(edges));
    // With the lower index first, testing the second one covers both ends, and the indexing of
    // `neighbours` below relies on it.
    std::erase_if(edges, [&](Edge e) { return e.first == e.second || e.second >= files.size(); });
    if (is_unchanged(graph, files, edges))
        return;

    std::vector<std::string_view> labels;
    for (auto const& file : files) {
        if (!file.top_level)
            labels.push_back(file.folder_label);
    }
    std::sort(labels.begin(), labels.end());
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());

    OldPlaces old;
    // If two old nodes share a path, the first one's place is kept.
    for (auto const& node : graph.nodes)
        old.try_emplace(path_key(node.path), OldPlace { node.position, node.velocity });

    std::vector<std::vector<NodeIndex>> neighbours(files.size());
    for (auto const& [a, b] : edges) {
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
    }

    std::vector<GraphNode> nodes;
    nodes.reserve(files.size());
    for (NodeIndex i = 0; i < files.size(); ++i) {
        auto const& file = files[i];
        GraphNode node;
        // The search hits the label exactly, since the labels were gathered from these same files.
        // The views in `labels` point into `files`.
        if (!file.top_level)
            node.folder = static_cast<NodeIndex>(std::lower_bound(labels.begin(), labels.end(), file.folder_label) - labels.begin());
        auto const found = old.find(path_key(file.path));
        OldPlace const place = found != old.end() ? found->second : first_place(i, node.folder, labels.size(), neighbours[i], files, old);
        node.position = place.position;
        node.velocity = place.velocity;
        node.size = box_size(file.title, file.kind, measurer);
        node.path = file.path;
        node.title = file.title;
        node.kind = file.kind;
        nodes.push_back(std::move(node));
    }

    // Read before the move below replaces the nodes.
    bool const had_nodes = !graph.nodes.empty();
    graph.nodes = std::move(nodes);
    graph.edges = std::move(edges);
    graph.neighbours = std::move(neighbours);
    graph.hover.reset();
    graph.drag.reset();
    // Steps still running are of the old nodes: their result is dropped.
    graph.stepping.reset();
    graph.owed_steps = 0;
    // A first layout starts at full heat. A later change only warms the graph enough to take in
    // the new nodes: a heat of 0.002 rises to 0.3, while 0.8 stays.
    graph.heat = had_nodes ? std::max(graph.heat, DRAG_HEAT) : 1.0f;
    graph.cache.clear();
}

}
