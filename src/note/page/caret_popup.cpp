/*
 * Wraps a note page so that a menu can float beside its caret. The page is part 0 and gets layout,
 * drawing, events and operations passed straight through. The menu, when there is one, is part 1
 * and appears only through overlay, which finds the caret's line and hands it to a MenuOverlay.
 * That object lays the menu out where caret_popup_place says, then draws it and feeds it events.
 * Parts and child trees share their indices, so their order must stay the same.
 */
#include "note/page/caret_popup.hpp"

#include "kit/children.hpp"
#include "kit/core/operation.hpp"
#include "kit/overlay.hpp"
#include "note/page/geometry.hpp"

#include <algorithm>

namespace note::page {

namespace {

// Holds references to the menu and its state tree, so it must not outlive the widget and tree that
// overlay took them from.
class MenuOverlay final : public kit::Overlay {
public:
    MenuOverlay(kit::Element& menu, kit::Tree& tree, kit::Rectangle line)
        : m_menu(menu)
        , m_tree(tree)
        , m_line(line)
    {
    }

    // The menu sits at the origin of an outer node, and that outer node is moved into place; hence
    // the layout.child(0) in the other methods. The window kept here is the viewport they pass on,
    // so layout has to run before them.
    kit::layout::Node layout(kit::Size bounds) override
    {
        m_window = kit::Rectangle::from({}, bounds);
        kit::layout::Node content = m_menu.widget().layout(m_tree, kit::Limits({}, bounds));
        content.move_to({ 0, 0 });
        // Copied out because the content is moved into the node on the next line.
        kit::Size const size = content.size;
        kit::layout::Node node(size, { std::move(content) });
        node.move_to(caret_popup_place(m_line, size, bounds));
        return node;
    }
    void draw(kit::Renderer& r, kit::Theme const& theme, kit::Style const& style, kit::Layout layout, kit::Cursor cursor) const override
    {
        m_menu.widget().draw(m_tree, r, theme, style, layout.child(0), cursor, m_window);
    }
    void update(kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell) override
    {
        m_menu.widget().update(m_tree, event, layout.child(0), cursor, shell, m_window);
    }
    kit::Interaction mouse_interaction(kit::Layout layout, kit::Cursor cursor) const override
    {
        if (!cursor.is_over(layout.bounds()))
            return kit::Interaction::None;
        // Over the menu the pointer is the menu's, even between its rows.
        return std::max(kit::Interaction::Idle, m_menu.widget().mouse_interaction(m_tree, layout.child(0), cursor, m_window));
    }
    void operate(kit::Layout layout, kit::Operation& op) override
    {
        op.traverse([&](kit::Operation& inner) { m_menu.widget().operate(m_tree, layout.child(0), inner); });
    }

private:
    kit::Element& m_menu;
    kit::Tree& m_tree;
    kit::Rectangle m_line;
    kit::Rectangle m_window {};
};

}

kit::Point caret_popup_place(kit::Rectangle line, kit::Size size, kit::Size window)
{
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow. A
    // menu wider than the window starts at 0.
    float const x = std::clamp(line.x, 0.0f, std::max(0.0f, window.width - size.width));
    float const below = line.bottom() + CARET_POPUP_GAP;
    float const above = line.y - CARET_POPUP_GAP - size.height;
    // With a window 600 high, a line from 560 to 584 and a menu 200 high, below is 588 and would
    // end at 788, so the menu goes above, at 356.
    if (below + size.height <= window.height)
        return { x, below };
    if (above >= 0)
        return { x, above };
    // Neither side fits the whole menu, so the roomier one is used, below on a tie.
    return { x, window.height - line.bottom() >= line.y ? below : above };
}

CaretPopup::CaretPopup(Page page, std::optional<kit::Element> popup)
{
    // The page has to go in first: page() casts part 0 to Page without a check.
    m_parts.push_back(std::move(page));
    if (popup)
        m_parts.push_back(std::move(*popup));
}

kit::layout::Node CaretPopup::layout(kit::Tree& tree, kit::Limits const& limits) const
{
    // Only the page is laid out here, so the menu never changes the widget's size.
    kit::layout::Node inner = m_parts[0].widget().layout(tree.children[0], limits);
    kit::Size const size = inner.size;
    return kit::layout::Node(size, { std::move(inner) });
}

void CaretPopup::draw(kit::Tree const& tree, kit::Renderer& r, kit::Theme const& theme, kit::Style const& style, kit::Layout layout, kit::Cursor cursor,
    kit::Rectangle const& viewport) const
{
    m_parts[0].widget().draw(tree.children[0], r, theme, style, layout.child(0), cursor, viewport);
}

std::vector<kit::Tree> CaretPopup::children() const
{
    // Covers the menu too when it is open, which gives it the state tree that overlay reads.
    return kit::children::trees(m_parts);
}

void CaretPopup::diff(kit::Tree& tree) const
{
    tree.diff_children(m_parts);
}

void CaretPopup::operate(kit::Tree& tree, kit::Layout layout, kit::Operation& op)
{
    op.traverse([&](kit::Operation& inner) { m_parts[0].widget().operate(tree.children[0], layout.child(0), inner); });
}

void CaretPopup::update(kit::Tree& tree, kit::Event const& event, kit::Layout layout, kit::Cursor cursor, kit::Shell& shell, kit::Rectangle const& viewport)
{
    m_parts[0].widget().update(tree.children[0], event, layout.child(0), cursor, shell, viewport);
}

kit::Interaction CaretPopup::mouse_interaction(kit::Tree const& tree, kit::Layout layout, kit::Cursor cursor, kit::Rectangle const& viewport) const
{
    return m_parts[0].widget().mouse_interaction(tree.children[0], layout.child(0), cursor, viewport);
}

std::unique_ptr<kit::Overlay> CaretPopup::overlay(kit::Tree& tree, kit::Layout layout, kit::Vector translation)
{
    // Index 1 is used in both lists below, so both must have it.
    if (m_parts.size() < 2 || tree.children.size() < 2)
        return nullptr;
    kit::Rectangle const bounds = layout.child(0).bounds();
    auto const& state = tree.children[0].state_as<PageState>();
    auto const& caret = page().caret;
    // When the caret has no rectangle, the menu falls back to the page's top left corner.
    kit::Rectangle line { bounds.x, bounds.y, 0, 0 };
    if (auto const r = caret_rect(page(), state, caret.block, caret.offset))
        line = { bounds.x + r->x, bounds.y + r->y, 2, r->height };
    // caret_rect is relative to the page; the page's bounds were added above, and the translation
    // brings the line to window coordinates.
    return std::make_unique<MenuOverlay>(m_parts[1], tree.children[1], line.translated(translation));
}

}
