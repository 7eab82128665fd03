/*
 * Reserves a strip as thick as asked and paints a line centred in it; the line's own width comes
 * from the style, apart from the strip's thickness.
 */
#include "kit/widget/rule.hpp"

#include "kit/renderer.hpp"

namespace kit::widget {

namespace rule {

Style standard(Theme const& theme)
{
    return { .color = theme.extended().background.strong.color, .width = 1, .radius = {}, .padding = 0, .snap = true };
}

}

Sizing Rule::size() const
{
    if (m_direction == Direction::Horizontal)
        return { Fill, Length(m_thickness) };
    return { Length(m_thickness), Fill };
}

layout::Node Rule::layout(Tree&, Limits const& limits) const
{
    Sizing const s = size();
    return layout::Node(limits.width(s.width).height(s.height).resolve(s.width, s.height, {}));
}

void Rule::draw(Tree const&, Renderer& renderer, Theme const& theme, Style const&, Layout layout, Cursor, Rectangle const&) const
{
    Rectangle const b = layout.bounds();
    rule::Style const style = m_style(theme);
    Rectangle line;
    if (m_direction == Direction::Horizontal)
        line = { b.x + style.padding, b.y + (b.height - style.width) / 2, std::max(0.0f, b.width - 2 * style.padding), style.width };
    else
        line = { b.x + (b.width - style.width) / 2, b.y + style.padding, style.width, std::max(0.0f, b.height - 2 * style.padding) };
    renderer.fill_quad({ line, { {}, 0, style.radius }, {}, style.snap }, style.color);
}

}
