/*
 * Forwards a container's widget calls to its children, pairing element i with tree child i and
 * layout child i. The tree must therefore have been built from the same elements in the same
 * order, and the layout must hold a child for each. Drawing skips children out of view, while
 * updates and operations reach all of them in index order.
 */
#include "kit/children.hpp"

#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"

namespace kit::children {

std::vector<Tree> trees(std::span<Element const> elements)
{
    std::vector<Tree> out;
    out.reserve(elements.size());
    for (auto const& e : elements)
        out.push_back(Tree::of(e));
    return out;
}

void draw(std::span<Element const> elements, Tree const& tree, Renderer& renderer, Theme const& theme, Style const& style,
    Layout layout, Cursor cursor, Rectangle const& viewport)
{
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // The skip below needs a real area: a child of zero width or height is still drawn even
        // when its bounds miss the viewport.
        Layout const child = layout.child(i);
        // What lies outside the visible rectangle is not drawn at all.
        if (!child.bounds().intersects(viewport) && child.bounds().width > 0 && child.bounds().height > 0)
            continue;
        elements[i].widget().draw(tree.children[i], renderer, theme, style, child, cursor, viewport);
    }
}

void update(std::span<Element> elements, Tree& tree, Event const& event, Layout layout, Cursor cursor, Shell& shell,
    Rectangle const& viewport)
{
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i].widget().update(tree.children[i], event, layout.child(i), cursor, shell, viewport);
}

void operate(std::span<Element> elements, Tree& tree, Layout layout, Operation& op)
{
    // Children receive the operation that traverse hands in, which need not be `op` itself.
    op.traverse([&](Operation& inner) {
        for (std::size_t i = 0; i < elements.size(); ++i)
            elements[i].widget().operate(tree.children[i], layout.child(i), inner);
    });
}

Interaction mouse_interaction(std::span<Element const> elements, Tree const& tree, Layout layout, Cursor cursor,
    Rectangle const& viewport)
{
    // The lowest index wins: if the second child is the first to answer something other than None,
    // the third is not asked.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Interaction const it = elements[i].widget().mouse_interaction(tree.children[i], layout.child(i), cursor, viewport);
        if (it != Interaction::None)
            return it;
    }
    return Interaction::None;
}

std::unique_ptr<Overlay> overlay(std::span<Element> elements, Tree& tree, Layout layout, Vector translation)
{
    // Overlays are gathered from all children, so several can be open at once; the group takes
    // ownership of them.
    std::vector<std::unique_ptr<Overlay>> found;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (auto o = elements[i].widget().overlay(tree.children[i], layout.child(i), translation))
            found.push_back(std::move(o));
    return OverlayGroup::of(std::move(found));
}

}
