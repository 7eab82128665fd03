#pragma once

#include "kit/element.hpp"

// Confines a child's drawing, and its view of the pointer, to the child's own bounds.
// It has no node in the state tree: the child's tree is its own.
namespace ui::clip {

// The cursor when it lies within the bounds (left and top edges included), else none.
kit::Cursor cursor_within(kit::Cursor, kit::Rectangle const& bounds);

// Draws `widget` in a layer clipped to `bounds` within the viewport, seeing the
// cursor only within the bounds; draws nothing when no part is visible.
void draw_within(kit::Widget const& widget, kit::Tree const& tree, kit::Renderer&, kit::Theme const&, kit::Style const&,
    kit::Layout widget_layout, kit::Rectangle const& bounds, kit::Cursor, kit::Rectangle const& viewport);

class Clip final : public kit::Widget {
public:
    explicit Clip(kit::Element content)
        : m_content(std::move(content))
    {
    }

    kit::Sizing size() const override { return m_content.widget().size(); }
    kit::Sizing size_hint() const override { return m_content.widget().size_hint(); }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor,
        kit::Rectangle const&) const override;
    kit::Tag tag() const override { return m_content.widget().tag(); }
    kit::State state() const override { return m_content.widget().state(); }
    std::vector<kit::Tree> children() const override { return m_content.widget().children(); }
    void diff(kit::Tree& tree) const override { m_content.widget().diff(tree); }
    void operate(kit::Tree&, kit::Layout, kit::Operation&) override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;
    std::unique_ptr<kit::Overlay> overlay(kit::Tree&, kit::Layout, kit::Vector) override;

private:
    kit::Element m_content;
};

}
