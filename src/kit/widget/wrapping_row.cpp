/*
 * Places items left to right and breaks to a new line when the next one would pass the available
 * width. layout does this in one pass, with x and y as the place of the next item; the other
 * methods hand the item list to the shared children helpers. Items, nodes and child trees stay in
 * the same order, which layout relies on when it pairs item i with tree.children[i].
 */
#include "kit/widget/wrapping_row.hpp"

#include "kit/children.hpp"

#include <algorithm>

namespace kit::widget {

layout::Node WrappingRow::layout(Tree& tree, Limits const& limits) const
{
    Limits const own = limits.width(m_width);
    float const room = own.max().width;
    // An item is measured against the full width, not what is left of the line, since it may yet
    // move to a new one.
    Limits const item_limits({}, { room, own.max().height });
    std::vector<layout::Node> nodes;
    nodes.reserve(m_items.size());
    float x = 0, y = 0, line_height = 0, widest = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        layout::Node node = m_items[i].widget().layout(tree.children[i], item_limits);
        // An item that does not fit starts a new line, unless it is the line's first.
        if (x > 0 && x + node.size.width > room) {
            y += line_height + m_line_spacing;
            x = 0;
            line_height = 0;
        }
        node.move_to({ x, y });
        x += node.size.width;
        // Taken before the spacing is added, so a trailing gap does not count. With room 100 and
        // spacing 4, items of 60 and 30 reach 94; a third of 20 would run from 98 to 118, so it
        // wraps.
        widest = std::max(widest, x);
        x += m_spacing;
        line_height = std::max(line_height, node.size.height);
        nodes.push_back(std::move(node));
    }
    Size const intrinsic { widest, m_items.empty() ? 0 : y + line_height };
    return layout::Node(own.resolve(m_width, Shrink, intrinsic), std::move(nodes));
}

void WrappingRow::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    children::draw(m_items, tree, r, theme, style, layout, cursor, viewport);
}

std::vector<Tree> WrappingRow::children() const
{
    return children::trees(m_items);
}

void WrappingRow::diff(Tree& tree) const
{
    tree.diff_children(m_items);
}

void WrappingRow::operate(Tree& tree, Layout layout, Operation& op)
{
    children::operate(m_items, tree, layout, op);
}

void WrappingRow::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    children::update(m_items, tree, event, layout, cursor, shell, viewport);
}

Interaction WrappingRow::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    return children::mouse_interaction(m_items, tree, layout, cursor, viewport);
}

std::unique_ptr<Overlay> WrappingRow::overlay(Tree& tree, Layout layout, Vector translation)
{
    return children::overlay(m_items, tree, layout, translation);
}

}
