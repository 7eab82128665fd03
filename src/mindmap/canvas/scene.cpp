#include "mindmap/canvas/scene.hpp"

#include "mindmap/canvas/fan.hpp"
#include "mindmap/canvas/scene_parts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace mindmap::canvas::scene {

namespace {

using base::Color;
using mindmap::Map;
using map_style::NodeShape;
using mindmap::layout::NodeBox;
using theme::ColorRole;
namespace shapes = mindmap::scene;
using namespace parts;

// While a motion runs only what lies this near the visible area is built: the
// boxes change every frame.
constexpr float CULL_MARGIN = 8;
// Otherwise the built area reaches this share of the visible size past each
// edge, so that a pan builds again only once it has moved that far, and then
// builds about four screens' worth.
constexpr float AREA_MARGIN = 0.5f;
constexpr std::size_t DASHES_PER_SHAPE = 8;
constexpr float PIECE_LENGTH = 400;
// How far, in pixels at the zoom of the build, a branch may run from the one drawn
// before it in its fan and be left out; zooming in past ZOOM_REACH times that zoom
// builds again.
constexpr float FAN_TOLERANCE = 0.2f;
constexpr float ZOOM_REACH = 1.25f;

kit::Point point(shapes::Point p) { return { p.x, p.y }; }

bool covers(kit::Rectangle const& outer, kit::Rectangle const& inner)
{
    return outer.x <= inner.x && outer.y <= inner.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

// What a build for this view holds: the visible area and the reach of the strokes
// at its edges, and while no motion runs a margin for the pans to come.
kit::Rectangle area_for(kit::Rectangle const& visible, bool motion)
{
    kit::Rectangle near = visible.expand(CULL_MARGIN);
    if (motion)
        return near;
    float dx = visible.width * AREA_MARGIN, dy = visible.height * AREA_MARGIN;
    return { near.x - dx, near.y - dy, near.width + 2 * dx, near.height + 2 * dy };
}

kit::Rectangle united(NodeBox const& a, NodeBox const& b)
{
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return { x0, y0, x1 - x0, y1 - y0 };
}

struct Visited {
    NodeId id;
    NodeBox const* box;
};

// The tree in pre-order, then the departing boxes, without excluded subtrees
// and nodes without a box.
std::vector<Visited> visit_order(Input const& in, std::vector<NodeId> const& excluded)
{
    auto is_excluded = [&](NodeId id) { return std::find(excluded.begin(), excluded.end(), id) != excluded.end(); };
    std::vector<Visited> out;
    in.map.walk([&](NodeId id, std::size_t) {
        if (is_excluded(id))
            return mindmap::Walk::Over;
        if (auto const* box = in.boxes.find(id))
            out.push_back({ id, box });
        return mindmap::Walk::Into;
    });
    if (in.motion)
        for (auto const& d : in.motion->departing)
            if (!is_excluded(d.id))
                if (auto const* box = in.boxes.find(d.id))
                    out.push_back({ d.id, box });
    return out;
}

// The box around a piece's points, control points included, which holds its curve.
kit::Rectangle hull_bounds(std::span<shapes::PathSegment const> piece)
{
    float x0 = piece.front().to.x, y0 = piece.front().to.y, x1 = x0, y1 = y0;
    auto take = [&](shapes::Point p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    };
    using Kind = shapes::PathSegment::Kind;
    for (auto const& s : piece) {
        if (s.kind == Kind::Close)
            continue;
        take(s.to);
        if (s.kind == Kind::QuadTo || s.kind == Kind::CurveTo)
            take(s.c1);
        if (s.kind == Kind::CurveTo)
            take(s.c2);
    }
    return { x0, y0, x1 - x0, y1 - y0 };
}

// A long branch as pieces of at most about PIECE_LENGTH each, so that drawing
// passes over the pieces off screen: a branch of a large map can run across
// thousands of units, and the whole of a curve is rasterised wherever it lies.
// Only the pieces that reach `near` are kept, or a parent with thousands of
// children far down its column would make millions of them. Pieces kept one after
// the other are one path: such a column makes one shape per branch near the screen,
// not one per few hundred units of each.
std::vector<std::vector<shapes::PathSegment>> pieces(std::vector<shapes::PathSegment> const& path, kit::Rectangle const& near)
{
    using Kind = shapes::PathSegment::Kind;
    using shapes::PathSegment;
    auto lerp = [](shapes::Point a, shapes::Point b, float t) { return shapes::Point { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; };
    auto length = [](shapes::Point a, shapes::Point b) { return std::hypot(b.x - a.x, b.y - a.y); };
    std::vector<std::vector<PathSegment>> out;
    bool joined = false; // the last piece was kept: the next one kept goes on its path
    auto keep = [&](PathSegment from, PathSegment segment) {
        std::array<PathSegment, 2> const piece { from, segment };
        if (!meets(hull_bounds(piece), near)) {
            joined = false;
            return;
        }
        if (joined)
            out.back().push_back(segment);
        else
            out.push_back({ piece.begin(), piece.end() });
        joined = true;
    };
    shapes::Point at {};
    for (auto const& s : path) {
        if (s.kind == Kind::MoveTo || s.kind == Kind::Close) {
            at = s.to;
            joined = false;
            continue;
        }
        if (s.kind != Kind::CurveTo) {
            keep(PathSegment::move_to(at), s);
            at = s.to;
            continue;
        }
        // The rest of the cubic after each cut, cut again at 1 / (pieces left).
        std::array<shapes::Point, 4> c { at, s.c1, s.c2, s.to };
        float polygon = length(c[0], c[1]) + length(c[1], c[2]) + length(c[2], c[3]);
        auto n = std::max<std::size_t>(1, std::size_t(std::ceil(polygon / PIECE_LENGTH)));
        for (std::size_t left = n; left > 1; --left) {
            float t = 1.0f / float(left);
            auto ab = lerp(c[0], c[1], t), bc = lerp(c[1], c[2], t), cd = lerp(c[2], c[3], t);
            auto abc = lerp(ab, bc, t), bcd = lerp(bc, cd, t), mid = lerp(abc, bcd, t);
            keep(PathSegment::move_to(c[0]), PathSegment::curve_to(ab, abc, mid));
            c = { mid, bcd, cd, c[3] };
        }
        keep(PathSegment::move_to(c[0]), PathSegment::curve_to(c[1], c[2], c[3]));
        at = s.to;
    }
    return out;
}

}

std::vector<kit::Path> parts::dash_paths(mindmap::layout::ConnectionPath const& path, float width, kit::Rectangle const& area)
{
    kit::Rectangle const near = area.expand(width);
    auto const dashes = shapes::dashes(mindmap::layout::flatten_curve(path.curve), mindmap::layout::Rect { near.x, near.y, near.width, near.height });
    std::vector<kit::Path> out;
    std::size_t runs = 0;
    auto first = dashes.begin();
    for (auto it = dashes.begin(); it != dashes.end(); ++it) {
        if (it->kind != shapes::PathSegment::Kind::MoveTo || runs++ % DASHES_PER_SHAPE != 0 || it == first)
            continue;
        out.push_back(path_of({ first, it }));
        first = it;
    }
    if (first != dashes.end())
        out.push_back(path_of({ first, dashes.end() }));
    return out;
}

kit::Path path_of(std::vector<shapes::PathSegment> const& segments)
{
    using Kind = shapes::PathSegment::Kind;
    kit::Path path;
    for (auto const& s : segments) {
        switch (s.kind) {
        case Kind::MoveTo:
            path.move_to(point(s.to));
            break;
        case Kind::LineTo:
            path.line_to(point(s.to));
            break;
        case Kind::QuadTo:
            path.quadratic_to(point(s.c1), point(s.to));
            break;
        case Kind::CurveTo:
            path.cubic_to(point(s.c1), point(s.c2), point(s.to));
            break;
        case Kind::Close:
            path.close();
            break;
        }
    }
    return path;
}

bool Key::operator==(Key const& o) const
{
    auto same_connections = [](std::vector<mindmap::Connection> const& a, std::vector<mindmap::Connection> const& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto const& x, auto const& y) {
            return x.from == y.from && x.to == y.to && x.heads == y.heads;
        });
    };
    return generation == o.generation && theme == o.theme && shape == o.shape && lines == o.lines
        && same_connections(connections, o.connections) && edited == o.edited && excluded == o.excluded && motion == o.motion
        && visible == o.visible;
}

