/*
 * Declares a widget that shows one image, set up by chained setters on a temporary and then laid
 * out and drawn from its fields. It keeps no state in the tree and overrides no event handling.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/image.hpp"
#include "kit/widget.hpp"

namespace kit::widget {

// An image drawn into its bounds, with rounded corners and an opacity.
class ImageView final : public Widget {
public:
    explicit ImageView(Image image)
        : m_image(std::move(image))
    {
    }
    ImageView width(Length l) && { return m_width = l, std::move(*this); }
    ImageView height(Length l) && { return m_height = l, std::move(*this); }
    ImageView corner_radius(float r) && { return m_radius = r, std::move(*this); }
    ImageView opacity(float o) && { return m_opacity = o, std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;

private:
    Image m_image;
    // Both lengths start as Shrink, so layout goes by the image's own size unless told otherwise.
    Length m_width { Shrink };
    Length m_height { Shrink };
    float m_radius { 0 };
    // Radius 0 and opacity 1 show the image whole and opaque; both go to the renderer as given.
    float m_opacity { 1 };
};

inline ImageView image(Image handle) { return ImageView(std::move(handle)); }

}
