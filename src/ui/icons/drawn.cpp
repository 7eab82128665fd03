#include "ui/icons/drawn.hpp"

#include "kit/frame.hpp"
#include "kit/widget/canvas.hpp"
#include "theme/theme.hpp"

#include <algorithm>
#include <cmath>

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
    f.stroke(Path::line({ 3, 3 }, { 15, 3 }), stroke(c, 2.2f, kit::LineCap::Round));
    for (auto [y, end] : { std::pair { 8.5f, 21.0f }, { 12.5f, 19.0f }, { 16.5f, 13.0f } })
        f.stroke(Path::line({ 3, y }, { end, y }), stroke(c, 1.5f, kit::LineCap::Round));
}

void draw_board(kit::Frame& f, Color c)
{
    for (int i = 0; i < 3; ++i) {
        float const x = 1.5f + 7.5f * static_cast<float>(i);
        f.stroke(Path::of_rounded_rectangle({ x, 1, 6, 16 }, kit::Radius(2)), stroke(c, 1, kit::LineCap::Round));
        for (int j = 0; j < 3 - i; ++j)
            f.fill(Path::of_rounded_rectangle({ x + 1.5f, 3 + 4.5f * static_cast<float>(j), 3, 3 }, kit::Radius(0.8f)), c);
    }
}

void draw_source(kit::Frame& f, Color c)
{
    auto const s = stroke(c, 1.5f, kit::LineCap::Round);
    f.stroke(Path::line({ 10.5f, 2 }, { 7.5f, 16 }), s);
    f.stroke(Path::line({ 16.5f, 2 }, { 13.5f, 16 }), s);
    f.stroke(Path::line({ 5, 6.5f }, { 20, 6.5f }), s);
    f.stroke(Path::line({ 4, 11.5f }, { 19, 11.5f }), s);
}

void draw_node_shape(kit::Frame& f, std::uint8_t kind, Color c)
{
    float const w = f.size().width;
    f.stroke(Path::line({ 7, 9 }, { w - 7, 9 }), stroke(c.with_alpha(c.a * 0.6f), 1.5f, kit::LineCap::Butt));
    auto const s = stroke(c, 1.5f, kit::LineCap::Butt);
    if (kind == 0) {
        f.stroke(Path::line({ 1, 16 }, { w - 1, 16 }), s);
        return;
    }
    float const radius = kind == 1 ? 7.0f : kind == 2 ? 4.2f : 0.0f;
    f.stroke(Path::of_rounded_rectangle({ 1, 2, w - 2, 14 }, kit::Radius(radius)), s);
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
    if (std::abs(dy) < 16) {
        if (std::abs(dx) < 1 || std::abs(dy) < 0.5f)
            return p.line_to(e);
        float const r = std::copysign(std::min(std::abs(dx) / 2, 8.0f), dx);
        p.line_to({ m - r, s.y });
        p.cubic_to({ m, s.y }, { m, e.y }, { m + r, e.y });
        return p.line_to(e);
    }
    float const r = std::min(std::abs(dx) / 2, 8.0f);
    float const rx = std::copysign(r, dx);
    float const ry = std::copysign(r, dy);
    p.line_to({ m - rx, s.y });
    p.quadratic_to({ m, s.y }, { m, s.y + ry });
    p.line_to({ m, e.y - ry });
    p.quadratic_to({ m, e.y }, { m + rx, e.y });
    return p.line_to(e);
}

void draw_line_style(kit::Frame& f, std::uint8_t kind, Color c)
{
    Point const s { 3, 3 };
    Point const e { f.size().width - 3, f.size().height - 3 };
    Path connector;
    switch (kind) {
    case 0: {
        float const d = (e.x - 3) / 2;
        connector.move_to(s).cubic_to({ 3 + d, 3 }, { e.x - d, e.y }, e);
        break;
    }
    case 1:
        connector = Path::line(s, e);
        break;
    default:
        connector = angled(s, e);
        break;
    }
    f.stroke(connector, stroke(c, 1.5f, kit::LineCap::Butt));
    f.fill(Path::of_circle(s, 2), c);
    f.fill(Path::of_circle(e, 2), c);
}

// The canvas of one drawn icon; it ignores every event.
class DrawnIcon final : public kit::widget::canvas::Program {
public:
    DrawnIcon(bool toolbar, std::uint8_t set, std::uint8_t kind, bool highlighted)
        : m_toolbar(toolbar)
        , m_set(set)
        , m_kind(kind)
        , m_highlighted(highlighted)
    {
    }

    std::vector<kit::Geometry> draw(kit::State const&, kit::Theme const&, kit::Rectangle bounds, kit::Cursor) const override
    {
        kit::Frame frame(bounds.size());
        if (m_toolbar)
            draw_toolbar_icon(frame, m_kind, m_highlighted);
        else
            draw_style_icon(frame, m_set, m_kind, m_highlighted);
        std::vector<kit::Geometry> out;
        out.push_back(std::move(frame).into_geometry());
        return out;
    }

private:
    bool m_toolbar;
    std::uint8_t m_set;
    std::uint8_t m_kind;
    bool m_highlighted;
};

kit::Element canvas(DrawnIcon icon)
{
    return kit::widget::Canvas(std::make_unique<DrawnIcon>(icon)).width(DRAWN_WIDTH).height(DRAWN_HEIGHT);
}

}

void draw_toolbar_icon(kit::Frame& frame, std::uint8_t kind, bool highlighted)
{
    if (too_small(frame))
        return;
    Color const c = icon_color(highlighted);
    switch (kind) {
    case 0:
        draw_rendered_note(frame, c);
        break;
    case 1:
        draw_board(frame, c);
        break;
    default:
        draw_source(frame, c);
        break;
    }
}

void draw_style_icon(kit::Frame& frame, std::uint8_t set, std::uint8_t kind, bool highlighted)
{
    if (too_small(frame))
        return;
    Color const c = icon_color(highlighted);
    if (set == 0)
        draw_node_shape(frame, kind, c);
    else
        draw_line_style(frame, kind, c);
}

kit::Element toolbar_icon(std::uint8_t kind, bool highlighted)
{
    return canvas(DrawnIcon(true, 0, kind, highlighted));
}

kit::Element style_icon(std::uint8_t set, std::uint8_t kind, bool highlighted)
{
    return canvas(DrawnIcon(false, set, kind, highlighted));
}

}
