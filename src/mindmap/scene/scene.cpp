/*
 * Turns a laid-out map into a flat scene for export: drawing items, placed texts with their
 * glyphs, colours and the area to cover. `build_scene` lists the nodes that have boxes in walk
 * order and appends branches, connections and node outlines to one item list, texts to another.
 * `connection_path` then turns an item into path segments, using `branch_path` for branches, while
 * `GlyphRuns` hands out the glyphs entry by entry. Positions stay in map coordinates throughout;
 * the scene's origin and size frame them.
 */
#include "mindmap/scene/scene.hpp"

#include "mindmap/layout/connection.hpp"
#include "mindmap/layout/text_measurer.hpp"
#include "text/paragraph.hpp"
#include "unicode/percent.hpp"
#include "unicode/utf8.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace mindmap::scene {

namespace {

using map_style::NodeShape;
using mindmap::layout::NodeBox;
using theme::ColorRole;

// The exported area reaches this far beyond the content on every side.
constexpr float MARGIN = 48;
// Connections are dashed: 7 on, 5 off.
constexpr float DASH_ON = 7;
constexpr float DASH_OFF = 5;
constexpr float CONNECTION_WIDTH = 1.75f;
// 0.5522848 × the radius puts a cubic's control points on a quarter circle.
constexpr float CIRCLE_K = 0.5522848f;

// The pointer leads into the source's boxes, which have to outlive the list.
struct Walked {
    NodeId id;
    NodeBox const* box;
};

// A node without a box is left out, but its children are still visited.
std::vector<Walked> walk_list(ExportSource const& source)
{
    std::vector<Walked> list;
    source.map.walk([&](NodeId id, std::size_t) {
        if (auto const* box = source.boxes.find(id))
            list.push_back({ id, box });
        return mindmap::Walk::Into;
    });
    return list;
}

Color branch_color(theme::Palette const& palette, NodeBox const& box)
{
    return box.color ? palette.branch(*box.color) : palette[ColorRole::Accent];
}

Point to_point(mindmap::layout::Point p) { return { p.x, p.y }; }

// Works on edges because a rectangle stores its size: (0, 0, 10, 10) and (20, 5, 10, 10) give (0,
// 0, 30, 15), the gap included.
Rect unite(Rect a, Rect b)
{
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return { x0, y0, x1 - x0, y1 - y0 };
}

// `a` is the parent and `b` the child; colour and width follow the child.
ExportItem branch_item(ExportSource const& source, theme::Palette const& palette, NodeBox const& a, NodeBox const& b)
{
    ExportItem item;
    item.kind = ExportItem::Kind::Branch;
    item.line_style = source.map.lines;
    std::tie(item.start, item.end) = branch_ends(source.map.shape, a, b);
    item.stroke = branch_color(palette, b);
    item.stroke_width = branch_width(source.map.shape, b.depth);
    return item;
}

ExportItem node_item(ExportSource const& source, theme::Palette const& palette, NodeBox const& box)
{
    auto shape = source.map.shape;
    Color color = branch_color(palette, box);
    ExportItem item;
    item.stroke = color;
    // In the underline shape a node below a root is just a line along the bottom of its box; roots
    // fall through to the filled rectangle.
    if (shape == NodeShape::Underline && box.depth != 0) {
        item.kind = ExportItem::Kind::Segment;
        item.start = { box.x, box.y + box.height };
        item.end = { box.x + box.width, box.y + box.height };
        item.stroke_width = outline_width(shape, box.depth);
        return item;
    }
    item.kind = ExportItem::Kind::RoundRect;
    item.rect = box.rect();
    item.radius = corner_radius(shape, box.height);
    item.stroke_width = outline_width(shape, box.depth);
    if (box.depth == 0) {
        item.fill = palette[ColorRole::SurfaceHi];
    } else {
        // Mixes 14 % of the branch colour into the background instead of using a transparent fill,
        // so lines drawn beneath do not show through. A background channel of 1 and a colour
        // channel of 0 give 0.86.
        Color bg = palette[ColorRole::Bg];
        item.fill = { bg.r + (color.r - bg.r) * 0.14f, bg.g + (color.g - bg.g) * 0.14f, bg.b + (color.b - bg.b) * 0.14f, 1 };
    }
    return item;
}

// The text entry of one node; none for a node with neither text nor note.
std::optional<ExportText> export_walk(ExportSource const& source, theme::Palette const& palette, Walked walked)
{
    auto const& node = source.map.node(walked.id);
    auto const& box = *walked.box;
    auto const* measure = source.measures.find(walked.id);
    // The marker depends on the measured layout, not on the node's own note field, so a node
    // without a measure gets none.
    bool has_note = measure && measure->has_note;
    if (node.text.empty() && !has_note)
        return std::nullopt;
    bool underline = source.map.shape == NodeShape::Underline;
    auto [t, px, py] = text_metrics(box.depth, underline);
    float w = measure ? measure->laid_out.width : 0;
    float s = has_note ? mindmap::layout::note_space(t) : 0;
    // Underlined nodes below a root start their text after the padding; others centre the text
    // together with the note space. A box at x 100 and 80 wide, with text of 40 and note space of
    // 20, starts its text at 110.
    float text_x = box.depth >= 1 && underline ? box.x + px : box.x + (box.width - s - w) / 2;
    float text_top = box.y + py;

    ExportText entry;
    entry.box = box.rect();
    // Without a baseline there is no text part, though the entry can still carry a link or a
    // marker.
    if (!node.text.empty() && measure && measure->laid_out.baseline) {
        ExportText::TextPart part;
        part.text = mindmap::layout::display_text(node.text);
        if (auto paragraph = mindmap::layout::node_paragraph(*measure))
            part.glyphs = place_glyphs(*paragraph, { text_x, text_top });
        // This `y` is a baseline, whereas `place_glyphs` above takes the top of the text and adds
        // the baseline of each line itself.
        part.x = text_x;
        part.y = text_top + *measure->laid_out.baseline;
        part.font_size = t;
        part.text_width = w;
        auto weight = mindmap::layout::text_weight(mindmap::layout::depth_class(box.depth), node.bold);
        // Turns hundreds into an index from zero: weight 700 gives 6.
        part.weight_index = std::uint8_t(weight / 100 - 1);
        entry.text = std::move(part);
    }
    // Links come from their own table, so a node can have a marker but no link; the marker is then
    // drawn in a faded muted colour.
    auto link = source.note_links.find(walked.id);
    if (link != source.note_links.end())
        entry.link = unicode::file_url(link->second);
    if (has_note) {
        ExportText::NoteMarker marker;
        // The marker ends at the right padding and is centred in a band 1.3 times the font size.
        // At size 16 it is 13 wide and starts 3.9 below the text top.
        float m = std::round(0.8f * t);
        marker.size = m;
        marker.x = box.x + box.width - px - m;
        marker.y = text_top + (1.3f * t - m) / 2;
        if (entry.link) {
            marker.color = branch_color(palette, box);
        } else {
            Color muted = palette[ColorRole::Muted];
            marker.color = muted.with_alpha(muted.a * 0.6f);
        }
        // Marker glyphs are laid out once per depth class and only placed here for the node.
        auto const& laid_out = source.measures.note_markers[mindmap::layout::depth_class(box.depth)];
        if (laid_out && laid_out->paragraph)
            marker.glyphs = place_glyphs(*laid_out->paragraph, { marker.x, marker.y });
        entry.note_marker = std::move(marker);
    }
    return entry;
}

}

