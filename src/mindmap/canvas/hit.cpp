/*
 * Answers pointer questions on the map canvas by scanning node boxes and connection curves,
 * keeping no state between calls. Hovering feeds its own result back: hit_node takes the previous
 * hit, so a node's handles stay reachable once the pointer has left its box. A drag uses
 * dragged_nodes for what moves, drop_target for where it would land and ghost_place for where its
 * ghost is drawn. Boxes are looked up through live_box, so an entry whose node is no longer live
 * is passed over.
 */
#include "mindmap/canvas/hit.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace mindmap::canvas {

using mindmap::Map;
using map_style::NodeShape;
using mindmap::layout::NodeBox;

namespace {

// The handle's centre lies 36 outside the box edge; its rectangle reaches 12 beyond.
constexpr float HANDLE_REACH = 48;
constexpr float HANDLE_HALF_HEIGHT = 12;
constexpr float HOVER_MARGIN = 12;
constexpr float NOTE_MARKER_MARGIN = 3;
constexpr float DROP_REACH = 72;
constexpr float DROP_VERTICAL_SLACK = 10;
constexpr float CONNECTION_TOLERANCE = 6;

NodeBox const* live_box(Map const& map, NodeBoxes const& boxes, NodeId id)
{
    return map.is_live(id) ? boxes.find(id) : nullptr;
}

// The height at which handles sit: the bottom edge for an underlined node below depth 0, the
// middle of the box otherwise.
float anchor_y(NodeBox const& box, NodeShape shape)
{
    return shape == NodeShape::Underline && box.depth != 0 ? box.y + box.height : box.y + box.height / 2;
}

// Left only, right only, or left then right for a root topic.
std::vector<Side> handle_sides(NodeBox const& box)
{
    if (box.side)
        return { *box.side };
    return { Side::Left, Side::Right };
}

// The rectangle starts at the box edge with no gap, so the pointer can move from box to handle
// without losing the node. A box from 100 to 180 has its right handle from 180 to 228 and its left
// one from 52 to 100.
Rect handle_rect(NodeBox const& box, NodeShape shape, Side side)
{
    float cy = anchor_y(box, shape);
    float x = side == Side::Right ? box.x + box.width : box.x - HANDLE_REACH;
    return { x, cy - HANDLE_HALF_HEIGHT, HANDLE_REACH, 2 * HANDLE_HALF_HEIGHT };
}

std::optional<Side> handle_at(NodeBox const& box, NodeShape shape, Point p)
{
    for (Side side : handle_sides(box))
        if (contains(handle_rect(box, shape, side), p))
            return side;
    return std::nullopt;
}

// The smallest rectangle around the box and its handles, grown by the margin. With one handle on
// the right, a box from 100 to 180 has a zone from 88 to 240 across.
Rect zone_of(NodeBox const& box, NodeShape shape)
{
    float left = box.x, top = box.y, right = box.x + box.width, bottom = box.y + box.height;
    for (Side side : handle_sides(box)) {
        Rect r = handle_rect(box, shape, side);
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    return { left - HOVER_MARGIN, top - HOVER_MARGIN, right - left + 2 * HOVER_MARGIN,
        bottom - top + 2 * HOVER_MARGIN };
}

// Zero inside the box or on its edge, since both differences are then at most 0; beside a corner
// it is the diagonal distance.
float distance_to_box(NodeBox const& box, Point p)
{
    float dx = std::max({ box.x - p.x, p.x - (box.x + box.width), 0.0f });
    float dy = std::max({ box.y - p.y, p.y - (box.y + box.height), 0.0f });
    return std::hypot(dx, dy);
}

float distance_to_segment(Point p, Point a, Point b)
{
    float ex = b.x - a.x, ey = b.y - a.y;
    float length2 = ex * ex + ey * ey;
    // The projection of p on the line, held to the segment's ends. A segment of no length would
    // divide by zero, so it counts as the point a.
    float t = length2 == 0 ? 0 : std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / length2, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * ex), p.y - (a.y + t * ey));
}

}

