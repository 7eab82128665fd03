/*
 * Lays the child out at full size but claims only a share of it, then confines drawing and the
 * pointer to that smaller box. Layout must come first, since the later steps take their bounds
 * from it.
 */
#include "ui/unfold.hpp"

#include "ui/clip.hpp"

namespace ui {

namespace {

bool is_visible(kit::Rectangle const& bounds, kit::Rectangle const& viewport)
{
    kit::Rectangle visible;
    return bounds.intersection(viewport, visible) && visible.width > 0 && visible.height > 0;
}

}

kit::layout::Node Unfold::layout(kit::Tree& tree, kit::Limits const& limits) const
{
    // Never squeezed: the child takes its full size and the part beyond is cut off.
    if (m_sideways) {
        // Only the unfolding axis is unbounded; the other keeps its limit.
        kit::Limits const open({}, { kit::INFINITE, limits.max().height });
        kit::layout::Node child = m_content.widget().layout(tree.children[0], open);
        kit::Size const size { child.size.width * m_progress, child.size.height };
        // Lines up the right edges: a child 200 wide at progress 0.25 gets a box of 50 and moves
        // to -150.
        child.move_to({ size.width - child.size.width, 0 });
        return kit::layout::Node(size, { std::move(child) });
    }
    kit::Limits const open({}, { limits.max().width, kit::INFINITE });
    kit::layout::Node child = m_content.widget().layout(tree.children[0], open);
    kit::Size const size { child.size.width, child.size.height * m_progress };
    return kit::layout::Node(size, { std::move(child) });
}

void Unfold::draw(kit::Tree const& tree, kit::Renderer& renderer, kit::Theme const& theme, kit::Style const& style,
    kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    ui::clip::draw_within(m_content.widget(), tree.children[0], renderer, theme, style, layout.child(0), layout.bounds(), cursor, viewport);
}

void Unfold::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell,
    kit::Rectangle const& viewport)
{
    kit::Rectangle const bounds = layout.bounds();
    // Stops every event, not just the pointer's, when nothing shows, as at progress 0 where the
    // box is empty.
    if (!is_visible(bounds, viewport))
        return;
    // The child extends past the box, so the cursor is withheld outside it.
    Wrapper::update(tree, event, layout, ui::clip::cursor_within(cursor, bounds), shell, viewport);
}

kit::Interaction Unfold::mouse_interaction(kit::Tree const& tree, kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    return Wrapper::mouse_interaction(tree, layout, ui::clip::cursor_within(cursor, layout.bounds()), viewport);
}

}