// The order of the item list matters to whoever paints it in sequence: branches first, then
// connections, and node outlines last so that they cover the line ends.
ExportScene build_scene(ExportSource const& source)
{
    auto const& palette = theme::palette(source.theme);
    auto walked = walk_list(source);
    ExportScene scene;

    for (auto const& [id, box] : walked) {
        // Roots have no parent and so no branch leading to them.
        if (!box->parent || !box->side)
            continue;
        if (auto const* parent = source.boxes.find(*box->parent))
            scene.items.push_back(branch_item(source, palette, *parent, *box));
    }

    // The main topic's centre is handed to the connection routing; without a box for it, the
    // default point stands in.
    auto const* main = source.boxes.find(source.map.main_topic());
    mindmap::layout::Point centre {};
    if (main)
        centre = { main->x + main->width / 2, main->y + main->height / 2 };

    // Starts from the node boxes and grows with each connection, since a curve may reach outside
    // them; the origin and size below need the final value.
    Rect bounds = mindmap::layout::bounds(source.boxes);
    for (auto const& connection : source.map.connections) {
        auto const* from = source.boxes.find(connection.from);
        auto const* to = source.boxes.find(connection.to);
        if (!from || !to)
            continue;
        auto path = mindmap::layout::connection_path(from->rect(), to->rect(), centre, connection.heads);
        if (!path)
            continue;
        bounds = unite(bounds, mindmap::layout::path_bounds(*path));
        Color color = branch_color(palette, *from);

        // A connection becomes two items because its line is dashed and stroked, while its heads
        // and dots are solid.
        ExportItem stroke;
        stroke.kind = ExportItem::Kind::Stroke;
        stroke.segments = dashes(mindmap::layout::flatten_curve(path->curve));
        stroke.stroke = color;
        stroke.stroke_width = CONNECTION_WIDTH;

        ExportItem fill;
        fill.kind = ExportItem::Kind::Fill;
        fill.segments = heads_and_dots(*path);
        // A fill item carries its colour in `stroke`, not in `fill`.
        fill.stroke = color;
        fill.stroke_width = 0;

        scene.items.push_back(std::move(stroke));
        scene.items.push_back(std::move(fill));
    }

    for (auto const& [id, box] : walked)
        scene.items.push_back(node_item(source, palette, *box));

    scene.bounds = bounds;
    // The origin rounds down and the size rounds up from that origin, so whole units still cover
    // the margin. With x 10.5 and width 100 the origin is -38 and the width 197, reaching 159
    // where 158.5 is needed.
    scene.origin = { std::floor(bounds.x - MARGIN), std::floor(bounds.y - MARGIN) };
    scene.size = {
        std::ceil(bounds.x - MARGIN + bounds.width + 2 * MARGIN - scene.origin.x),
        std::ceil(bounds.y - MARGIN + bounds.height + 2 * MARGIN - scene.origin.y),
    };

    for (auto const& w : walked) {
        if (auto entry = export_walk(source, palette, w))
            scene.texts.push_back(std::move(*entry));
    }

    scene.background = palette[ColorRole::Bg];
    scene.text_color = palette[ColorRole::Text];
    scene.grid_shown = source.grid;
    if (source.grid)
        scene.grid_color = palette[ColorRole::Grid];
    return scene;
}