Color branch_color(theme::Palette const& palette, NodeBox const& box)
{
    return box.color ? palette.branch(*box.color) : palette[ColorRole::Accent];
}

std::optional<Handout> Scene::build(Input const& in, std::vector<NodeId> const& excluded,
    std::optional<ColorTransition> const& transition, kit::Transform camera, kit::Rectangle visible)
{
    Key key {
        .generation = in.boxes.generation,
        .theme = theme::CURRENT,
        .shape = in.map.shape,
        .lines = in.map.lines,
        .connections = in.map.connections,
        .edited = in.edited,
        .excluded = excluded,
        .motion = in.motion != nullptr,
        .visible = in.motion ? std::optional(visible) : std::nullopt,
        .transition_node = transition ? std::optional(transition->node) : std::nullopt,
    };
    // A transition needs the ranges of its own subtree; dropping one only restores colours.
    bool other_transition = transition && (!m_key || m_key->transition_node != transition->node);
    bool outside = !covers(m_area, visible.expand(CULL_MARGIN));
    bool sharper = m_merged_at && camera.scale_x > *m_merged_at * ZOOM_REACH;
    if (!m_key || !(*m_key == key) || other_transition || outside || sharper) {
        m_area = area_for(visible, in.motion != nullptr);
        make(in, excluded, transition, m_area, camera.scale_x);
        m_key = std::move(key);
    }
    recolor(transition);
    // A paste or an edit without a motion stays on screen: its tiles are drawn at once,
    // whether or not the scene before it was shown for more than a frame.
    m_tiles.set_still(!in.motion && !transition);
    if (!transition)
        m_key->transition_node.reset(); // its ranges are gone
    if (m_mesh.shapes().empty())
        return std::nullopt;
    return Handout { &m_mesh, camera, visible, &m_tiles };
}

