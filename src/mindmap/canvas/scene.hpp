#pragma once

// The drawing of the laid-out map itself on the canvas: branch lines, the cross
// connections with their heads and end dots, and the shape of every node. It is
// built in map coordinates and kept with the inputs it was built from, so that
// panning and zooming only change the transform it is drawn with. Only the shapes
// near the view are built: a large map has tens of thousands, and an edit would
// otherwise make them all; a pan or zoom that leaves the built area builds again.
// What it draws does not depend on the selection: the selection's marks, labels
// and pointer feedback are drawn above it by the canvas, so that selecting builds
// nothing and a drawn scene can be kept in tiles. The scene only lists which
// labels are due.

#include "kit/core/geometry.hpp"
#include "kit/renderer.hpp"
#include "kit/scene_cache.hpp"
#include "kit/scene_tiles.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/layout/measure.hpp"
#include "mindmap/mindmap.hpp"
#include "mindmap/motion/motion.hpp"
#include "mindmap/scene/scene.hpp"
#include "theme/theme.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace mindmap::canvas::scene {

using mindmap::NodeId;
using ConnectionEnds = std::pair<NodeId, NodeId>; // from, to

// What the scene is drawn from; borrowed for one build.
struct Input {
    mindmap::Map const& map;
    mindmap::layout::NodeBoxes const& boxes; // the motion's frame while one runs
    mindmap::layout::MeasureCache const& measures;
    mindmap::motion::Motion const* motion { nullptr };
    std::set<NodeId> const& selected;
    std::optional<NodeId> edited;
    // Only while it exists in the map and no node is focused.
    std::optional<ConnectionEnds> selected_connection;
};

// A dropped subtree fading from the colour it had to the one it took.
struct ColorTransition {
    NodeId node { 0 };
    base::Color from;
    float progress { 0 };
    bool operator==(ColorTransition const&) const = default;
};

// The mesh to draw and how.
struct Handout {
    kit::SceneCache const* mesh { nullptr };
    kit::Transform camera;
    kit::Rectangle clip;
    kit::SceneTiles* tiles { nullptr };
};

// The inputs a scene was built from; a scene is rebuilt only when one differs.
struct Key {
    std::uint64_t generation { 0 };
    theme::ThemeId theme { 0 };
    map_style::NodeShape shape { map_style::NodeShape::Underline };
    map_style::LineStyle lines { map_style::LineStyle::Curved };
    std::vector<mindmap::Connection> connections;
    std::optional<NodeId> edited; // for the labels
    std::vector<NodeId> excluded;
    bool motion { false };
    std::optional<kit::Rectangle> visible; // only while a motion runs
    std::optional<NodeId> transition_node; // compared apart: see `Scene::build`
    // Every part but the transition's node.
    bool operator==(Key const&) const;
};

class Scene {
public:
    // Reuses the stored mesh when no input changed, else builds it again; then
    // applies the colour transition. None when the scene has no shapes.
    std::optional<Handout> build(Input const&, std::vector<NodeId> const& excluded,
        std::optional<ColorTransition> const&, kit::Transform camera, kit::Rectangle visible);

    // The nodes whose labels the canvas draws, in drawing order.
    std::vector<NodeId> const& labels() const { return m_labels; }
    kit::SceneCache const& mesh() const { return m_mesh; }
    // How many times the shapes were made anew; a pan or zoom within the built area makes none.
    std::uint64_t builds() const { return m_builds; }
    // How many times a connection's dashes were walked anew; a build keeps those of the
    // connections whose curve and built area stayed.
    std::uint64_t dashes_walked() const { return m_dashes_walked; }
    // The part of the map, in map coordinates, whose shapes the scene holds.
    kit::Rectangle const& area() const { return m_area; }
    // The scene as drawn on screen, kept across frames.
    kit::SceneTiles const& tiles() const { return m_tiles; }

private:
    // Shapes [first, end) of a recoloured subtree and the colour they were built with.
    struct RecolorRange {
        std::size_t first { 0 };
        std::size_t end { 0 };
        base::Color built;
    };

    void make(Input const&, std::vector<NodeId> const& excluded, std::optional<ColorTransition> const&,
        kit::Rectangle area, float zoom);
    void recolor(std::optional<ColorTransition> const&);

    // A connection's dashes as a build made them, with the curve and the area they
    // were made for: a relayout moves few connections, and walking the dashes of
    // every connection near the view is a fifth of a build.
    struct Dashed {
        std::array<mindmap::layout::Point, 4> curve;
        kit::Rectangle area;
        std::vector<kit::Path> paths;
    };

    std::optional<Key> m_key;
    kit::Rectangle m_area;
    kit::SceneCache m_mesh;
    std::vector<NodeId> m_labels;
    std::vector<RecolorRange> m_recolor_ranges;
    std::optional<ColorTransition> m_applied;
    std::uint64_t m_builds { 0 };
    std::uint64_t m_dashes_walked { 0 };
    // The zoom of the last build when it left out branches close to others of their fan.
    std::optional<float> m_merged_at;
    kit::SceneTiles m_tiles;
    // Of the last build, by the connection's place in the map's list.
    std::vector<std::optional<Dashed>> m_dashed;
};

// What makes the selection show above the scene, in map coordinates, for what
// meets `visible`: the wider border or underline and the stronger tint of every
// selected or edited node, the wider dashes of the selected connection. Nothing for
// excluded subtrees; the colour transition as the scene applies it.
void draw_selection(kit::Renderer&, Input const&, std::vector<NodeId> const& excluded, std::optional<ColorTransition> const&,
    kit::Rectangle const& visible);

// The toolkit's path of a shape shared with the export scene.
kit::Path path_of(std::vector<mindmap::scene::PathSegment> const&);

// The colour of a node's branch: b0 to b6 by its box's colour index, the accent without one.
base::Color branch_color(theme::Palette const&, mindmap::layout::NodeBox const&);

}
