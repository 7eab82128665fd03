/*
 * Passes each call on to a single child, so that a derived widget need override only what it
 * changes. The wrapper has a layout node of its own with the child's node as its only child, and a
 * tree whose only child is the child's; this is why the forwards step down with tree.children[0]
 * and layout.child(0) together. An override of layout or children must keep that shape for the
 * rest to work.
 */
#include "kit/widget/wrapper.hpp"

#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"

namespace kit::widget {

// The wrapper's node holds the child's node at its own origin.
layout::Node Wrapper::layout(Tree& tree, Limits const& limits) const
{
    layout::Node child = m_content.widget().layout(tree.children[0], limits);
    // Copied out first, because the node is moved from when the wrapper's own is built.
    Size const size = child.size;
    return layout::Node(size, { std::move(child) });
}

void Wrapper::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    m_content.widget().draw(tree.children[0], r, theme, style, layout.child(0), cursor, viewport);
}

std::vector<Tree> Wrapper::children() const
{
    std::vector<Tree> out;
    out.push_back(Tree::of(m_content));
    return out;
}

void Wrapper::diff(Tree& tree) const
{
    tree.diff_children(std::span(&m_content, 1));
}

void Wrapper::operate(Tree& tree, Layout layout, Operation& op)
{
    op.traverse([&](Operation& inner) { m_content.widget().operate(tree.children[0], layout.child(0), inner); });
}

void Wrapper::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    m_content.widget().update(tree.children[0], event, layout.child(0), cursor, shell, viewport);
}

Interaction Wrapper::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    return m_content.widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
}

std::unique_ptr<Overlay> Wrapper::overlay(Tree& tree, Layout layout, Vector translation)
{
    return m_content.widget().overlay(tree.children[0], layout.child(0), translation);
}

}