void Scene::make(Input const& in, std::vector<NodeId> const& excluded, std::optional<ColorTransition> const& transition,
    kit::Rectangle cull, float zoom)
{
    ++m_builds;
    m_merged_at.reset();
    m_mesh.clear();
    m_labels.clear();
    m_recolor_ranges.clear();
    m_applied.reset();

    auto const& palette = theme::current_palette();
    auto const& map = in.map;
    bool underline = map.shape == NodeShape::Underline;
    auto recorded = [&](NodeId id) { return transition && map.is_live(id) && in_subtree(map, transition->node, id); };
    // Shapes added by `add` for a node of the recoloured subtree are kept as a range.
    auto add = [&](bool record, Color color, auto&& draw) {
        std::size_t first = m_mesh.shapes().size();
        draw();
        if (record)
            m_recolor_ranges.push_back({ first, m_mesh.shapes().size(), color });
    };

    auto visited = visit_order(in, excluded);

    FanMerge fans(cull, zoom > 0 ? FAN_TOLERANCE / zoom : 0);
    for (auto const& [id, box] : visited) {
        if (!box->parent || !box->side)
            continue;
        auto const* parent = in.boxes.find(*box->parent);
        if (!parent || !meets(united(*parent, *box), cull))
            continue;
        auto [start, end] = shapes::branch_ends(map.shape, *parent, *box);
        Color color = faded(branch_color(palette, *box), opacity_of(in, id));
        auto const path = shapes::branch_path(start, end, map.lines);
        auto const pen = stroke(color, shapes::branch_width(map.shape, box->depth));
        bool const long_one = std::abs(end.x - start.x) + std::abs(end.y - start.y) > PIECE_LENGTH;
        bool const record = recorded(id);
        // A recoloured branch changes colour apart from its fan's.
        if (long_one && !record && fans.covered(*box->parent, *box->side, color, pen.width, path)) {
            m_merged_at = zoom;
            continue;
        }
        add(record, color, [&] {
            if (!long_one) {
                m_mesh.stroke(path_of(path), pen);
                return;
            }
            for (auto const& piece : pieces(path, cull.expand(pen.width)))
                m_mesh.stroke(path_of(piece), pen);
        });
    }

    std::vector<std::optional<Dashed>> dashed(map.connections.size());
    for (std::size_t i = 0; i < map.connections.size(); ++i) {
        auto const& connection = map.connections[i];
        if (under_excluded(map, excluded, connection.from) || under_excluded(map, excluded, connection.to))
            continue;
        auto path = mindmap::layout::connection_between(map, in.boxes, connection);
        if (!path || !meets(rect(mindmap::layout::path_bounds(*path)), cull))
            continue;
        auto const* from = in.boxes.find(connection.from);
        Color color = faded(branch_color(palette, *from), std::min(opacity_of(in, connection.from), opacity_of(in, connection.to)));
        auto const pen = stroke(color, CONNECTION_WIDTH);
        auto& made = dashed[i];
        if (i < m_dashed.size() && m_dashed[i] && m_dashed[i]->curve == path->curve && m_dashed[i]->area == cull) {
            made = std::move(m_dashed[i]);
        } else {
            made = Dashed { path->curve, cull, dash_paths(*path, CONNECTION_WIDTH, cull) };
            ++m_dashes_walked;
        }
        for (auto const& dashes : made->paths)
            m_mesh.stroke(dashes, pen);
        auto heads = shapes::heads_and_dots(*path);
        if (!heads.empty())
            m_mesh.fill(path_of(heads), color);
    }
    m_dashed = std::move(dashed);

    for (auto const& [id, box] : visited) {
        if (!meets(rect(box->rect()), cull))
            continue;
        float opacity = opacity_of(in, id);
        bool note = has_note(in, id);
        Color branch = branch_color(palette, *box);
        kit::Rectangle r = rect(box->rect());
        if (underline && box->depth != 0) {
            if (note) {
                Color c = faded(branch, NOTE_TINT * opacity);
                add(recorded(id), c, [&] { m_mesh.fill(kit::Path::of_rounded_rectangle(r, kit::Radius(TINT_RADIUS, TINT_RADIUS, 0, 0)), c); });
            }
            Color c = faded(branch, opacity);
            float width = shapes::outline_width(map.shape, box->depth);
            add(recorded(id), c, [&] {
                m_mesh.stroke(kit::Path::line({ r.x, r.y + r.height }, { r.x + r.width, r.y + r.height }), stroke(c, width));
            });
        } else {
            float radius = shapes::corner_radius(map.shape, box->height);
            Color fill;
            if (box->depth == 0) {
                fill = faded(palette[ColorRole::SurfaceHi], opacity);
            } else {
                Color bg = palette[ColorRole::Bg];
                float f = note ? 0.26f : 0.14f;
                fill = { bg.r + (branch.r - bg.r) * f, bg.g + (branch.g - bg.g) * f, bg.b + (branch.b - bg.b) * f, opacity };
            }
            auto outline = kit::Path::of_rounded_rectangle(r, kit::Radius(radius));
            m_mesh.fill(outline, fill);
            Color c = faded(branch, opacity);
            float width = shapes::outline_width(map.shape, box->depth);
            add(recorded(id), c, [&] { m_mesh.stroke(outline, stroke(c, width)); });
        }
        if (in.edited != id)
            m_labels.push_back(id);
    }
}

void Scene::recolor(std::optional<ColorTransition> const& transition)
{
    if (transition == m_applied)
        return;
    for (auto const& range : m_recolor_ranges) {
        Color c = transition ? blended(transition->from, range.built, transition->progress) : range.built;
        for (std::size_t i = range.first; i < range.end; ++i)
            m_mesh.set_color(i, c);
    }
    if (!transition)
        m_recolor_ranges.clear();
    m_applied = transition;
}

}
