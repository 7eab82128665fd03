/*
 * Implements rows, columns and keyed columns over the same helpers: layout::flex places the items,
 * and the children functions carry drawing, events, operations and overlays to them. Each call
 * takes the item list together with the tree, so the tree must have been built by children() or
 * brought up to date by diff for the same items. Flex has no state of its own, while KeyedColumn
 * stores its last keys in the tree to match old children with new ones.
 */
#include "kit/widget/flex.hpp"

#include "kit/children.hpp"
#include "kit/overlay.hpp"

namespace kit::widget {

layout::Node Flex::layout(Tree& tree, Limits const& limits) const
{
    return layout::flex(m_axis, limits, m_width, m_height, m_padding, m_spacing, m_align, m_items, tree.children);
}

void Flex::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    children::draw(m_items, tree, r, theme, style, layout, cursor, viewport);
}

std::vector<Tree> Flex::children() const
{
    return children::trees(m_items);
}

void Flex::diff(Tree& tree) const
{
    // No keys are given here, so a child that may change places and must keep its state belongs in
    // a KeyedColumn.
    tree.diff_children(m_items);
}

void Flex::operate(Tree& tree, Layout layout, Operation& op)
{
    children::operate(m_items, tree, layout, op);
}

void Flex::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    children::update(m_items, tree, event, layout, cursor, shell, viewport);
}

Interaction Flex::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    return children::mouse_interaction(m_items, tree, layout, cursor, viewport);
}

std::unique_ptr<Overlay> Flex::overlay(Tree& tree, Layout layout, Vector translation)
{
    return children::overlay(m_items, tree, layout, translation);
}

namespace {

// The keys the children had at the last diff.
struct KeyedState {
    std::vector<std::uint64_t> keys;
};

}

layout::Node KeyedColumn::layout(Tree& tree, Limits const& limits) const
{
    // The axis is fixed, so m_align places the children horizontally.
    return layout::flex(layout::Axis::Vertical, limits, m_width, m_height, m_padding, m_spacing, m_align, m_items, tree.children);
}

void KeyedColumn::draw(Tree const& tree, Renderer& r, Theme const& theme, Style const& style, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    children::draw(m_items, tree, r, theme, style, layout, cursor, viewport);
}

Tag KeyedColumn::tag() const
{
    return tag_of<KeyedState>();
}

State KeyedColumn::state() const
{
    // Starts with the keys of the very items children() makes trees for, so the first diff already
    // has the right old keys.
    return State::make<KeyedState>(KeyedState { m_keys });
}

std::vector<Tree> KeyedColumn::children() const
{
    return children::trees(m_items);
}

void KeyedColumn::diff(Tree& tree) const
{
    auto& state = tree.state_as<KeyedState>();
    // The stored keys still describe the tree's present children. With old keys 1, 2, 3 and new
    // keys 3, 1, the children under 3 and 1 keep their state in their new places.
    tree.diff_children_keyed(state.keys, m_keys, m_items);
    // Replaced only after the diff, which needs the old keys; left out, the next diff would match
    // against keys the children no longer have.
    state.keys = m_keys;
}

void KeyedColumn::operate(Tree& tree, Layout layout, Operation& op)
{
    children::operate(m_items, tree, layout, op);
}

void KeyedColumn::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    children::update(m_items, tree, event, layout, cursor, shell, viewport);
}

Interaction KeyedColumn::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    return children::mouse_interaction(m_items, tree, layout, cursor, viewport);
}

std::unique_ptr<Overlay> KeyedColumn::overlay(Tree& tree, Layout layout, Vector translation)
{
    return children::overlay(m_items, tree, layout, translation);
}

}