// The child's side decides which edges are joined. Underlined nodes connect at the bottom of the
// box and roots at mid-height: a root of 100 by 40 at (0, 0) and a right child 30 high at (160,
// 50) give (100, 20) and (160, 80).
std::pair<Point, Point> branch_ends(NodeShape shape, NodeBox const& a, NodeBox const& b)
{
    bool underline = shape == NodeShape::Underline;
    bool right = b.side == map_style::Side::Right;
    Point start { right ? a.x + a.width : a.x, underline && a.depth != 0 ? a.y + a.height : a.y + a.height / 2 };
    Point end { right ? b.x : b.x + b.width, underline && b.depth != 0 ? b.y + b.height : b.y + b.height / 2 };
    return { start, end };
}

std::vector<PathSegment> branch_path(Point s, Point e, map_style::LineStyle style)
{
    std::vector<PathSegment> out;
    float dx = e.x - s.x;
    float mid = s.x + dx / 2;
    out.push_back(PathSegment::move_to(s));
    switch (style) {
    case map_style::LineStyle::Curved:
        // Both control points lie halfway across, level with their own end, so the curve leaves
        // and arrives horizontally.
        out.push_back(PathSegment::curve_to({ mid, s.y }, { e.x - dx / 2, e.y }, e));
        break;
    case map_style::LineStyle::Straight:
        out.push_back(PathSegment::line_to(e));
        break;
    case map_style::LineStyle::Angled: {
        float dy = e.y - s.y;
        // Two corners share the width, so the radius is at most half of it: a width of 10 gives 5.
        float r = std::min(std::abs(dx) / 2, 8.0f);
        float sx = dx < 0 ? -1.0f : 1.0f;
        float sy = dy < 0 ? -1.0f : 1.0f;
        // Below a height of 16 two corners of radius 8 do not fit one above the other. A nearly
        // level or nearly vertical line then goes straight, and the rest take a single S-curve.
        if (std::abs(dy) < 16 && (std::abs(dx) < 1 || std::abs(dy) < 0.5f)) {
            out.push_back(PathSegment::line_to(e));
        } else if (std::abs(dy) < 16) {
            // The S spans one radius on either side of the middle, with level runs before and
            // after it.
            out.push_back(PathSegment::line_to({ mid - sx * r, s.y }));
            out.push_back(PathSegment::curve_to({ mid, s.y }, { mid, e.y }, { mid + sx * r, e.y }));
            out.push_back(PathSegment::line_to(e));
        } else {
            // Two rounded corners joined by a vertical run; a height of 40 with radius 8 leaves 24
            // between them.
            out.push_back(PathSegment::line_to({ mid - sx * r, s.y }));
            out.push_back(PathSegment::quad_to({ mid, s.y }, { mid, s.y + sy * r }));
            out.push_back(PathSegment::line_to({ mid, e.y - sy * r }));
            out.push_back(PathSegment::quad_to({ mid, e.y }, { mid + sx * r, e.y }));
            out.push_back(PathSegment::line_to(e));
        }
        break;
    }
    }
    return out;
}

