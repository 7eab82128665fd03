/*
 * Declares a container that flows its items onto as many lines as they need, filled by chaining on
 * a temporary or by calling push_back on a named row. It keeps only the items, the spacing and the
 * width; what the items remember lives in the trees that children and diff set up.
 */
#pragma once

#include "kit/fwd.hpp"
#include "kit/element.hpp"

#include <vector>

namespace kit::widget {

// Items left to right, flowing onto further lines when the width runs out.
class WrappingRow final : public Widget {
public:
    explicit WrappingRow(std::vector<Element> items = {})
        : m_items(std::move(items))
    {
    }
    WrappingRow push(Element e) && { return m_items.push_back(std::move(e)), std::move(*this); }
    WrappingRow spacing(float s) && { return m_spacing = s, std::move(*this); }
    WrappingRow line_spacing(float s) && { return m_line_spacing = s, std::move(*this); }
    WrappingRow width(Length l) && { return m_width = l, std::move(*this); }
    void push_back(Element e) { m_items.push_back(std::move(e)); }

    // The height is left to shrink, since the number of lines is known only once layout has run
    // against a width.
    Sizing size() const override { return { m_width, Shrink }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    std::vector<Element> m_items;
    // The gap between neighbours on a line; m_line_spacing is the one between lines. Neither is
    // added at the outer edges.
    float m_spacing { 4 };
    float m_line_spacing { 4 };
    Length m_width { Fill };
};

}
