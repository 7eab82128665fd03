/*
 * Holds the point and the layer's sizing, set through chained calls, for `layout` to place the
 * wrapped child by.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/widget/wrapper.hpp"

namespace kit::widget {

// A child placed at a fractional point inside a layer that fills its parent.
class Pin final : public Wrapper {
public:
    explicit Pin(Element content)
        : Wrapper(std::move(content))
    {
    }
    Pin x(float x) && { return m_position.x = x, std::move(*this); }
    Pin y(float y) && { return m_position.y = y, std::move(*this); }
    Pin position(Point p) && { return m_position = p, std::move(*this); }
    Pin width(Length l) && { return m_width = l, std::move(*this); }
    Pin height(Length l) && { return m_height = l, std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    // The hint is the layer's own sizing as well, so the child's sizing does not enter into it.
    Sizing size_hint() const override { return size(); }
    layout::Node layout(Tree&, Limits const&) const override;

private:
    // Applied after the child is laid out, so it does not reduce the room the child is offered.
    Point m_position;
    Length m_width { Fill };
    Length m_height { Fill };
};

inline Pin pin(Element content) { return Pin(std::move(content)); }

}
