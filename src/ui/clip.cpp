/*
 * Confines a child to its own bounds: drawing goes through a clipped layer, and a cursor outside
 * the bounds is passed on as unavailable. The free functions do this for a given widget, and
 * `Clip` applies them to its content, whose layout it takes as its own.
 */
#include "clip.hpp"

#include "kit/overlay.hpp"
#include "kit/renderer.hpp"

namespace ui::clip {

kit::Cursor cursor_within(kit::Cursor cursor, kit::Rectangle const& bounds)
{
    return cursor.is_over(bounds) ? cursor : kit::Cursor::unavailable();
}

void draw_within(kit::Widget const& widget, kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const& theme,
    kit::Style const& style, kit::Layout widget_layout, kit::Rectangle const& bounds, kit::Cursor cursor, kit::Rectangle const& viewport)
{
    kit::Rectangle visible;
    // The intersection fills in `visible`. A widget wholly outside the viewport, or merely
    // touching its edge, is not drawn at all.
    if (!bounds.intersection(viewport, visible) || visible.width <= 0 || visible.height <= 0)
        return;
    kit::Cursor const inside = cursor_within(cursor, bounds);
    // The child gets `visible` as its viewport too, so nested clips keep narrowing it.
    renderer.with_layer(visible, [&] { widget.draw(tree, renderer, theme, style, widget_layout, inside, visible); });
}

kit::layout::Node Clip::layout(kit::Tree& tree, kit::Limits const& limits) const
{
    return m_content.widget().layout(tree, limits);
}

void Clip::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const& theme, kit::Style const& style,
    kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    draw_within(m_content.widget(), tree, renderer, theme, style, layout, layout.bounds(), cursor, viewport);
}

void Clip::operate(kit::Tree& tree, kit::Layout layout, kit::Operation& op)
{
    m_content.widget().operate(tree, layout, op);
}

void Clip::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const& viewport)
{
    // Events still reach the child when the cursor is outside, so it can notice a release there.
    m_content.widget().update(tree, event, layout, cursor_within(cursor, layout.bounds()), shell, viewport);
}

kit::Interaction Clip::mouse_interaction(kit::Tree const& tree, kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    return m_content.widget().mouse_interaction(tree, layout, cursor_within(cursor, layout.bounds()), viewport);
}

std::unique_ptr<kit::Overlay> Clip::overlay(kit::Tree& tree, kit::Layout layout, kit::Vector translation)
{
    // The overlay is handed on without clipping.
    return m_content.widget().overlay(tree, layout, translation);
}

}
