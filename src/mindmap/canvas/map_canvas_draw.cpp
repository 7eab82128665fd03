// The draw slot of the map canvas: the grid, the cached scene, the selection's
// marks, find highlights, labels with their note markers, and the pointer's
// feedback above them, all under one camera transform but the grid.

#include "kit/renderer.hpp"
#include "kit/text_draw.hpp"
#include "mindmap/canvas/draw.hpp"
#include "mindmap/canvas/map_canvas.hpp"
#include "mindmap/layout/connection.hpp"
#include "mindmap/scene/scene.hpp"
#include "text/paragraph.hpp"

#include <algorithm>
#include <cmath>

namespace mindmap::canvas {

namespace {

using base::Color;
using map_style::NodeShape;
using mindmap::layout::NodeBox;
using theme::ColorRole;
using theme::role;
namespace shapes = mindmap::scene;

// In map units, as the handles are drawn under the camera. The disc's centre lies 36 from the box
// edge, so with a radius of 10 the dashed stem is 26 long.
constexpr float HANDLE_OFFSET = 36;
constexpr float HANDLE_RADIUS = 10;
constexpr float GHOST_PILL_WIDTH = 64;
constexpr float GHOST_PILL_HEIGHT = 26;

// Scales the colour's own alpha instead of setting it, so factors multiply: 0.6 for a muted marker
// on a node at opacity 0.5 gives 0.3 of the role's alpha.
Color alpha(Color c, float f) { return c.with_alpha(c.a * f); }

kit::Rectangle rect(NodeBox const& b) { return { b.x, b.y, b.width, b.height }; }
kit::Point kp(mindmap::layout::Point p) { return { p.x, p.y }; }

// The comparisons are strict, so rectangles that merely touch do not meet: one from x 0 to 10 and
// one starting at 10 are apart.
bool meets(kit::Rectangle const& a, kit::Rectangle const& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

kit::Stroke stroke(Color c, float width, std::vector<float> dash = {}, kit::LineCap cap = kit::LineCap::Round)
{
    return { .color = c, .width = width, .cap = cap, .join = kit::LineJoin::Miter, .dash = std::move(dash), .dash_offset = 0 };
}

// The height at which branches and add handles meet a box.
float anchor_y(NodeShape shape, NodeBox const& b)
{
    // With y 100 and height 40 an underlined node below the root is met at 140, its line, and any
    // other box at 120, its middle.
    return shape == NodeShape::Underline && b.depth != 0 ? b.y + b.height : b.y + b.height / 2;
}

// Rounded to a whole number: text of size 16 gives 12.8 and so a marker of 13.
float marker_side(float size) { return std::round(size * 0.8f); }

Rect selection_rect(gesture::Selecting const& selecting)
{
    return { std::min(selecting.start.x, selecting.current.x), std::min(selecting.start.y, selecting.current.y),
        std::abs(selecting.current.x - selecting.start.x), std::abs(selecting.current.y - selecting.start.y) };
}

}

// Reads the node from the map once a lookup is set, so callers check that the node is live first.
// With a lookup, a node without a note gives false.
bool MapCanvas::note_known(NodeId id) const
{
    if (!note_link_known)
        return true;
    auto const& note = map->node(id).note;
    return note && note_link_known(*note);
}

// A node without a box falls back to the accent colour, so callers need no check of their own.
base::Color MapCanvas::branch_colour(NodeId id) const
{
    auto const* box = boxes->find(id);
    return box ? scene::branch_color(theme::current_palette(), *box) : role(ColorRole::Accent);
}

// Without a motion, or for an id past the end of its alpha list, a node is fully opaque: with five
// entries, node 7 gets 1.
float MapCanvas::opacity(NodeId id) const
{
    if (!motion || id >= motion->alpha.size())
        return 1;
    return motion->alpha[id];
}

void MapCanvas::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const&, kit::Style const&, kit::Layout layout,
    kit::Cursor, kit::Rectangle const&) const
{
    auto bounds = layout.bounds();
    // A pane under one pixel in either direction returns before the scene is built.
    if (bounds.width < 1 || bounds.height < 1)
        return;
    auto const& s = tree.state_as<MapCanvasState>();
    kit::Rectangle visible = visible_rect(bounds);
    kit::Transform cam = camera(bounds);
    renderer.with_layer(bounds, [&] {
        if (show_grid)
            draw::dot_grid(renderer, bounds, { { centre.x, centre.y }, zoom });

        std::vector<NodeId> excluded;
        // Nodes leave the scene once the drag has passed its threshold, not at the press.
        // draw_overlay asks dragged for the same nodes and draws them as ghosts.
        if (auto const* drag = std::get_if<gesture::NodeDrag>(&s.gesture); drag && drag->moved)
            excluded = dragged(*drag);
        std::optional<scene::ColorTransition> transition;
        auto const& fade = s.colour_fade;
        // Applied once the boxes are no longer those of the drop. If they are drawn while the fade
        // is still Armed, progress is 0, so the branch starts from its old colour and does not
        // flash the new one.
        if (fade.phase != BranchColourFade::Phase::Idle && fade.generation != boxes->generation)
            transition = scene::ColorTransition { fade.node, fade.from, fade.progress };
        scene::Input in { *map, *boxes, *measures, motion, *selected, renaming, selected_connection };
        // Must come before draw_labels, which reads the labels and the build number from this
        // scene. When build hands out nothing, no mesh is drawn but the later layers still are.
        if (auto handout = s.scene.build(in, excluded, transition, cam, visible))
            renderer.draw_scene(*handout->mesh, handout->camera, bounds, handout->tiles);
        // A layer of its own, so that the find highlights cover the marks as they cover the scene.
        renderer.with_transform(cam, [&] { scene::draw_selection(renderer, in, excluded, transition, visible); });

        renderer.with_transform(cam, [&] {
            draw_node_highlights(renderer, s, HighlightLayer::UnderLabels);
            draw_labels(renderer, s, visible);
        });
        // A layer of its own: text paints last within a layer, and the pointer's
        // feedback must cover the labels.
        renderer.with_transform(cam, [&] { draw_overlay(renderer, s); });
    });
}

// Find highlights go first, to lie behind the texts. Labels come from the scene's list, and each
// needs both a box for its place and a measure for its text.
void MapCanvas::draw_labels(kit::Renderer& renderer, MapCanvasState const& s, kit::Rectangle const& visible) const
{
    Color b5 = role(ColorRole::B5);
    auto highlight = [&](NodeId id, bool current) {
        auto const* box = boxes->find(id);
        if (!box)
            return;
        // Grown before the visibility test, so that the margin still shows when the box itself is
        // just outside the view.
        kit::Rectangle grown = rect(*box).expand(4);
        if (!meets(grown, visible))
            return;
        kit::Quad quad;
        quad.bounds = grown;
        // Divided by zoom to stay 1.5 pixels wide on screen: at zoom 0.5 it is 3 map units. The
        // floor of 0.01 keeps the division finite at a zoom of zero.
        quad.border = { .color = alpha(b5, 0.7f), .width = current ? 1.5f / std::max(zoom, 0.01f) : 0.0f, .radius = kit::Radius(6) };
        renderer.fill_quad(quad, alpha(b5, current ? 0.7f : 0.3f));
    };
    // The current match is left out here and drawn last, so that it lies above its neighbours and
    // does not get both fills.
    for (NodeId id : matches)
        if (id != current_match)
            highlight(id, false);
    if (current_match)
        highlight(*current_match, true);

    bool underline = map->shape == NodeShape::Underline;
    Color text = role(ColorRole::Text);
    // Called on every draw, but while the build number stands it returns at once.
    s.label_paragraphs.keep(s.scene.labels(), s.scene.builds());
    for (NodeId id : s.scene.labels()) {
        auto const* box = boxes->find(id);
        auto const* measure = measures->find(id);
        // The scene's labels can reach beyond the view, so each box is tested before its paragraph
        // is fetched and perhaps shaped.
        if (!box || !measure || !meets(rect(*box), visible))
            continue;
        auto k = mindmap::layout::depth_class(box->depth);
        auto [size, inset_x, inset_y] = shapes::text_metrics(k, underline);
        bool note = measure->has_note;
        float room = note ? mindmap::layout::note_space(size) : 0;
        // Underlined nodes below the root start their text at the inset; others centre it in the
        // width left beside the marker. A box at x 100, 200 wide, with room 20 and text 120 wide,
        // starts its text at 100 + 60 / 2 = 130.
        float x = underline && k >= 1 ? box->x + inset_x : box->x + (box->width - room - measure->laid_out.width) * 0.5f;
        float y = box->y + inset_y;
        float o = opacity(id);
        kit::draw_paragraph(renderer, s.label_paragraphs.of(id, *measure), { x, y }, alpha(text, o), visible);
        auto const& marker = measures->note_markers[k];
        // The loop also draws labels of nodes that are not live. They get no marker, as note_known
        // would read the node from the map.
        if (note && marker && map->is_live(id)) {
            Color c = note_known(id) ? branch_colour(id) : alpha(role(ColorRole::Muted), 0.6f);
            float m = marker_side(size);
            // Set against the right inset and centred on the first line, which is 1.3 times the
            // text size high: for size 16 and a marker of 13 it sits (20.8 - 13) / 2 = 3.9 below
            // the top of the text.
            kit::Point at { box->x + box->width - inset_x - m, y + (size * 1.3f - m) * 0.5f };
            kit::draw_paragraph(renderer, marker->paragraph, at, alpha(c, o), visible);
        }
    }
}

std::optional<NodeId> MapCanvas::hovered_body(MapCanvasState const& s) const
{
    if (s.hover.part == NodePart::Body && map->is_live(s.hover.node))
        return s.hover.node;
    return std::nullopt;
}

// Follows the rule of released: the source itself is no target, so a highlighted node is one that
// a release would connect to. A source that has lost its box or is no longer live gives none.
std::optional<NodeId> MapCanvas::handle_target(MapCanvasState const& s) const
{
    auto const* handle = std::get_if<gesture::HandleDrag>(&s.gesture);
    if (!handle || !handle->moved || !boxes->find(handle->node) || !map->is_live(handle->node))
        return std::nullopt;
    auto over = node_at(*map, *boxes, handle->current);
    if (over && *over != handle->node)
        return over;
    return std::nullopt;
}

// Empty unless a selection rectangle is being dragged, so the callers need not ask for the
// gesture.
std::vector<NodeId> MapCanvas::in_selection_rect(MapCanvasState const& s) const
{
    auto const* selecting = std::get_if<gesture::Selecting>(&s.gesture);
    if (!selecting)
        return {};
    return nodes_in_rect(*map, *boxes, selection_rect(*selecting));
}

void MapCanvas::draw_node_highlights(kit::Renderer& renderer, MapCanvasState const& s, HighlightLayer layer) const
{
    auto in_selection = in_selection_rect(s);
    auto hovered = hovered_body(s);
    // A hovered node inside the rectangle gets tint and outline in one call.
    for (NodeId id : in_selection)
        draw_node_highlight(renderer, id, hovered == id, true, layer);
    // Skipped when the loop has drawn the node already, since a second translucent tint on top
    // would darken it.
    if (hovered && std::find(in_selection.begin(), in_selection.end(), *hovered) == in_selection.end())
        draw_node_highlight(renderer, *hovered, true, false, layer);
    if (layer == HighlightLayer::UnderLabels)
        if (auto target = handle_target(s))
            draw_node_highlight(renderer, *target, true, false, layer);
}

// Called with the same flags for both layers; each call draws just the parts that belong to its
// layer, so the two passes together make one highlight.
void MapCanvas::draw_node_highlight(kit::Renderer& renderer, NodeId id, bool tint, bool outline, HighlightLayer layer) const
{
    auto const* box = boxes->find(id);
    if (!box || !map->is_live(id))
        return;
    auto shape = map->shape;
    float g = shapes::outline_width(shape, box->depth);
    // A node being renamed counts as selected. Selected nodes get no outline here, and the width
    // below allows for the thicker one.
    bool is_selected = renaming == id || selected->contains(id);
    float v = outline || is_selected ? g + 1.5f : g;
    Color c = branch_colour(id);
    kit::Rectangle r = rect(*box);
    // A root's tint is opaque: above the labels it would hide the root's own, so it is
    // drawn with the nodes, under them; the rest of every highlight lies above them.
    bool root = box->depth == 0;
    bool under = layer == HighlightLayer::UnderLabels;
    // Under the labels there is work just for a root with a tint; any other call ends here.
    if (under && !(root && tint))
        return;
    // Underlined nodes below the root have no closed outline: they get a fill and a line along the
    // bottom edge, and nothing when selected. The fill is stronger for the selection rectangle
    // (0.18) than for a hover (0.08).
    if (shape == NodeShape::Underline && !root) {
        if ((tint || outline) && !is_selected)
            renderer.fill_path(kit::Path::of_rounded_rectangle(r, kit::Radius(6, 6, 0, 0)), alpha(c, outline ? 0.18f : 0.08f));
        if (outline && !is_selected)
            renderer.stroke_path(kit::Path::line({ r.x, r.bottom() }, { r.right(), r.bottom() }), stroke(c, v));
        return;
    }
    // True for a root in the lower pass and for any other node in the upper one, so each tint is
    // drawn exactly once.
    if (tint && root == under) {
        // Pulled in by half the outline's width on each side: with v at 3.5 a box 100 wide gets a
        // fill 96.5 wide. The maximum keeps tiny boxes from a negative size.
        kit::Rectangle inset { r.x + v / 2, r.y + v / 2, std::max(0.0f, r.width - v), std::max(0.0f, r.height - v) };
        Color fill = root ? role(ColorRole::Border) : alpha(c, 0.12f);
        renderer.fill_path(kit::Path::of_rounded_rectangle(inset, kit::Radius(shapes::corner_radius(shape, inset.height))), fill);
    }
    if (outline && !is_selected && !under)
        renderer.stroke_path(kit::Path::of_rounded_rectangle(r, kit::Radius(shapes::corner_radius(shape, r.height))), stroke(c, v));
}

// Draws the connecting line, the sign for children and the body in that order, so that the filled
// body covers what runs beneath it. The offset is in map units and applies when no target box sets
// the place.
void MapCanvas::draw_drag_ghost(kit::Renderer& renderer, NodeId id, kit::Vector offset, std::optional<DropTarget> const& target) const
{
    auto const* box = boxes->find(id);
    if (!box || !map->is_live(id))
        return;
    auto shape = map->shape;
    bool underline = shape == NodeShape::Underline;
    Color accent = role(ColorRole::Accent);
    // A copy, moved freely below; the layout's own box stays where it is.
    NodeBox ghost = *box;
    ghost.x += offset.x;
    ghost.y += offset.y;
    Side side = box->side.value_or(Side::Right);

    auto const* target_box = target ? boxes->find(target->parent) : nullptr;
    // With a target the ghost leaves the pointer and takes the place ghost_place gives it beside
    // the parent.
    if (target_box) {
        side = target->side ? *target->side : target_box->side.value_or(Side::Right);
        auto const target_rect = target_box->rect();
        auto const placed = ghost_place(ghost.rect(), &target_rect, side);
        ghost.x = placed.x;
        ghost.y = placed.y;
        bool right = side == Side::Right;
        // The line runs between the facing edges: on the right from the parent's right edge to the
        // ghost's left one, on the left mirrored.
        shapes::Point start { right ? target_box->right() : target_box->x, anchor_y(shape, *target_box) };
        shapes::Point end { right ? ghost.x : ghost.right(), underline ? ghost.bottom() : ghost.y + ghost.height / 2 };
        renderer.stroke_path(scene::path_of(shapes::branch_path(start, end, map->lines)), stroke(accent, 2, { 5, 4 }));
    } else if (target) {
        // The parent has no box to snap to, so the ghost stays at the pointer and takes over just
        // the side.
        side = target->side.value_or(side);
    }

    // Children are shown as a small pill with three dots on the outer side. With the edge at 200
    // on the right, the stem runs to 212 and the pill, centred on 223, from 212 to 234. On the
    // left `a` mirrors all of it.
    if (!map->node(id).children.empty()) {
        float a = side == Side::Right ? 1 : -1;
        float edge = side == Side::Right ? ghost.right() : ghost.x;
        float ym = ghost.y + ghost.height / 2;
        renderer.stroke_path(kit::Path::line({ edge, ym }, { edge + 12 * a, ym }), stroke(accent, 1.5f));
        kit::Point c { edge + 23 * a, ym };
        auto pill = kit::Path::of_rounded_rectangle({ c.x - 11, c.y - 6, 22, 12 }, kit::Radius(6));
        renderer.fill_path(pill, role(ColorRole::Surface));
        renderer.stroke_path(pill, stroke(accent, 1.5f));
        for (float dx : { -4.5f, 0.0f, 4.5f })
            renderer.fill_path(kit::Path::of_circle({ c.x + dx, c.y }, 1.4f), accent);
    }

    // An underlined node has no box shape of its own below the root, so its ghost gets a fixed
    // radius.
    float radius = underline && box->depth >= 1 ? 8 : shapes::corner_radius(shape, ghost.height);
    auto outline = kit::Path::of_rounded_rectangle(rect(ghost), kit::Radius(radius));
    renderer.fill_path(outline, alpha(role(ColorRole::Surface), 0.9f));
    renderer.stroke_path(outline, stroke(accent, 1.5f));

    auto k = mindmap::layout::depth_class(box->depth);
    static constexpr std::uint16_t WEIGHTS[] = { text::WEIGHT_SEMIBOLD, text::WEIGHT_MEDIUM, text::WEIGHT_NORMAL };
    text::ParagraphSettings settings;
    settings.size = mindmap::layout::text_size(k);
    settings.line_height = text::LineHeight::relative(1.3f);
    // Indexed by depth class, so the class must stay below 3; a further class needs a weight here.
    settings.font.weight = WEIGHTS[k];
    settings.wrap = text::Wrap::None;
    // Shaped on each draw and not taken from label_paragraphs, which holds what draw_labels
    // fetched for the scene's labels. Its own width and height then centre it in the ghost.
    auto paragraph = text::Paragraph::make(mindmap::layout::display_text(map->node(id).text), settings);
    kit::Point at { ghost.x + ghost.width / 2 - paragraph->width() / 2, ghost.y + ghost.height / 2 - paragraph->height() / 2 };
    kit::draw_paragraph(renderer, paragraph, at, role(ColorRole::Text), kit::Rectangle { at.x, at.y, paragraph->width(), paragraph->height() });
}

void MapCanvas::draw_overlay(kit::Renderer& renderer, MapCanvasState const& s) const
{
    bool idle = std::holds_alternative<gesture::Idle>(s.gesture);
    // The fades are asked too, because a handle goes on fading out after the hover has ended.
    if (idle && s.hover.part == NodePart::None && s.handle_fades.empty() && !s.hovered_connection)
        return;
    auto shape = map->shape;
    draw_node_highlights(renderer, s, HighlightLayer::Overlay);

    for (auto const& fade : s.handle_fades) {
        auto const* box = boxes->find(fade.node);
        if (!box || !map->is_live(fade.node))
            continue;
        // Eases the linear value that frame keeps: 0.25 becomes about 0.16, while 0, 0.5 and 1
        // stay as they are.
        float f = (3 - 2 * fade.value) * fade.value * fade.value;
        Color c = branch_colour(fade.node);
        std::vector<Side> sides;
        // A box with a side shows one handle, on that side; a box without one offers both.
        if (box->side)
            sides = { *box->side };
        else
            sides = { Side::Left, Side::Right };
        for (Side side : sides) {
            float a = side == Side::Right ? 1 : -1;
            float edge = side == Side::Right ? box->right() : box->x;
            kit::Point centre_point { edge + HANDLE_OFFSET * a, anchor_y(shape, *box) };
            // Node and side must both match, so of two handles just the one under the pointer
            // fills. An empty handle equals neither side.
            bool hovered = s.hover.part != NodePart::None && s.hover.node == fade.node && s.hover.handle == side;
            renderer.stroke_path(kit::Path::line({ edge, centre_point.y }, { centre_point.x - HANDLE_RADIUS * a, centre_point.y }),
                stroke(alpha(c, f * 0.7f), 2, { 3, 3 }));
            auto disc = kit::Path::of_circle(centre_point, HANDLE_RADIUS);
            renderer.fill_path(disc, hovered ? alpha(c, f) : alpha(role(ColorRole::Surface), f));
            renderer.stroke_path(disc, stroke(alpha(c, f), 1.5f));
            // On the filled disc the plus takes the background colour, as the branch colour would
            // vanish in it.
            Color plus = hovered ? alpha(role(ColorRole::Bg), f) : alpha(c, f);
            renderer.stroke_path(kit::Path::line({ centre_point.x - 4.5f, centre_point.y }, { centre_point.x + 4.5f, centre_point.y }), stroke(plus, 1.8f));
            renderer.stroke_path(kit::Path::line({ centre_point.x, centre_point.y - 4.5f }, { centre_point.x, centre_point.y + 4.5f }), stroke(plus, 1.8f));
        }
    }

    if (s.hovered_connection) {
        auto [from, to] = *s.hovered_connection;
        for (auto const& connection : map->connections) {
            // The ends are compared in both orders, so the direction in which the hover names the
            // pair does not matter.
            bool same = (connection.from == from && connection.to == to) || (connection.from == to && connection.to == from);
            if (!same)
                continue;
            if (auto path = mindmap::layout::connection_between(*map, *boxes, connection)) {
                auto const& p = path->curve;
                kit::Path curve;
                curve.move_to(kp(p[0])).cubic_to(kp(p[1]), kp(p[2]), kp(p[3]));
                renderer.stroke_path(curve, stroke(alpha(branch_colour(connection.from), 0.22f), 7.75f));
            }
            // Stops at the first connection between the two nodes, even if it had no path to draw.
            break;
        }
    }

    if (auto const* drag = std::get_if<gesture::NodeDrag>(&s.gesture); drag && drag->moved) {
        auto nodes = dragged(*drag);
        // The way from the press in map units: from (100, 100) to (130, 90) each ghost moves by
        // (30, -10).
        kit::Vector offset { drag->current.x - drag->press.x, drag->current.y - drag->press.y };
        // The other nodes come first and without a target, so the grabbed node's ghost is drawn
        // last and lies above them.
        for (NodeId id : nodes)
            if (id != drag->node)
                draw_drag_ghost(renderer, id, offset, std::nullopt);
        std::optional<DropTarget> target;
        if (auto const* box = boxes->find(drag->node))
            target = drop_target(*map, *boxes, nodes, { box->x + box->width / 2 + offset.x, box->y + box->height / 2 + offset.y });
        draw_drag_ghost(renderer, drag->node, offset, target);
    }

    if (auto const* handle = std::get_if<gesture::HandleDrag>(&s.gesture); handle && handle->moved) {
        auto const* source = boxes->find(handle->node);
        // The source may have gone since the press, so its box and its life are checked on each
        // draw.
        if (source && map->is_live(handle->node)) {
            Color c = branch_colour(handle->node);
            Point p = handle->current;
            Rect end;
            if (auto over = handle_target(s)) {
                // The lower layer has already drawn a root's tint; this call adds the tint of any
                // other node.
                draw_node_highlight(renderer, *over, true, false, HighlightLayer::Overlay);
                end = boxes->find(*over)->rect();
            } else {
                // Without a target the line ends at a pill centred on the pointer, standing for
                // the topic a release would add: at (200, 100) it spans x 168 to 232 and y 87 to
                // 113.
                end = { p.x - GHOST_PILL_WIDTH / 2, p.y - GHOST_PILL_HEIGHT / 2, GHOST_PILL_WIDTH, GHOST_PILL_HEIGHT };
                kit::Rectangle pill { end.x, end.y, end.width, end.height };
                // Near the source the pill is left out, so that it does not cover the node, but
                // `end` still serves the path below.
                if (!meets(pill, rect(*source))) {
                    auto outline = kit::Path::of_rounded_rectangle(pill, kit::Radius(13));
                    renderer.fill_path(outline, alpha(role(ColorRole::Surface), 0.9f));
                    renderer.stroke_path(outline, stroke(c, 1.5f, { 4, 3 }));
                    renderer.stroke_path(kit::Path::line({ p.x - 5, p.y }, { p.x + 5, p.y }), stroke(c, 1.8f));
                    renderer.stroke_path(kit::Path::line({ p.x, p.y - 5 }, { p.x, p.y + 5 }), stroke(c, 1.8f));
                }
            }
            // Stays at the origin if the main topic has no box.
            mindmap::layout::Point main_centre {};
            if (auto const* main = boxes->find(map->main_topic()))
                main_centre = { main->x + main->width / 2, main->y + main->height / 2 };
            // connection_path can return nothing; then neither the curve nor its head is drawn.
            if (auto path = mindmap::layout::connection_path(source->rect(), end, main_centre, map_style::Heads::One)) {
                auto const& q = path->curve;
                kit::Path curve;
                curve.move_to(kp(q[0])).cubic_to(kp(q[1]), kp(q[2]), kp(q[3]));
                renderer.stroke_path(curve, stroke(c, 3, { 7, 5 }));
                renderer.fill_path(scene::path_of(shapes::heads_and_dots(*path)), c);
            }
        }
    }

    if (auto const* selecting = std::get_if<gesture::Selecting>(&s.gesture)) {
        Rect selection = selection_rect(*selecting);
        kit::Rectangle r { selection.x, selection.y, selection.width, selection.height };
        Color accent = role(ColorRole::Accent);
        renderer.fill_path(kit::Path::of_rectangle(r), alpha(accent, 0.08f));
        // One pixel wide on screen at any zoom: at 0.25 the stroke is 4 map units.
        renderer.stroke_path(kit::Path::of_rectangle(r), stroke(alpha(accent, 0.6f), 1 / zoom, {}, kit::LineCap::Butt));
    }
}

}
