/*
 * Lays out, draws and sends events to widgets that share one rectangle. Layers, tree children and
 * layout children are matched by index, so the three must keep the same order and count. Both draw
 * and update ask mouse_interaction from the top down to find where the pointer stops, which keeps
 * hover looks and event handling in agreement.
 */
#include "kit/widget/stack.hpp"

#include "kit/children.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"

#include <algorithm>

namespace kit::widget {

layout::Node Stack::layout(Tree& tree, Limits const& limits) const
{
    // The first layer is indexed below, so a stack without layers must leave here, with no child
    // nodes.
    if (m_layers.empty())
        return layout::Node(limits.resolve(m_width, m_height, {}));
    Limits const own = limits.width(m_width).height(m_height);
    // The first layer sets the size; the others fill it.
    layout::Node base = m_layers[0].widget().layout(tree.children[0], own);
    Size const size = own.resolve(m_width, m_height, base.size);
    std::vector<layout::Node> nodes;
    nodes.push_back(std::move(base));
    // A stack resolved to 300 by 200 offers each further layer at most 300 by 200.
    Limits const fill({}, size);
    for (std::size_t i = 1; i < m_layers.size(); ++i)
        nodes.push_back(m_layers[i].widget().layout(tree.children[i], fill));
    return layout::Node(size, std::move(nodes));
}

void Stack::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    // From the top down, find where each layer stops seeing the pointer.
    std::vector<Cursor> cursors(m_layers.size(), cursor);
    Cursor c = cursor;
    for (std::size_t i = m_layers.size(); i-- > 0;) {
        // The layer that claims the pointer still gets it; the loss starts with the one below.
        cursors[i] = c;
        if (c.is_available() && m_layers[i].widget().mouse_interaction(tree.children[i], layout.child(i), c, viewport) != Interaction::None)
            c = Cursor::unavailable();
    }
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        if (i == 0) {
            m_layers[i].widget().draw(tree.children[i], r, theme, style, layout.child(i), cursors[i], viewport);
            continue;
        }
        r.with_layer(viewport, [&] { m_layers[i].widget().draw(tree.children[i], r, theme, style, layout.child(i), cursors[i], viewport); });
    }
}

std::vector<Tree> Stack::children() const
{
    return children::trees(m_layers);
}

void Stack::diff(Tree& tree) const
{
    tree.diff_children(m_layers);
}

void Stack::operate(Tree& tree, Layout layout, Operation& op)
{
    children::operate(m_layers, tree, layout, op);
}

void Stack::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    Cursor c = cursor;
    for (std::size_t i = m_layers.size(); i-- > 0;) {
        m_layers[i].widget().update(tree.children[i], event, layout.child(i), c, shell, viewport);
        // Layers below get no call at all for a captured event, not even one with the cursor
        // unavailable.
        if (shell.is_event_captured())
            return;
        // Asked after the layer's update, so the answer reflects any state the event has just
        // changed.
        if (c.is_available() && m_layers[i].widget().mouse_interaction(tree.children[i], layout.child(i), c, viewport) != Interaction::None)
            c = Cursor::unavailable();
    }
}

Interaction Stack::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    for (std::size_t i = m_layers.size(); i-- > 0;) {
        Interaction const it = m_layers[i].widget().mouse_interaction(tree.children[i], layout.child(i), cursor, viewport);
        if (it != Interaction::None)
            return it;
    }
    return Interaction::None;
}

std::unique_ptr<Overlay> Stack::overlay(Tree& tree, Layout layout, Vector translation)
{
    return children::overlay(m_layers, tree, layout, translation);
}

}