// The depth is the child's, so 1 means a branch leaving a root. Below the roots these widths equal
// those of `outline_width`, which lets a branch run into its node's outline without a step; change
// both together.
float branch_width(NodeShape shape, std::uint32_t depth)
{
    bool underline = shape == NodeShape::Underline;
    return depth == 1 ? (underline ? 3.0f : 2.0f) : (underline ? 2.0f : 1.5f);
}

float corner_radius(NodeShape shape, float height)
{
    switch (shape) {
    case NodeShape::Underline:
    case NodeShape::Pill:
        return height / 2;
    case NodeShape::Rounded:
        // A height of 30 gives 9, and a height of 40 is held at 10.
        return std::min(0.3f * height, 10.0f);
    case NodeShape::Square:
        return 0;
    }
    return 0;
}

float outline_width(NodeShape shape, std::uint32_t depth)
{
    if (shape == NodeShape::Underline && depth != 0)
        return depth == 1 ? 3.0f : 2.0f;
    return depth <= 1 ? 2.0f : 1.5f;
}

namespace {

// Appends one dash as its own subpath. With `near` given, a dash whose bounding box lies wholly
// outside it is dropped, while one that touches its edge stays. The dash must hold at least one
// point.
void emit_dash(std::vector<Point> const& dash, std::optional<mindmap::layout::Rect> const& near, std::vector<PathSegment>& out)
{
    if (near) {
        float x0 = dash.front().x, y0 = dash.front().y, x1 = x0, y1 = y0;
        for (auto const& q : dash) {
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
        if (x1 < near->x || y1 < near->y || x0 > near->x + near->width || y0 > near->y + near->height)
            return;
    }
    out.push_back(PathSegment::move_to(dash.front()));
    for (std::size_t i = 1; i < dash.size(); ++i)
        out.push_back(PathSegment::line_to(dash[i]));
}

float distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

}

// Walks the polyline with a pen that is on for 7 and off for 5, starting on.
std::vector<PathSegment> dashes(std::vector<mindmap::layout::Point> const& polyline, std::optional<mindmap::layout::Rect> const& near)
{
    std::vector<PathSegment> out;
    if (polyline.empty())
        return out;
    bool on = true;
    float remaining = DASH_ON;
    Point p = to_point(polyline.front());
    std::vector<Point> dash { p };
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        Point q = to_point(polyline[i]);
        float d = distance(p, q);
        while (remaining < d) {
            float t = remaining / d;
            p = { p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t };
            if (on) {
                dash.push_back(p);
                emit_dash(dash, near, out);
                dash.clear();
                on = false;
                remaining = DASH_OFF;
            } else {
                dash = { p };
                on = true;
                remaining = DASH_ON;
            }
            d = distance(p, q);
        }
        // What is left of the dash or gap carries over, so the pattern runs on through the
        // polyline's points instead of restarting, and a dash can bend around them.
        remaining -= d;
        p = q;
        if (on)
            dash.push_back(q);
    }
    // Keeps a last dash cut short by the end of the line; a polyline of a single point gives
    // nothing.
    if (on && dash.size() >= 2)
        emit_dash(dash, near, out);
    return out;
}

