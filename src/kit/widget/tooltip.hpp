#pragma once

#include "kit/fwd.hpp"
#include "kit/element.hpp"

namespace kit::widget {

// A control with a tip shown beside it in an overlay while the pointer is over the
// control: `gap` away from it, with `padding` around the tip, centred on the control
// along the other axis and kept whole inside the window.
class Tooltip final : public Widget {
public:
    enum class Position : std::uint8_t {
        Top,
        Bottom,
        Left,
        Right,
    };

    Tooltip(Element control, Element tip, Position position);

    Tooltip gap(float g) && { return m_gap = g, std::move(*this); }
    Tooltip padding(float p) && { return m_padding = p, std::move(*this); }
    // While the control's own menu is open the tip stays hidden, not to cover the menu.
    Tooltip hidden(bool h) && { return m_hidden = h, std::move(*this); }

    Sizing size() const override { return control().widget().size(); }
    Sizing size_hint() const override { return control().widget().size_hint(); }
    layout::Node layout(Tree&, Limits const&) const override;
    void draw(Tree const&, Renderer&, Theme const&, Style const&, Layout, Cursor, Rectangle const&) const override;
    Tag tag() const override;
    State state() const override;
    std::vector<Tree> children() const override;
    void diff(Tree&) const override;
    void operate(Tree&, Layout, Operation&) override;
    void update(Tree&, Event const&, Layout, Cursor, Shell&, Rectangle const&) override;
    Interaction mouse_interaction(Tree const&, Layout, Cursor, Rectangle const&) const override;
    std::unique_ptr<Overlay> overlay(Tree&, Layout, Vector) override;

private:
    Element const& control() const { return m_parts[0]; }
    Element& control() { return m_parts[0]; }

    // The control, then the tip, as their trees are.
    std::vector<Element> m_parts;
    Position m_position;
    float m_gap { 0 };
    float m_padding { 0 };
    bool m_hidden { false };
};

inline Tooltip tooltip(Element control, Element tip, Tooltip::Position position)
{
    return Tooltip(std::move(control), std::move(tip), position);
}

}
