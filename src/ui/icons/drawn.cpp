/*
 * Paints three families of small icons as vector paths, in coordinates laid out for the fixed
 * canvas size. Drawing on a caller's frame and building an element both wrap the kind in one
 * variant and end in the same routine, which picks the colour and passes it to that kind's
 * painter. An element holds just its drawing and its highlight flag; the colour is read from the
 * palette on each draw.
 */
#include "ui/icons/drawn.hpp"

#include "kit/frame.hpp"
#include "kit/widget/canvas.hpp"
#include "theme/theme.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <variant>

namespace ui::icons {

namespace {

using kit::Color;
using kit::Path;
using kit::Point;

Color icon_color(bool highlighted)
{
    return theme::current_palette()[highlighted ? theme::ColorRole::Text : theme::ColorRole::Muted];
}

bool too_small(kit::Frame const& frame)
{
    return frame.size().width < 1 || frame.size().height < 1;
}

kit::Stroke stroke(Color color, float width, kit::LineCap cap)
{
    return { color, width, cap, kit::LineJoin::Miter, {}, 0 };
}

void draw_rendered_note(kit::Frame& f, Color c)
{
    // A thick short line above three thin ones of uneven length, like a heading over a paragraph.
    f.stroke(Path::line({ 3, 3 }, { 15, 3 }), stroke(c, 2.2f, kit::LineCap::Round));
    for (auto [y, end] : { std::pair { 8.5f, 21.0f }, { 12.5f, 19.0f }, { 16.5f, 13.0f } })
        f.stroke(Path::line({ 3, y }, { end, y }), stroke(c, 1.5f, kit::LineCap::Round));
}

void draw_board(kit::Frame& f, Color c)
{
    // Columns start at x 1.5, 9 and 16.5, so the last ends at 22.5, inside the width of 24. They
    // hold three, two and one cards; the lowest card spans y 12 to 15, inside a column that ends
    // at 17.
    for (int i = 0; i < 3; ++i) {
        float const x = 1.5f + 7.5f * static_cast<float>(i);
        f.stroke(Path::of_rounded_rectangle({ x, 1, 6, 16 }, kit::Radius(2)), stroke(c, 1, kit::LineCap::Round));
        for (int j = 0; j < 3 - i; ++j)
            f.fill(Path::of_rounded_rectangle({ x + 1.5f, 3 + 4.5f * static_cast<float>(j), 3, 3 }, kit::Radius(0.8f)), c);
    }
}

void draw_source(kit::Frame& f, Color c)
{
    // Two slanted strokes crossed by two level ones form a hash sign.
    auto const s = stroke(c, 1.5f, kit::LineCap::Round);
    f.stroke(Path::line({ 10.5f, 2 }, { 7.5f, 16 }), s);
    f.stroke(Path::line({ 16.5f, 2 }, { 13.5f, 16 }), s);
    f.stroke(Path::line({ 5, 6.5f }, { 20, 6.5f }), s);
    f.stroke(Path::line({ 4, 11.5f }, { 19, 11.5f }), s);
}

// The outline's corner radius; none for the underline, which has no outline.
std::optional<float> outline_radius(map_style::NodeShape shape)
{
    switch (shape) {
    case map_style::NodeShape::Underline:
        return std::nullopt;
    case map_style::NodeShape::Pill:
        return 7.0f;
    case map_style::NodeShape::Rounded:
        return 4.2f;
    case map_style::NodeShape::Square:
        return 0.0f;
    }
    // Reached only by a value outside the enumerators, which then gets square corners.
    return 0.0f;
}

void draw_node_shape(kit::Frame& f, map_style::NodeShape shape, Color c)
{
    float const w = f.size().width;
    // Stands for the node's text, fainter than the outline and at its mid-height: the outline
    // spans y 2 to 16. On a width of 24 it runs from x 7 to 17.
    f.stroke(Path::line({ 7, 9 }, { w - 7, 9 }), stroke(c.with_alpha(c.a * 0.6f), 1.5f, kit::LineCap::Butt));
    auto const s = stroke(c, 1.5f, kit::LineCap::Butt);
    if (auto const radius = outline_radius(shape))
        f.stroke(Path::of_rounded_rectangle({ 1, 2, w - 2, 14 }, kit::Radius(*radius)), s);
    else
        f.stroke(Path::line({ 1, 16 }, { w - 1, 16 }), s);
}

// The connector of the angled line style: out horizontally, through the middle
// column, and in horizontally, with rounded turns.
Path angled(Point s, Point e)
{
    float const dx = e.x - s.x;
    float const dy = e.y - s.y;
    float const m = s.x + dx / 2;
    Path p;
    p.move_to(s);
    // Two turns of radius 8 need 16 of height. With less, one S-shaped curve replaces them, and an
    // almost level or upright connector becomes a plain line.
    if (std::abs(dy) < 16) {
        if (std::abs(dx) < 1 || std::abs(dy) < 0.5f)
            return p.line_to(e);
        // The icon's own connector comes this way: from (3, 3) to (21, 15), `dx` is 18, `m` is 12
        // and `r` is 8, so the curve runs from (4, 3) to (20, 15). `r` takes the sign of `dx`, so
        // a connector going left is mirrored.
        float const r = std::copysign(std::min(std::abs(dx) / 2, 8.0f), dx);
        p.line_to({ m - r, s.y });
        p.cubic_to({ m, s.y }, { m, e.y }, { m + r, e.y });
        return p.line_to(e);
    }
    // Half of `dx` is the limit, so neither turn reaches back past its end point. From (0, 0) to
    // (20, -30) the radius is 8: the path turns between (2, 0) and (10, -8), climbs to (10, -22),
    // and turns again to (18, -30).
    float const r = std::min(std::abs(dx) / 2, 8.0f);
    float const rx = std::copysign(r, dx);
    float const ry = std::copysign(r, dy);
    p.line_to({ m - rx, s.y });
    p.quadratic_to({ m, s.y }, { m, s.y + ry });
    p.line_to({ m, e.y - ry });
    p.quadratic_to({ m, e.y }, { m + rx, e.y });
    return p.line_to(e);
}

void draw_line_style(kit::Frame& f, map_style::LineStyle style, Color c)
{
    // An inset of 3 keeps the end dots, of radius 2, inside the frame.
    Point const s { 3, 3 };
    Point const e { f.size().width - 3, f.size().height - 3 };
    Path connector;
    switch (style) {
    case map_style::LineStyle::Curved: {
        // Both control points lie halfway across, each level with its own end, so the curve leaves
        // and arrives horizontally. On a width of 24, `d` is 9 and both stand at x 12.
        float const d = (e.x - 3) / 2;
        connector.move_to(s).cubic_to({ 3 + d, 3 }, { e.x - d, e.y }, e);
        break;
    }
    case map_style::LineStyle::Straight:
        connector = Path::line(s, e);
        break;
    case map_style::LineStyle::Angled:
        connector = angled(s, e);
        break;
    }
    f.stroke(connector, stroke(c, 1.5f, kit::LineCap::Butt));
    // The dots come after the connector so that they cover its blunt ends.
    f.fill(Path::of_circle(s, 2), c);
    f.fill(Path::of_circle(e, 2), c);
}

void draw_note_mode(kit::Frame& f, NoteModeIcon mode, Color c)
{
    switch (mode) {
    case NoteModeIcon::Rendered:
        draw_rendered_note(f, c);
        break;
    case NoteModeIcon::Board:
        draw_board(f, c);
        break;
    case NoteModeIcon::Source:
        draw_source(f, c);
        break;
    }
}

using Drawing = std::variant<NoteModeIcon, map_style::NodeShape, map_style::LineStyle>;

// The one path every drawn icon takes: nothing on a canvas under a pixel, else the
// drawing in the colour its highlight asks for.
void draw_icon(kit::Frame& frame, Drawing drawing, bool highlighted)
{
    if (too_small(frame))
        return;
    Color const c = icon_color(highlighted);
    std::visit(
        [&](auto d) {
            // The type held by the variant picks the painter. The last branch takes whatever is
            // left, so a further alternative in `Drawing` needs a branch of its own.
            if constexpr (std::is_same_v<decltype(d), NoteModeIcon>)
                draw_note_mode(frame, d, c);
            else if constexpr (std::is_same_v<decltype(d), map_style::NodeShape>)
                draw_node_shape(frame, d, c);
            else
                draw_line_style(frame, d, c);
        },
        drawing);
}

// The canvas of one drawn icon; it ignores every event.
class DrawnIcon final : public kit::widget::canvas::Program {
public:
    DrawnIcon(Drawing drawing, bool highlighted)
        : m_drawing(drawing)
        , m_highlighted(highlighted)
    {
    }

