#pragma once

#include "kit/fwd.hpp"
#include "kit/border.hpp"
#include "kit/element.hpp"

#include <functional>
#include <optional>

namespace kit::widget {

// One child in a box: padding, sizes with maxima, alignment on both axes, optional
// clipping and a style.
class Container final : public Widget {
public:
    struct Style {
        // Handed down to the content as its inherited text colour.
        std::optional<Color> text_color {};
        std::optional<Color> background {};
        Border border {};
        Shadow shadow {};
        // Rounds the box to whole device pixels.
        bool snap { false };
    };

    using StyleFn = std::function<Style(Theme const&)>;
    // No background, no border: a box for layout only.
    static Style transparent(Theme const&);

    explicit Container(Element content)
        : m_content(std::move(content))
    {
    }

    Container padding(Padding p) && { return m_padding = p, std::move(*this); }
    Container width(Length l) && { return m_width = l, std::move(*this); }
    Container height(Length l) && { return m_height = l, std::move(*this); }
    Container max_width(float w) && { return m_max_width = w, std::move(*this); }
    Container max_height(float h) && { return m_max_height = h, std::move(*this); }
    Container align_x(Alignment a) && { return m_align_x = a, std::move(*this); }
    Container align_y(Alignment a) && { return m_align_y = a, std::move(*this); }
    // Fills the axis and centres the content on it.
    Container center_x() && { return m_width = Fill, m_align_x = Alignment::Center, std::move(*this); }
    Container center_y() && { return m_height = Fill, m_align_y = Alignment::Center, std::move(*this); }
    Container center() && { return std::move(*this).center_x().center_y(); }
    Container clip(bool c = true) && { return m_clip = c, std::move(*this); }
    Container style(StyleFn fn) && { return m_style = std::move(fn), std::move(*this); }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, kit::Style const&, Layout, Cursor, Rectangle const&) const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    Element m_content;
    Padding m_padding;
    Length m_width { Shrink };
    Length m_height { Shrink };
    float m_max_width { INFINITE };
    float m_max_height { INFINITE };
    Alignment m_align_x { Alignment::Start };
    Alignment m_align_y { Alignment::Start };
    bool m_clip { false };
    StyleFn m_style { transparent };
};

inline Container container(Element content) { return Container(std::move(content)); }

// Draws a container's background, border and shadow; buttons and others share it.
void draw_background(Renderer&, Rectangle bounds, Container::Style const&);

}