bool contains(Rect const& r, Point p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// Tries three things in order: the handles of the node hovered before, the box under the point,
// then the nearest hover zone. Zones of neighbours may overlap, so they come last and the distance
// to the box decides.
NodeHit hit_node(Map const& map, NodeBoxes const& boxes, Point p, NodeHit const& previous)
{
    // The hovered node's handles first: they lie outside every box.
    if (previous.part != NodePart::None)
        if (auto const* box = live_box(map, boxes, previous.node))
            if (auto side = handle_at(*box, map.shape, p))
                return { previous.node, side, NodePart::Body };
    if (auto id = node_at(map, boxes, p))
        return { *id, std::nullopt, NodePart::Body };
    std::optional<NodeId> nearest;
    float nearest_distance = 0;
    for (NodeId id = 0; id < boxes.boxes.size(); ++id) {
        auto const* box = live_box(map, boxes, id);
        if (!box || !contains(zone_of(*box, map.shape), p))
            continue;
        float d = distance_to_box(*box, p);
        // The strict comparison leaves a tie with the lower id, so equal distances give a steady
        // answer.
        if (!nearest || d < nearest_distance) {
            nearest = id;
            nearest_distance = d;
        }
    }
    if (!nearest)
        return {};
    // The lookup cannot fail here, as nearest was set from a box found in the loop.
    return { *nearest, handle_at(*boxes.find(*nearest), map.shape, p), NodePart::Near };
}

std::optional<NodeId> node_at(Map const& map, NodeBoxes const& boxes, Point p)
{
    for (NodeId id = 0; id < boxes.boxes.size(); ++id)
        if (auto const* box = live_box(map, boxes, id); box && contains(box->rect(), p))
            return id;
    return std::nullopt;
}

// Rebuilds the marker's square from the text size and padding for the node's depth, so these
// numbers must agree with the ones the node is measured and drawn with.
bool note_marker_hit(NodeBox const& box, NodeShape shape, Point p)
{
    struct Class {
        float text_size;
        float boxed_padding, underline_padding; // horizontal
        float boxed_half, underline_half; // half the vertical padding
    };
    static constexpr std::array<Class, 3> CLASSES { {
        { 20, 22, 22, 14, 14 },
        { 16, 12, 4, 7, 6 },
        { 14, 10, 4, 5, 5 },
    } };
    // Depth 2 and everything deeper share the last row.
    auto const& c = CLASSES[std::min<std::uint32_t>(box.depth, 2)];
    bool underline = shape == NodeShape::Underline;
    float o = underline ? c.underline_padding : c.boxed_padding;
    float v = underline ? c.underline_half : c.boxed_half;
    // For a boxed node at depth 1 the marker is round(12.8) = 13 wide. Its hit square is then 19 a
    // side and starts 12 + 13 + 3 = 28 left of the box's right edge.
    float m = std::round(0.8f * c.text_size);
    float left = box.x + box.width - o - m - NOTE_MARKER_MARGIN;
    float top = box.y + v + (1.3f * c.text_size - m) / 2 - NOTE_MARKER_MARGIN;
    float side = m + 2 * NOTE_MARKER_MARGIN;
    return contains({ left, top, side, side }, p);
}

std::optional<ConnectionEnds> hit_connection(Map const& map, NodeBoxes const& boxes, float zoom, Point p)
{
    // Dividing by the zoom widens the reach in map units as the map shrinks: 12 at zoom 0.5, 24 at
    // 0.25 and below. From zoom 1 up it stays at 6.
    float tolerance = CONNECTION_TOLERANCE / std::min(std::max(zoom, 0.25f), 1.0f);
    std::optional<ConnectionEnds> best;
    float best_distance = 0;
    for (auto const& connection : map.connections) {
        auto d = connection_distance(map, boxes, connection, tolerance, p);
        if (d && (!best || *d < best_distance)) {
            best = ConnectionEnds { connection.from, connection.to };
            best_distance = *d;
        }
    }
    return best;
}

std::optional<float> connection_distance(Map const& map, NodeBoxes const& boxes, mindmap::Connection const& connection,
    float tolerance, Point p)
{
    if (!live_box(map, boxes, connection.from) || !live_box(map, boxes, connection.to))
        return std::nullopt;
    auto path = mindmap::layout::connection_between(map, boxes, connection);
    if (!path)
        return std::nullopt;
    Rect b = mindmap::layout::cubic_bounds(path->curve);
    // A cheap test first: a point outside the curve's bounds, grown by the tolerance, cannot be
    // near enough, so the curve need not be flattened.
    Rect grown { b.x - tolerance, b.y - tolerance, b.width + 2 * tolerance, b.height + 2 * tolerance };
    if (!contains(grown, p))
        return std::nullopt;
    auto points = mindmap::layout::flatten_curve(path->curve);
    float d = INFINITY;
    for (std::size_t i = 1; i < points.size(); ++i)
        d = std::min(d, distance_to_segment(p, points[i - 1], points[i]));
    // With fewer than two points d is still infinite and counts as a miss.
    if (!(d <= tolerance))
        return std::nullopt;
    return d;
}

std::vector<NodeId> nodes_in_rect(Map const& map, NodeBoxes const& boxes, Rect const& r)
{
    std::vector<NodeId> taken;
    map.walk([&](NodeId id, std::size_t) {
        if (auto const* box = live_box(map, boxes, id)) {
            // Strict comparisons, so boxes that merely touch the rectangle are left out, and a
            // rectangle of no width or height takes nothing.
            bool overlaps = std::max(box->x, r.x) < std::min(box->x + box->width, r.x + r.width)
                && std::max(box->y, r.y) < std::min(box->y + box->height, r.y + r.height);
            if (overlaps)
                taken.push_back(id);
        }
        return mindmap::Walk::Into;
    });
    return taken;
}

std::vector<NodeId> dragged_nodes(Map const& map, std::set<NodeId> const& selected, NodeId pressed, bool whole)
{
    if (!whole)
        return { pressed };
    // The main topic leaves the set first: everything lies below it, and a
    // selected node's selected descendants already travel in its subtree.
    auto movable = selected;
    movable.erase(map.main_topic());
    auto ordered = map.nodes_in_order(movable);
    // A pressed node that was not selected, or is the main topic, is dragged alone and the
    // selection stays out of it.
    if (std::find(ordered.begin(), ordered.end(), pressed) == ordered.end())
        return { pressed };
    return ordered;
}

Rect ghost_place(Rect ghost, Rect const* target, Side side)
{
    if (!target)
        return ghost;
    bool const covers = ghost.x < target->right() && target->x < ghost.right() && ghost.y < target->bottom() && target->y < ghost.bottom();
    // Only x changes. For a target from 100 to 180 and a ghost 60 wide, the left side gives 100 -
    // 24 - 60 = 16 and the right side 204.
    if (covers)
        ghost.x = side == Side::Left ? target->x - GHOST_GAP - ghost.width : target->right() + GHOST_GAP;
    return ghost;
}

// Finds the nearest box outside the dragged subtrees, then chooses between becoming its child and
// standing beside it as a sibling. Child is the answer wherever a sibling place cannot be worked
// out.
std::optional<DropTarget> drop_target(Map const& map, NodeBoxes const& boxes, std::vector<NodeId> const& dragged, Point p)
{
    auto is_dragged = [&](NodeId id) { return std::find(dragged.begin(), dragged.end(), id) != dragged.end(); };
    std::optional<NodeId> nearest;
    float nearest_distance = 0;
    map.walk([&](NodeId id, std::size_t) {
        // Nothing lands inside what is being moved.
        if (is_dragged(id))
            return mindmap::Walk::Over;
        if (auto const* box = live_box(map, boxes, id)) {
            float d = distance_to_box(*box, p);
            if (!nearest || d < nearest_distance) {
                nearest = id;
                nearest_distance = d;
            }
        }
        return mindmap::Walk::Into;
    });
    if (!nearest || nearest_distance > DROP_REACH)
        return std::nullopt;
    NodeId n = *nearest;
    NodeBox const& box = *boxes.find(n);
    auto parent = map.node(n).parent;
    DropTarget child { DropTarget::Kind::Child, n, 0, std::nullopt };
    // A node without a parent has branches on both sides, so the half of the box under the pointer
    // picks one; the exact middle goes right.
    if (!parent)
        child.side = p.x >= box.x + box.width / 2 ? Side::Right : Side::Left;
    bool inside = nearest_distance == 0;
    bool vertical = box.y - DROP_VERTICAL_SLACK <= p.y && p.y <= box.y + box.height + DROP_VERTICAL_SLACK;
    auto branch = map.branch_of(n);
    if (branch) {
        bool left = map.node(*branch).side == Side::Left;
        // Outward is the side on which the branch grows, away from its parent. A drop there, level
        // with the box, makes a child, while one on the inner side or above or below makes a
        // sibling.
        bool outward = left ? p.x < box.x : p.x > box.x + box.width;
        if (inside || (outward && vertical))
            return child;
    } else if (inside || vertical) {
        // With no branch there is no outward direction, so being level with the box on either side
        // is enough.
        return child;
    }
    auto position = map.child_position(n);
    if (!parent || !position)
        return child;
    // The lower half of the box inserts after the node, the upper half before it: for a node at
    // position 2, index 3 or 2.
    std::size_t index = p.y > box.y + box.height / 2 ? *position + 1 : *position;
    std::optional<Side> side;
    if (branch)
        side = map.node(*branch).side;
    return DropTarget { DropTarget::Kind::Sibling, *parent, index, side };
}

}
