#pragma once

#include "kit/fwd.hpp"
#include "kit/element.hpp"

namespace kit::widget {

// A widget around one child, whose tree is its only child tree. Every slot forwards
// to the child; a wrapper overrides the few it changes.
class Wrapper : public Widget {
public:
    Sizing size() const override { return m_content.widget().size(); }
    Sizing size_hint() const override { return m_content.widget().size_hint(); }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

protected:
    explicit Wrapper(Element content)
        : m_content(std::move(content))
    {
    }

    Element m_content;
};

}
