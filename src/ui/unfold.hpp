#pragma once

#include "kit/widget/wrapper.hpp"

namespace ui {

// Shows the top `progress` (0..1) of its child's height, so a row or a section grows
// open or shrinks shut while its content keeps its full layout. Sideways, it shows the
// right `progress` of the child's width at its left edge, so a column slides in from
// the left. What is cut off is neither drawn nor reachable by the pointer.
class Unfold final : public kit::widget::Wrapper {
public:
    Unfold(kit::Element content, float progress)
        : Wrapper(std::move(content))
        , m_progress(progress)
    {
    }
    static Unfold sideways(kit::Element content, float progress)
    {
        Unfold unfold(std::move(content), progress);
        unfold.m_sideways = true;
        return unfold;
    }

    kit::Sizing size() const override
    {
        auto const child = m_content.widget().size();
        return m_sideways ? kit::Sizing { kit::Shrink, child.height } : kit::Sizing { child.width, kit::Shrink };
    }
    kit::Sizing size_hint() const override { return size(); }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const&) const override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;

private:
    float m_progress;
    bool m_sideways { false };
};

}
