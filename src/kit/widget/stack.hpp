#pragma once

#include "kit/fwd.hpp"
#include "kit/element.hpp"

#include <vector>

namespace kit::widget {

// Layers filling one area, the first at the bottom. Events go topmost first and stop
// at the first layer that captures; a layer that shows a cursor preference at the
// pointer takes it, and every layer below sees the cursor unavailable.
class Stack final : public Widget {
public:
    explicit Stack(std::vector<Element> layers = {})
        : m_layers(std::move(layers))
    {
    }
    Stack push(Element e) && { return m_layers.push_back(std::move(e)), std::move(*this); }
    Stack width(Length l) && { return m_width = l, std::move(*this); }
    Stack height(Length l) && { return m_height = l, std::move(*this); }
    void push_back(Element e) { m_layers.push_back(std::move(e)); }

    Sizing size() const override { return { m_width, m_height }; }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    std::vector<Element> m_layers;
    Length m_width { Shrink };
    Length m_height { Shrink };
};

template<typename... E>
Stack stack(E&&... layers)
{
    std::vector<Element> v;
    (v.emplace_back(std::forward<E>(layers)), ...);
    return Stack(std::move(v));
}

}
