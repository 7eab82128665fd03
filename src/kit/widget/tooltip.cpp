/*
 * Shows a tip in an overlay while the pointer is over a control. In the widget tree the tooltip
 * takes the control's size and forwards layout, drawing and input to it alone; update records the
 * hover in TipState, and overlay reads it to decide whether to add a TipOverlay. The tip is laid
 * out and drawn only there. Elements and child trees share one order, the control at 0 and the tip
 * at 1, which the indexes here rely on.
 */
#include "kit/widget/tooltip.hpp"

#include "kit/children.hpp"
#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"
#include "kit/shell.hpp"

namespace kit::widget {

namespace {

// Where a tip box of `size` goes beside the control, before it is kept inside the window.
Point tooltip_position(Rectangle control, Size size, Tooltip::Position position, float gap)
{
    // A tip wider than the control starts to the left of it: a control at x 100 and 40 wide with a
    // tip 60 wide gives 90.
    float const centre_x = control.x + (control.width - size.width) / 2;
    float const centre_y = control.y + (control.height - size.height) / 2;
    switch (position) {
    case Tooltip::Position::Top:
        return { centre_x, control.y - gap - size.height };
    case Tooltip::Position::Bottom:
        return { centre_x, control.bottom() + gap };
    case Tooltip::Position::Left:
        return { control.x - gap - size.width, centre_y };
    case Tooltip::Position::Right:
        return { control.right() + gap, centre_y };
    }
    return { centre_x, centre_y };
}

// Kept in the widget tree rather than in Tooltip, so that the hover can outlast the Tooltip object
// when the view is built again.
struct TipState {
    bool is_hovered { false };
};

// Holds references to the tip element and its tree, so the Tooltip and that tree must outlive it.
class TipOverlay final : public Overlay {
public:
    TipOverlay(Element& tip, Tree& tree, Rectangle control, Tooltip::Position position, float gap, float padding)
        : m_tip(tip)
        , m_tree(tree)
        , m_control(control)
        , m_position(position)
        , m_gap(gap)
        , m_padding(padding)
    {
    }

    layout::Node layout(Size bounds) override
    {
        m_window = Rectangle::from({}, bounds);
        // The padding is taken off both sides before the tip is measured and added back to the box
        // afterwards. A window narrower than twice the padding gives zero room, not a negative
        // one.
        Size const room { std::max(0.0f, bounds.width - 2 * m_padding), std::max(0.0f, bounds.height - 2 * m_padding) };
        layout::Node content = m_tip.widget().layout(m_tree, Limits({}, room));
        content.move_to({ m_padding, m_padding });
        Size const box { content.size.width + 2 * m_padding, content.size.height + 2 * m_padding };
        layout::Node node(box, { std::move(content) });
        node.move_to(tooltip_position(m_control, box, m_position, m_gap));
        // The window keeps it whole inside (the overlay's placement rule).
        keep_inside(node, bounds);
        return node;
    }
    void draw(Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor) const override
    {
        // The tip is drawn without a pointer, so nothing in it reacts to hovering.
        m_tip.widget().draw(m_tree, r, theme, style, layout.child(0), Cursor::unavailable(), m_window);
    }
    void operate(Layout layout, Operation& op) override
    {
        op.traverse([&](Operation& inner) { m_tip.widget().operate(m_tree, layout.child(0), inner); });
    }

private:
    Element& m_tip;
    Tree& m_tree;
    Rectangle m_control;
    Tooltip::Position m_position;
    float m_gap;
    float m_padding;
    Rectangle m_window {};
};

}

Tooltip::Tooltip(Element control, Element tip, Position position)
    : m_position(position)
{
    m_parts.push_back(std::move(control));
    m_parts.push_back(std::move(tip));
}

Tag Tooltip::tag() const
{
    return tag_of<TipState>();
}

State Tooltip::state() const
{
    return State::make<TipState>();
}

std::vector<Tree> Tooltip::children() const
{
    return children::trees(m_parts);
}

void Tooltip::diff(Tree& tree) const
{
    tree.diff_children(m_parts);
}

layout::Node Tooltip::layout(Tree& tree, Limits const& limits) const
{
    layout::Node inner = control().widget().layout(tree.children[0], limits);
    Size const size = inner.size;
    return layout::Node(size, { std::move(inner) });
}

void Tooltip::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    control().widget().draw(tree.children[0], r, theme, style, layout.child(0), cursor, viewport);
}

void Tooltip::operate(Tree& tree, Layout layout, Operation& op)
{
    op.traverse([&](Operation& inner) { control().widget().operate(tree.children[0], layout.child(0), inner); });
}

void Tooltip::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    control().widget().update(tree.children[0], event, layout.child(0), cursor, shell, viewport);
    auto& state = tree.state_as<TipState>();
    bool const over = cursor.is_over(layout.bounds());
    if (over != state.is_hovered) {
        // A redraw is asked for only when the hover flips, so moving about inside the control asks
        // for no frame here.
        state.is_hovered = over;
        shell.request_redraw();
    }
}

Interaction Tooltip::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    return control().widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
}

std::unique_ptr<Overlay> Tooltip::overlay(Tree& tree, Layout layout, Vector translation)
{
    std::vector<std::unique_ptr<Overlay>> found;
    // The control's own overlay goes in first and the tip after it. The tip is placed against
    // bounds shifted by the same translation that the control's overlay receives.
    found.push_back(control().widget().overlay(tree.children[0], layout.child(0), translation));
    if (tree.state_as<TipState>().is_hovered && !m_hidden)
        found.push_back(std::make_unique<TipOverlay>(m_parts[1], tree.children[1], layout.bounds().translated(translation), m_position, m_gap, m_padding));
    return OverlayGroup::of(std::move(found));
}

}