// A circle of the dot radius, each quarter arc after a line to its own start.
void append_dot(Point c, std::vector<PathSegment>& out)
{
    float r = mindmap::layout::DOT_RADIUS;
    // Written out as a number, so it has to change together with `DOT_RADIUS`.
    float k = 1.4359404f; // r × CIRCLE_K
    out.push_back(PathSegment::move_to({ c.x, c.y - r }));
    out.push_back(PathSegment::line_to({ c.x, c.y - r }));
    out.push_back(PathSegment::curve_to({ c.x + k, c.y - r }, { c.x + r, c.y - k }, { c.x + r, c.y }));
    out.push_back(PathSegment::line_to({ c.x + r, c.y }));
    out.push_back(PathSegment::curve_to({ c.x + r, c.y + k }, { c.x + k, c.y + r }, { c.x, c.y + r }));
    out.push_back(PathSegment::line_to({ c.x, c.y + r }));
    out.push_back(PathSegment::curve_to({ c.x - k, c.y + r }, { c.x - r, c.y + k }, { c.x - r, c.y }));
    out.push_back(PathSegment::line_to({ c.x - r, c.y }));
    out.push_back(PathSegment::curve_to({ c.x - r, c.y - k }, { c.x - k, c.y - r }, { c.x, c.y - r }));
    out.push_back(PathSegment::close());
}

// Every head is a closed triangle and every dot a closed circle, all subpaths of one list that a
// single fill item can hold.
std::vector<PathSegment> heads_and_dots(mindmap::layout::ConnectionPath const& path)
{
    std::vector<PathSegment> out;
    for (auto const& head : path.arrowheads) {
        out.push_back(PathSegment::move_to(to_point(head[0])));
        out.push_back(PathSegment::line_to(to_point(head[1])));
        out.push_back(PathSegment::line_to(to_point(head[2])));
        out.push_back(PathSegment::close());
    }
    for (auto dot : path.dots)
        append_dot(to_point(dot), out);
    return out;
}

// The values are font size, horizontal padding and vertical padding, in the order `export_walk`
// unpacks them.
TextMetrics text_metrics(std::uint32_t depth, bool underline)
{
    if (depth == 0)
        return { 20, 22, 14 };
    if (depth == 1)
        return underline ? TextMetrics { 16, 4, 6 } : TextMetrics { 16, 12, 7 };
    return underline ? TextMetrics { 14, 4, 5 } : TextMetrics { 14, 10, 5 };
}

