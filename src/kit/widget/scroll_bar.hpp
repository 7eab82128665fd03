#pragma once

#include "kit/widget/scrollable.hpp"

#include <functional>
#include <optional>

namespace kit::widget {

// The rail and its scroller, as a scroll area and a bar of its own place and draw them.
namespace scroll_bar {

enum class Axis : std::uint8_t {
    Vertical,
    Horizontal,
};

struct Bar {
    Rectangle rail;
    Rectangle scroller;
};

// The rail along the far edge of `bounds` (right for Vertical, bottom for
// Horizontal) with the scroller where `offset` into `content` puts it; nothing when
// the content fits.
std::optional<Bar> place(Axis, Rectangle const& bounds, float content, float offset, Scrollable::Scrollbar const&);
// The offset, of at most `max_offset`, that puts the scroller's leading edge at `start`.
float offset_for(Axis, Bar const&, float max_offset, float start);
void draw(Renderer&, Axis, Bar const&, Scrollable::Scrollbar const&, Scrollable::Rail const&);

// What the pointer did to the scroller, as `drag` reads an event.
struct Drag {
    // The event was the drag's (it is captured and a redraw asked); the content never sees it.
    bool taken { false };
    // A left press on the rail started holding the scroller.
    bool began { false };
    // Where the scroller's leading edge is to go: a move while held, or a press on the rail
    // outside the scroller, which brings the scroller's middle under the pointer.
    std::optional<float> start {};
};
// The drag of the scroller along `axis`: `grab`, kept by the caller between events, is
// where the pointer holds the scroller, from its leading edge, and is let go on the left
// release or when there is no bar left to drag.
Drag drag(Axis, std::optional<float>& grab, std::optional<Bar> const&, Event const&, Cursor, Shell&);

}

// A horizontal scroll bar along the bottom of its bounds for a content its owner
// scrolls: given the content's width and the offset shown, it tells by how much a drag
// or a press on its rail moves the content. It shows only while the content is wider
// than its bounds, lies over what is below it and takes the pointer only on its rail.
class ScrollBar final : public Widget {
public:
    using OnScroll = std::function<AnyMessage(float dx)>;

    ScrollBar(float content_width, float offset, OnScroll on_scroll)
        : m_content(content_width)
        , m_offset(offset)
        , m_on_scroll(std::move(on_scroll))
    {
    }

    ScrollBar scrollbar(Scrollable::Scrollbar s) && { return m_scrollbar = s, std::move(*this); }
    ScrollBar style(Scrollable::StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

    Sizing size() const override { return { Fill, Fill }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;

private:
    std::optional<scroll_bar::Bar> bar(Layout layout) const;

    float m_content;
    float m_offset;
    OnScroll m_on_scroll;
    Scrollable::Scrollbar m_scrollbar {};
    Scrollable::StyleFn m_style { Scrollable::standard };
};

}
