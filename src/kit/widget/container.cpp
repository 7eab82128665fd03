/*
 * Wraps one child in a padded, aligned box and passes the widget calls on to it. The child's tree
 * is always children[0] and its layout child(0), which children() and diff set up and the other
 * methods rely on. Drawing goes from the box to the content, so the content lies on top. With
 * clipping on, the content is also denied the cursor while it is outside the box.
 */
#include "kit/widget/container.hpp"

#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"
#include "kit/renderer.hpp"
#include "kit/shell.hpp"

namespace kit::widget {

Container::Style Container::transparent(Theme const&)
{
    return {};
}

void draw_background(Renderer& renderer, Rectangle bounds, Container::Style const& style)
{
    // A background that is set counts at any alpha, while a border needs both width and alpha: a
    // border of width 2 and alpha 0, with no background or shadow, draws nothing.
    bool const visible = style.background || (style.border.width > 0 && style.border.color.a > 0) || style.shadow.color.a > 0;
    if (!visible)
        return;
    renderer.fill_quad({ bounds, style.border, style.shadow, style.snap }, style.background.value_or(Color { 0, 0, 0, 0 }));
}

layout::Node Container::layout(Tree& tree, Limits const& limits) const
{
    return layout::padded(limits, m_width, m_height, m_padding, m_align_x, m_align_y, m_content, tree.children[0],
        m_max_width, m_max_height);
}

void Container::draw(Tree const& tree, Renderer& renderer, Theme const& theme, kit::Style const& inherited, Layout layout,
    Cursor cursor, Rectangle const& viewport) const
{
    Rectangle const bounds = layout.bounds();
    Container::Style const style = m_style(theme);
    draw_background(renderer, bounds, style);
    // A style without a text colour lets the one from further up through.
    kit::Style const handed { style.text_color.value_or(inherited.text_color) };
    Rectangle visible;
    // Content is skipped when the box lies outside the viewport; otherwise `visible` holds the
    // part they share.
    if (!bounds.intersection(viewport, visible))
        return;
    if (m_clip) {
        // Content may reach past the clipped box, and must not look hovered where it is cut off.
        Cursor const inside = cursor.is_over(bounds) ? cursor : Cursor::unavailable();
        renderer.with_layer(visible, [&] { m_content.widget().draw(tree.children[0], renderer, theme, handed, layout.child(0), inside, visible); });
    } else {
        m_content.widget().draw(tree.children[0], renderer, theme, handed, layout.child(0), cursor, viewport);
    }
}

std::vector<Tree> Container::children() const
{
    std::vector<Tree> out;
    out.push_back(Tree::of(m_content));
    return out;
}

void Container::diff(Tree& tree) const
{
    tree.diff_children(std::span(&m_content, 1));
}

void Container::operate(Tree& tree, Layout layout, Operation& op)
{
    op.traverse([&](Operation& inner) { m_content.widget().operate(tree.children[0], layout.child(0), inner); });
}

void Container::update(Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell, Rectangle const& viewport)
{
    // Only the cursor is withheld: the event still goes down, so the content can follow keys or a
    // release outside the box.
    Cursor const passed = m_clip && !cursor.is_over(layout.bounds()) ? Cursor::unavailable() : cursor;
    m_content.widget().update(tree.children[0], event, layout.child(0), passed, shell, viewport);
}

Interaction Container::mouse_interaction(Tree const& tree, Layout layout, Cursor cursor, Rectangle const& viewport) const
{
    Cursor const passed = m_clip && !cursor.is_over(layout.bounds()) ? Cursor::unavailable() : cursor;
    return m_content.widget().mouse_interaction(tree.children[0], layout.child(0), passed, viewport);
}

std::unique_ptr<Overlay> Container::overlay(Tree& tree, Layout layout, Vector translation)
{
    return m_content.widget().overlay(tree.children[0], layout.child(0), translation);
}

}
