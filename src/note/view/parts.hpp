#pragma once

#include "kit/element.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/tooltip.hpp"
#include "note/message.hpp"
#include "text/font.hpp"
#include "theme/theme.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace note::doc {
struct Doc;
struct DocView;
}

// The pieces the note pane's view and its popups share.
namespace note::view {

using theme::role;
kit::AnyMessage message(NoteMessage);
text::LineHeight relative(float factor);
text::FontDescriptor inter(std::uint16_t weight);

// A popup of the column at the bottom: the popup look on the opaque surface.
kit::Element popup_box(kit::Element content, float padding);
// A tip's small text in a box of the given look.
kit::Element tip_text(std::string text, kit::widget::Container::StyleFn look);
// A tip shown next to a control, in the popup look.
kit::Element with_tip(kit::Element control, std::string text, kit::widget::Tooltip::Position position, float gap);
// The plain box of the toolbar's tips: surface, a thin border, no shadow.
kit::widget::Container::Style tooltip_style(kit::Theme const&);
// A toolbar tip above its control, in the tooltip style; hidden while the control's
// menu is open.
kit::Element with_tooltip(kit::Element control, std::string text, bool menu_open);

// The rows of an inline menu: the highlighted one, the hovered one, the others.
kit::widget::Button::Style menu_row_style(bool highlighted, ui::style::ButtonStatus status);
// The first and one past the last of at most `window` rows that keep row `highlighted` in view.
std::pair<std::size_t, std::size_t> row_window(std::size_t highlighted, std::size_t count, std::size_t window);
// The text a menu shows when its list is empty.
kit::Element empty_menu_text(std::string text);

// A 30 × 30 icon button of the toolbar with its tip above it; without a message it
// is disabled.
kit::Element toolbar_button(Icon icon, std::string tip, bool pressed, std::optional<kit::AnyMessage> on_press);
// A toolbar button that opens a menu or a prompt above the bar: its tip is hidden
// while that is open, so that the tip never covers what the button opened.
kit::Element opening_toolbar_button(Icon icon, std::string tip, bool pressed, bool open, std::optional<kit::AnyMessage> on_press);
// A line in the surface-hi colour.
kit::Element line(kit::Length width, kit::Length height);
kit::Element vertical_divider();
kit::Element horizontal_divider();

// The popups of one pane's view, each built only while it is open, and the format
// toolbar. The popups read only the view; the toolbar and the style menu also read
// the block and style at the view's caret.
kit::Element find_bar(doc::DocView const& view);
std::optional<kit::Element> link_prompt_view(doc::DocView const& view);
std::optional<kit::Element> slash_menu_view(doc::DocView const& view);
std::optional<kit::Element> link_picker_view(doc::DocView const& view);
std::optional<kit::Element> due_picker_view(doc::DocView const& view);
std::optional<kit::Element> tag_menu_view(doc::DocView const& view);
kit::Element toolbar_view(doc::Doc const& doc, doc::DocView const& view, bool focused);
std::optional<kit::Element> style_menu_view(doc::Doc const& doc, doc::DocView const& view);

}
