// The selection's marks above the scene: a selected node's border or underline
// drawn again, wider, over the scene's own; its tint made as strong as a selected
// node's; the selected connection's dashes drawn again, wider. They are made every
// frame for what is on screen, so that selecting leaves the stored scene as it is.

#include "mindmap/canvas/scene.hpp"
#include "mindmap/canvas/scene_parts.hpp"

namespace mindmap::canvas::scene {

namespace {

using base::Color;
using map_style::NodeShape;
using mindmap::layout::NodeBox;
namespace shapes = mindmap::scene;
using namespace parts;

// The colour the scene shows for a node's branch, the colour transition applied.
Color shown_branch(Input const& in, NodeId id, NodeBox const& box, std::optional<ColorTransition> const& transition)
{
    Color c = branch_color(theme::current_palette(), box);
    if (transition && in_subtree(in.map, transition->node, id))
        c = blended(transition->from, c, transition->progress);
    return c;
}

void draw_node(kit::Renderer& renderer, Input const& in, NodeId id, NodeBox const& box, std::optional<ColorTransition> const& transition)
{
    float const opacity = opacity_of(in, id);
    Color const branch = shown_branch(in, id, box, transition);
    kit::Rectangle const r = rect(box.rect());
    float const width = shapes::outline_width(in.map.shape, box.depth) + SELECTED_EXTRA;
    if (in.map.shape == NodeShape::Underline && box.depth != 0) {
        // Over the scene's tint, the one that makes both together a selected node's.
        float const have = has_note(in, id) ? branch.a * NOTE_TINT * opacity : 0;
        float const want = branch.a * SELECTED_TINT * opacity;
        renderer.fill_path(kit::Path::of_rounded_rectangle(r, kit::Radius(TINT_RADIUS, TINT_RADIUS, 0, 0)),
            branch.with_alpha((want - have) / (1 - have)));
        renderer.stroke_path(kit::Path::line({ r.x, r.y + r.height }, { r.x + r.width, r.y + r.height }), stroke(faded(branch, opacity), width));
        return;
    }
    auto const outline = kit::Path::of_rounded_rectangle(r, kit::Radius(shapes::corner_radius(in.map.shape, box.height)));
    renderer.stroke_path(outline, stroke(faded(branch, opacity), width));
}

void draw_connection(kit::Renderer& renderer, Input const& in, mindmap::Connection const& connection, kit::Rectangle const& visible)
{
    auto path = mindmap::layout::connection_between(in.map, in.boxes, connection);
    auto const* from = in.boxes.find(connection.from);
    if (!path || !from || !meets(rect(mindmap::layout::path_bounds(*path)), visible))
        return;
    Color const color = faded(branch_color(theme::current_palette(), *from),
        std::min(opacity_of(in, connection.from), opacity_of(in, connection.to)));
    auto const pen = stroke(color, SELECTED_CONNECTION_WIDTH);
    for (auto const& dashes : dash_paths(*path, SELECTED_CONNECTION_WIDTH, visible))
        renderer.stroke_path(dashes, pen);
}

}

void draw_selection(kit::Renderer& renderer, Input const& in, std::vector<NodeId> const& excluded,
    std::optional<ColorTransition> const& transition, kit::Rectangle const& visible)
{
    auto mark = [&](NodeId id) {
        auto const* box = in.boxes.find(id);
        if (!box || !in.map.is_live(id) || under_excluded(in.map, excluded, id))
            return;
        // The border's outer half reaches past the box.
        if (meets(rect(box->rect()).expand(shapes::outline_width(in.map.shape, box->depth) + SELECTED_EXTRA), visible))
            draw_node(renderer, in, id, *box, transition);
    };
    for (NodeId id : in.selected)
        mark(id);
    if (in.edited && !in.selected.contains(*in.edited))
        mark(*in.edited);

    if (!in.selected_connection)
        return;
    auto [from, to] = *in.selected_connection;
    for (auto const& connection : in.map.connections) {
        bool const chosen = (connection.from == from && connection.to == to) || (connection.from == to && connection.to == from);
        if (chosen && !under_excluded(in.map, excluded, connection.from) && !under_excluded(in.map, excluded, connection.to))
            draw_connection(renderer, in, connection, visible);
    }
}

}
