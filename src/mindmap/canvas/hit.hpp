#pragma once

// What lies under a point of the map canvas, and where dragged nodes would land.
// Pure functions over a map and the boxes the canvas shows (the layout's, or a
// motion's while one runs); they run on every pointer move, so each is one
// plain loop over the boxes or the connections.

#include "mindmap/layout/connection.hpp"
#include "mindmap/layout/layout.hpp"
#include "mindmap/mindmap.hpp"

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace mindmap::canvas {

using mindmap::NodeId;
using map_style::Side;
using mindmap::layout::NodeBoxes;
using mindmap::layout::Point;
using mindmap::layout::Rect;

enum class NodePart : std::uint8_t {
    None, // nothing; node and handle carry no meaning
    Body, // on the box, or on an add handle of the node hovered before
    Near, // only inside the node's hover zone, possibly on one of its handles
};

struct NodeHit {
    NodeId node { 0 };
    std::optional<Side> handle;
    NodePart part { NodePart::None };
    bool operator==(NodeHit const&) const = default;
};

struct DropTarget {
    enum class Kind : std::uint8_t { Child, Sibling };
    Kind kind { Kind::Child };
    NodeId parent { 0 };
    std::size_t index { 0 }; // Sibling only: the position in the parent's children
    std::optional<Side> side; // Child: only under a root topic; Sibling: the branch's side
    bool operator==(DropTarget const&) const = default;
};

using ConnectionEnds = std::pair<NodeId, NodeId>; // from, to

// Half-open: x <= px < x + w and y <= py < y + h.
bool contains(Rect const&, Point);

NodeHit hit_node(mindmap::Map const&, NodeBoxes const&, Point, NodeHit const& previous);
// The first node in NodeId order whose box contains the point.
std::optional<NodeId> node_at(mindmap::Map const&, NodeBoxes const&, Point);
// The caller has checked that the node has a note link and was measured with one.
bool note_marker_hit(mindmap::layout::NodeBox const&, map_style::NodeShape, Point);
// The connection nearest to the point within 6 screen pixels (at most 24 map units).
std::optional<ConnectionEnds> hit_connection(mindmap::Map const&, NodeBoxes const&, float zoom, Point);
std::optional<float> connection_distance(mindmap::Map const&, NodeBoxes const&, mindmap::Connection const&,
    float tolerance, Point);
// The nodes whose boxes overlap the rectangle with positive area, in tree order.
std::vector<NodeId> nodes_in_rect(mindmap::Map const&, NodeBoxes const&, Rect const&);
// With `whole`, the selection in tree order without the main topic when it holds
// the pressed node; otherwise the pressed node alone.
std::vector<NodeId> dragged_nodes(mindmap::Map const&, std::set<NodeId> const& selected, NodeId pressed, bool whole);
// None: the dragged nodes become floating topics.
std::optional<DropTarget> drop_target(mindmap::Map const&, NodeBoxes const&, std::vector<NodeId> const& dragged, Point);

// The space between a drop target and the ghost stood beside it.
inline constexpr float GHOST_GAP = 24;
// Where the ghost of a dragged node is drawn: where the pointer carries it, unless it
// would cover the node it drops on; then beside that node on the side it joins, so the
// target's name stays readable.
Rect ghost_place(Rect ghost, Rect const* target, Side side);

}