    std::vector<kit::Geometry> draw(kit::State const&, kit::Theme const&, kit::Rectangle bounds, kit::Cursor) const override
    {
        // The frame takes only the size of the bounds, so the painters work from the icon's own
        // top left corner.
        kit::Frame frame(bounds.size());
        draw_icon(frame, m_drawing, m_highlighted);
        std::vector<kit::Geometry> out;
        out.push_back(std::move(frame).into_geometry());
        return out;
    }

private:
    Drawing m_drawing;
    bool m_highlighted;
};

kit::Element canvas(Drawing drawing, bool highlighted)
{
    // The size is fixed because the note mode painters use constant coordinates and do not scale
    // with the frame.
    return kit::widget::Canvas(std::make_unique<DrawnIcon>(drawing, highlighted)).width(DRAWN_WIDTH).height(DRAWN_HEIGHT);
}

}

void draw_note_mode_icon(kit::Frame& frame, NoteModeIcon mode, bool highlighted)
{
    draw_icon(frame, mode, highlighted);
}

void draw_node_shape_icon(kit::Frame& frame, map_style::NodeShape shape, bool highlighted)
{
    draw_icon(frame, shape, highlighted);
}

void draw_line_style_icon(kit::Frame& frame, map_style::LineStyle style, bool highlighted)
{
    draw_icon(frame, style, highlighted);
}

kit::Element note_mode_icon(NoteModeIcon mode, bool highlighted)
{
    return canvas(mode, highlighted);
}

kit::Element node_shape_icon(map_style::NodeShape shape, bool highlighted)
{
    return canvas(shape, highlighted);
}

kit::Element line_style_icon(map_style::LineStyle style, bool highlighted)
{
    return canvas(style, highlighted);
}

}
