#pragma once

#include "kit/element.hpp"
#include "note/page/page.hpp"

#include <optional>
#include <vector>

namespace note::page {

// The page, and a menu opened from its caret (the note-link picker, the due menu, the
// tag menu, the slash menu) floating above the window beside the caret's line: below it
// where it fits whole, else above it, so it never covers the line typed on. The page
// stays the first child whether a menu shows or not, so it keeps its state.
class CaretPopup final : public kit::Widget {
public:
    CaretPopup(Page page, std::optional<kit::Element> popup);

    kit::Sizing size() const override { return m_parts[0].widget().size(); }
    kit::Sizing size_hint() const override { return m_parts[0].widget().size_hint(); }
    kit::layout::Node layout(kit::Tree&, kit::Limits const&) const override;
    void draw(kit::Tree const&, kit::Renderer&, kit::Theme const&, kit::Style const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;
    std::vector<kit::Tree> children() const override;
    void diff(kit::Tree&) const override;
    void operate(kit::Tree&, kit::Layout, kit::Operation&) override;
    void update(kit::Tree&, kit::Event const&, kit::Layout, kit::Cursor, kit::Shell&, kit::Rectangle const&) override;
    kit::Interaction mouse_interaction(kit::Tree const&, kit::Layout, kit::Cursor, kit::Rectangle const&) const override;
    std::unique_ptr<kit::Overlay> overlay(kit::Tree&, kit::Layout, kit::Vector) override;

private:
    Page const& page() const { return static_cast<Page const&>(m_parts[0].widget()); }

    // The page, then the menu when one is open.
    std::vector<kit::Element> m_parts;
};

// The space between the caret's line and a menu beside it.
inline constexpr float CARET_POPUP_GAP = 4;

// Where a menu of `size` goes for the caret's `line` (window coordinates) in a window of
// `window`: its left edge at the caret's, below the line where it fits whole, else above
// it where that fits, else on the side with more room; kept inside the window across.
kit::Point caret_popup_place(kit::Rectangle line, kit::Size size, kit::Size window);

}
