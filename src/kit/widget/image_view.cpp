/*
 * Sizes an image widget from its lengths and limits, with the image's own size as the natural one,
 * and draws it into the resulting bounds.
 */
#include "kit/widget/image_view.hpp"

#include "kit/renderer.hpp"

namespace kit::widget {

layout::Node ImageView::layout(Tree&, Limits const& limits) const
{
    // One image pixel counts as one layout unit.
    Size const natural { float(m_image.width()), float(m_image.height()) };
    return layout::Node(limits.width(m_width).height(m_height).resolve(m_width, m_height, natural));
}

void ImageView::draw(Tree const&, Renderer& renderer, Theme const&, Style const&, Layout layout, Cursor, Rectangle const&) const
{
    renderer.draw_image(m_image, layout.bounds(), m_radius, m_opacity);
}

}