// An entry takes two steps, its text and then its marker, and `m_marker_next` remembers which is
// due. The state moves on before a run is returned, so the next call resumes after it; absent
// parts are skipped, and a marker's run has empty text.
std::optional<GlyphRun> GlyphRuns::next()
{
    while (m_text < m_scene.texts.size()) {
        auto const& entry = m_scene.texts[m_text];
        if (!m_marker_next) {
            m_marker_next = true;
            if (entry.text)
                return GlyphRun { entry.text->text, m_scene.text_color, entry.text->glyphs };
        }
        m_marker_next = false;
        ++m_text;
        if (entry.note_marker)
            return GlyphRun { {}, entry.note_marker->color, entry.note_marker->glyphs };
    }
    return std::nullopt;
}

// Despite its name this serves all item kinds, not just connections.
std::vector<PathSegment> connection_path(ExportItem const& item)
{
    using Kind = ExportItem::Kind;
    std::vector<PathSegment> out;
    switch (item.kind) {
    case Kind::Branch:
        out = branch_path(item.start, item.end, item.line_style);
        break;
    case Kind::RoundRect: {
        auto [x, y, w, h] = item.rect;
        // Keeps opposite corners from overlapping: a rectangle 10 wide and 30 high with radius 15
        // gets 5.
        float r = std::min({ item.radius, w / 2, h / 2 });
        float k = CIRCLE_K * r;
        out.push_back(PathSegment::move_to({ x + r, y }));
        out.push_back(PathSegment::line_to({ x + w - r, y }));
        out.push_back(PathSegment::curve_to({ x + w - r + k, y }, { x + w, y + r - k }, { x + w, y + r }));
        out.push_back(PathSegment::line_to({ x + w, y + h - r }));
        out.push_back(PathSegment::curve_to({ x + w, y + h - r + k }, { x + w - r + k, y + h }, { x + w - r, y + h }));
        out.push_back(PathSegment::line_to({ x + r, y + h }));
        out.push_back(PathSegment::curve_to({ x + r - k, y + h }, { x, y + h - r + k }, { x, y + h - r }));
        out.push_back(PathSegment::line_to({ x, y + r }));
        out.push_back(PathSegment::curve_to({ x, y + r - k }, { x + r - k, y }, { x + r, y }));
        out.push_back(PathSegment::close());
        break;
    }
    case Kind::Segment:
        out.push_back(PathSegment::move_to(item.start));
        out.push_back(PathSegment::line_to(item.end));
        break;
    case Kind::Stroke:
    case Kind::Fill:
        // These items got their finished segments in `build_scene`.
        out = item.segments;
        break;
    }
    return out;
}

std::vector<ExportGlyph> place_glyphs(text::Paragraph const& paragraph, Point at)
{
    std::vector<ExportGlyph> out;
    auto starts = paragraph.logical_line_starts();
    for (auto const& line : paragraph.lines()) {
        if (!mindmap::layout::is_below_top(line))
            continue;
        float baseline = line.baseline();
        // Glyph ranges count from the start of their logical line; adding this makes them count
        // from the start of the paragraph. In a line starting at 12, the range 3 to 4 becomes 15
        // to 16.
        std::uint64_t line_start = starts[line.logical_line];
        for (auto const& g : paragraph.glyphs(line)) {
            // Glyph offsets are fractions of the font size, and the vertical one points up while y
            // grows downwards, hence the minus: 0.1 at size 20 raises the glyph by 2.
            out.push_back({
                .font = g.font,
                .x = at.x + line.x + g.x + g.size * g.x_offset,
                .y = at.y + baseline + g.y - g.size * g.y_offset,
                .start = line_start + g.start,
                .end = line_start + g.end,
                .flags = g.flags,
                .size = g.size,
                .advance = g.advance,
                .glyph = g.id,
                .weight = g.weight,
            });
        }
    }
    return out;
}

}
