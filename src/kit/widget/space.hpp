/*
 * A widget that takes up room in a layout and draws nothing, with inline helpers for the usual
 * mixes of lengths.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/widget.hpp"

namespace kit::widget {

// Empty room of a given size: fixed, Fill, FillPortion or none.
class Space final : public Widget {
public:
    Space(Length width, Length height)
        : m_width(width)
        , m_height(height)
    {
    }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override { }

private:
    Length m_width;
    Length m_height;
};

// Without arguments both axes shrink around an empty content.
inline Space space(Length width = Shrink, Length height = Shrink) { return { width, height }; }
// Shrink keeps it flat, so it pushes siblings apart without adding height.
inline Space horizontal_space() { return { Fill, Shrink }; }
inline Space vertical_space() { return { Shrink, Fill }; }

}
