#pragma once

#include "kit/widget/wrapper.hpp"

#include <chrono>

namespace ui {

// A pane's toolbar that stays hidden until the pointer comes near, slides in, and
// slides out again a while after the pointer has gone. It keeps its place in the
// layout throughout; only its drawing and its input are switched.
class Autohide final : public kit::widget::Wrapper {
public:
    enum class Anchor : bool {
        Left,
        Bottom,
    };

    // How near the pointer must come on the sides away from the pane edge.
    static constexpr float REACH = 48;
    static constexpr std::chrono::milliseconds HIDE_DELAY { 500 };
    static constexpr std::chrono::milliseconds SLIDE { 180 };

    // `margin`: the distance from the child to the pane edge it sits against.
    Autohide(kit::Element content, float margin, Anchor anchor)
        : Wrapper(std::move(content))
        , m_margin(margin)
        , m_anchor(anchor)
    {
    }

    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const&) const override;
    kit::Tag tag() const override;
    kit::State state() const override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;
    std::unique_ptr<kit::Overlay> overlay(kit::Tree&, kit::Layout, kit::Vector) override;

private:
    // The neighbourhood that summons the child: it reaches the pane edge.
    kit::Rectangle hot_zone(kit::Rectangle const& child) const;

    float m_margin;
    Anchor m_anchor;
};

}
