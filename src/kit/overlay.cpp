/*
 * Treats several overlays as one: the group's node covers the window and holds one child node per
 * overlay, at the same index. Drawing and events go from the first to the last, while the
 * pointer's look is asked from the last one back.
 */
#include "kit/overlay.hpp"

#include "kit/shell.hpp"

#include <algorithm>

namespace kit {

std::unique_ptr<Overlay> OverlayGroup::of(std::vector<std::unique_ptr<Overlay>> children)
{
    // Null entries go first, because the counts below and the group's loops take each entry for a
    // real overlay.
    std::erase(children, nullptr);
    if (children.empty())
        return nullptr;
    if (children.size() == 1)
        return std::move(children.front());
    return std::make_unique<OverlayGroup>(std::move(children));
}

void keep_inside(layout::Node& node, Size bounds)
{
    // The outer max wins, so a node too wide for the window keeps its left edge in view: width 120
    // in a window of 100 gives min(x, -20), then 0.
    node.position.x = std::max(0.0f, std::min(node.position.x, bounds.width - node.size.width));
    node.position.y = std::max(0.0f, std::min(node.position.y, bounds.height - node.size.height));
}

layout::Node OverlayGroup::layout(Size bounds)
{
    std::vector<layout::Node> nodes;
    nodes.reserve(m_children.size());
    for (auto& child : m_children) {
        nodes.push_back(child->layout(bounds));
        keep_inside(nodes.back(), bounds);
    }
    return layout::Node(bounds, std::move(nodes));
}

void OverlayGroup::draw(Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->draw(r, theme, style, layout.child(i), cursor);
}

void OverlayGroup::update(Event const& event, Layout layout, Cursor cursor, Shell& shell)
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->update(event, layout.child(i), cursor, shell);
}

Interaction OverlayGroup::mouse_interaction(Layout layout, Cursor cursor) const
{
    // The topmost overlay with a preference wins.
    for (std::size_t i = m_children.size(); i-- > 0;) {
        Interaction const it = m_children[i]->mouse_interaction(layout.child(i), cursor);
        if (it != Interaction::None)
            return it;
    }
    return Interaction::None;
}

void OverlayGroup::operate(Layout layout, Operation& op)
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->operate(layout.child(i), op);
}

}
