/*
 * Paints the link graph in canvas pixels. `Drawing::draw` builds a key from the graph's stamp,
 * theme, node shape and line style, and clears the recorded geometry when the key differs from the
 * last one. The cache's callback runs `draw_graph`, which gathers what the helpers share into one
 * `Look`, then strokes the edges and paints the boxes over them. The zoom is worked into the
 * recorded coordinates, so a camera change shows only once the graph takes a fresh stamp.
 */
#include "app/graph/web/draw.hpp"

#include "app/graph/web/shapes.hpp"
#include "kit/path.hpp"
#include "mindmap/mindmap.hpp"
#include "settings/settings.hpp"
#include "theme/theme.hpp"

#include <algorithm>

namespace app::graph::web {

namespace {

using map_style::NodeShape;
using theme::ColorRole;
using Color = base::Color;

constexpr float VISIBLE_MARGIN = 8;
// At this scale a note's title is 14 × 0.45 = 6.3 high; below it the titles are left out.
constexpr float TITLE_MIN_SCALE = 0.45f;
constexpr float DIM = 0.3f;

struct Look {
    theme::Palette const& palette;
    NodeShape shape;
    map_style::LineStyle lines;
    Camera camera;
    Vec2 canvas;
    float t; // line widths follow the zoom within [0.5, 1.5]
    kit::Rectangle visible;
};

kit::Point point(Vec2 v) { return { v.x, v.y }; }

Color folder_colour(theme::Palette const& palette, GraphNode const& node)
{
    return node.folder ? palette.branch(*node.folder) : palette[ColorRole::Accent];
}

Color scaled_alpha(Color c, float factor) { return c.with_alpha(c.a * factor); }

// A node's position is its centre, so half the size comes off before the conversion. With the
// camera on the node, scale 2 and an 800 × 600 canvas, a 100 × 20 box gets the corner (300, 280)
// and the size 200 × 40.
kit::Rectangle screen_box(GraphNode const& node, Look const& look)
{
    Vec2 const corner = to_screen(node.position - node.size / 2, look.camera, look.canvas);
    Vec2 const size = node.size * look.camera.scale;
    return { corner.x, corner.y, size.x, size.y };
}

// Overlapping strictly, so that a box that only touches the visible area is skipped.
bool is_visible(kit::Rectangle const& box, Look const& look)
{
    auto const& v = look.visible;
    return box.x < v.right() && box.right() > v.x && box.y < v.bottom() && box.bottom() > v.y;
}

kit::Rectangle around(kit::Rectangle a, kit::Rectangle b)
{
    float const x = std::min(a.x, b.x);
    float const y = std::min(a.y, b.y);
    return { x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y };
}

kit::Path to_path(std::vector<Segment> const& segments)
{
    kit::Path path;
    for (auto const& s : segments) {
        switch (s.kind) {
        case Segment::Kind::Move:
            path.move_to(point(s.to));
            break;
        case Segment::Kind::Line:
            path.line_to(point(s.to));
            break;
        case Segment::Kind::Quadratic:
            path.quadratic_to(point(s.c1), point(s.to));
            break;
        case Segment::Kind::Cubic:
            path.cubic_to(point(s.c1), point(s.c2), point(s.to));
            break;
        }
    }
    return path;
}

// Cheap before exact: most nodes differ from the current document in their last bytes.
bool is_current(GraphNode const& node, std::optional<Path> const& current)
{
    if (!current)
        return false;
    // Equal bytes settle the match at once. Otherwise `same_path` runs only for nodes whose file
    // name equals the current one, as this is asked for each node drawn.
    if (node.path.native() == current->native())
        return true;
    return node.path.filename() == current->filename() && settings::same_path(node.path, *current);
}

void draw_edges(kit::Frame& frame, Graph const& graph, Look const& look)
{
    for (auto const& [a, b] : graph.edges) {
        // The indices are used unchecked: `place_nodes` drops edges that point past the nodes
        // before it stores them.
        auto const& na = graph.nodes[a];
        auto const& nb = graph.nodes[b];
        // Testing the box around both nodes keeps a line that crosses the canvas between two nodes
        // outside it. Some edges that miss the canvas pass as well, which costs only a stroke.
        if (!is_visible(around(screen_box(na, look), screen_box(nb, look)), look))
            continue;
        bool const touches_hover = graph.hover && (*graph.hover == a || *graph.hover == b);
        kit::Stroke stroke;
        stroke.cap = kit::LineCap::Round;
        if (touches_hover) {
            stroke.color = look.palette[ColorRole::Accent];
            stroke.width = 2.6f * look.t;
        } else {
            // An edge takes the folder colour of its lower-indexed node. While some node is
            // hovered, the edges that do not touch it fade from 0.75 to 0.15.
            stroke.color = scaled_alpha(folder_colour(look.palette, na), graph.hover ? 0.15f : 0.75f);
            stroke.width = 2 * look.t;
        }
        frame.stroke(to_path(edge_path(na, nb, look.camera, look.canvas, look.shape, look.lines)), stroke);
    }
}

void draw_node(kit::Frame& frame, Graph const& graph, NodeIndex i, float emphasis, Look const& look)
{
    auto const& node = graph.nodes[i];
    kit::Rectangle const box = screen_box(node, look);
    // An empty `hover` compares unequal to any index, so no separate check is needed.
    bool const hovered = graph.hover == i;
    bool const current = is_current(node, graph.current);
    bool const is_map = node.kind == library::DocumentKind::Map;
    Color const own = folder_colour(look.palette, node);
    Color const outline_colour = hovered || current ? look.palette[ColorRole::Accent] : own;
    float const outline_alpha = outline_colour.a * emphasis;
    // At scale 1 the outline is 2 wide, and 3.5 for the hovered or current node.
    float const outline_width = 2 * look.t + (hovered || current ? 1.5f * look.t : 0);
    kit::Stroke outline { outline_colour.with_alpha(outline_alpha), outline_width };

    if (look.shape == NodeShape::Underline && !is_map) {
        // The background colour is not faded by `emphasis`, unlike the line and the title, so a
        // dimmed note covers the edges beneath it as much as a lit one.
        frame.fill(kit::Path::of_rounded_rectangle(box, 4), look.palette[ColorRole::Bg]);
        if (hovered)
            frame.fill(kit::Path::of_rounded_rectangle(box, kit::Radius(6, 6, 0, 0)), outline_colour.with_alpha(outline_alpha * 0.12f));
        outline.cap = kit::LineCap::Round;
        frame.stroke(kit::Path::line({ box.x, box.bottom() }, { box.right(), box.bottom() }), outline);
    } else {
        auto const shape = kit::Path::of_rounded_rectangle(box, box_radius(look.shape, node.kind, box.height));
        Color fill;
        if (is_map) {
            fill = scaled_alpha(look.palette[ColorRole::SurfaceHi], emphasis);
        } else {
            Color const bg = look.palette[ColorRole::Bg];
            // The fill is mixed from the background and 14 % of the folder colour instead of being
            // a thin tint, so at full emphasis the edges do not show through. A background channel
            // of 0.1 and a folder channel of 0.6 give 0.1 + 0.14 × 0.5 = 0.17.
            fill = { bg.r + 0.14f * (own.r - bg.r), bg.g + 0.14f * (own.g - bg.g), bg.b + 0.14f * (own.b - bg.b), emphasis };
        }
        frame.fill(shape, fill);
        frame.stroke(shape, outline);
    }

    if (current) {
        kit::Rectangle const halo = box.expand(4 * look.t);
        kit::Stroke ring { scaled_alpha(look.palette[ColorRole::Accent], emphasis), 1.5f };
        // The radius is taken from the grown height, so the halo of a pill is a pill too. The ring
        // stays 1.5 wide at any zoom.
        frame.stroke(kit::Path::of_rounded_rectangle(halo, halo_radius(look.shape, node.kind, halo.height, look.t)), ring);
    }

    if (look.camera.scale >= TITLE_MIN_SCALE) {
        float const size = (is_map ? 15.0f : 14.0f) * look.camera.scale;
        frame.fill_text_centered(node.title, box.center(), size, scaled_alpha(look.palette[ColorRole::Text], emphasis), is_map ? 600 : 400);
    }
}

}

void draw_graph(kit::Frame& frame, Graph const& graph)
{
    Vec2 const canvas { frame.size().width, frame.size().height };
    if (canvas.x < 1 || canvas.y < 1)
        return;
    // While a fit is pending this is the fitted camera, not the stored one. Hit testing has to use
    // the same camera, or the pointer would miss the boxes as drawn.
    Camera const camera = graph.effective_camera(canvas);
    // `Look` holds the palette by reference and lives only for this recording. The clamp gives a
    // scale of 0.2 line widths of 0.5 and a scale of 3 widths of 1.5.
    Look const look { theme::current_palette(), mindmap::default_node_shape(), mindmap::default_line_style(), camera, canvas,
        std::clamp(camera.scale, 0.5f, 1.5f), kit::Rectangle { 0, 0, canvas.x, canvas.y }.expand(VISIBLE_MARGIN) };
    draw_edges(frame, graph, look);
    // The hovered node and its neighbours stand out; the rest fade.
    std::vector<bool> lit;
    if (graph.hover) {
        // `lit` stays empty without a hover, and the loop below tests for that before it indexes.
        // The hovered index must belong to the present nodes, which is why `place_nodes` resets it
        // when it replaces them.
        lit.assign(graph.nodes.size(), false);
        lit[*graph.hover] = true;
        for (NodeIndex n : graph.neighbours[*graph.hover])
            lit[n] = true;
    }
    // Index order decides what lies on top, and `node_at` counts on the last drawn being the
    // topmost.
    for (NodeIndex i = 0; i < graph.nodes.size(); ++i) {
        if (!is_visible(screen_box(graph.nodes[i], look), look))
            continue;
        draw_node(frame, graph, i, lit.empty() || lit[i] ? 1.0f : DIM, look);
    }
}

kit::Geometry Drawing::draw(Graph const& graph, Vec2 canvas)
{
    // `m_key` is empty before the first draw and differs from any key, so the first call also
    // clears the cache and stores its key.
    Key const key { graph.cache.value, theme::CURRENT, static_cast<std::uint8_t>(mindmap::default_node_shape()),
        static_cast<std::uint8_t>(mindmap::default_line_style()) };
    // A theme, shape or line change redraws too, though the graph did not change.
    if (m_key != key) {
        m_cache.clear();
        m_key = key;
    }
    return m_cache.draw({ canvas.x, canvas.y }, [&](kit::Frame& frame) { draw_graph(frame, graph); });
}

}
