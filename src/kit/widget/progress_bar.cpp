/*
 * Paints a track over the whole bounds and then a bar from the left over the filled part; the
 * value is made valid only when drawn.
 */
#include "kit/widget/progress_bar.hpp"

#include "kit/renderer.hpp"

#include <algorithm>
#include <cmath>

namespace kit::widget {

ProgressBar::Style ProgressBar::standard(Theme const& theme)
{
    auto const& p = theme.extended();
    return { .track = p.background.strong.color, .bar = p.primary.base.color, .radius = Radius(2), .border = {} };
}

layout::Node ProgressBar::layout(Tree&, Limits const& limits) const
{
    return layout::Node(limits.width(m_width).height(m_height).resolve(m_width, m_height, {}));
}

void ProgressBar::draw(Tree const&, Renderer& renderer, Theme const& theme, kit::Style const&, Layout layout, Cursor, Rectangle const&) const
{
    Rectangle const b = layout.bounds();
    Style const style = m_style(theme);
    // The style's own radius replaces the one in its border, so track and bar are rounded alike.
    Border track_border = style.border;
    track_border.radius = style.radius;
    renderer.fill_quad({ b, track_border, {}, false }, style.track);
    // Not-a-number counts as empty.
    float const value = std::isnan(m_value) ? 0.0f : std::clamp(m_value, 0.0f, 1.0f);
    // An empty bar draws no second quad. A value of 0.25 in bounds 200 wide fills 50.
    if (value > 0)
        renderer.fill_quad({ { b.x, b.y, b.width * value, b.height }, { .color = {}, .width = 0, .radius = style.radius }, {}, false }, style.bar);
}

}
