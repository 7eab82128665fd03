/*
 * Builds the New menu as a layer that fills its parent, or nothing while the window's
 * `new_menu_open` is false. The rows come from one fixed table, so the index the window keeps in
 * `menu_choice` and the row drawn lit refer to the same order. Rows and the press-away area both
 * emit `SidebarMessage`; a single map at the end wraps either one for the pane at the given
 * address.
 */
#include "app/sidebar/new_menu.hpp"

#include "app/base/msg/pane.hpp"
#include "app/base/view_parts.hpp"
#include "app/state/window.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "ui/style.hpp"

namespace app::sidebar {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using view_parts::role;

constexpr float ICON_SIZE = 14;

// Drops the status it is given, so a row chosen by the arrow keys keeps the raised look wherever
// the pointer is.
Button::Style lit_menu_row_style(kit::Theme const& theme, Button::Status)
{
    return menu_row_style(theme, Button::Status::Hovered);
}

}

std::vector<NewMenuRow> const& new_menu_rows()
{
    // The order is part of the behaviour: `menu_choice` is matched against these indices, so with
    // a choice of 2 Board is lit. Static, because callers get a reference.
    static std::vector<NewMenuRow> const rows {
        { Icon::MindMap, "Mind Map", { SidebarMessage::NewDocument { 0 } } },
        { Icon::Note, "Markdown Note", { SidebarMessage::NewDocument { 1 } } },
        { Icon::Board, "Board", { SidebarMessage::NewBoard {} } },
        { Icon::Notebook, "Notebook", { SidebarMessage::OpenNotebook {} } },
    };
    return rows;
}

kit::Element menu_row(NewMenuRow const& entry, bool lit)
{
    auto const icon = entry.icon;
    auto glyph = kit::widget::text(std::string(ui::icons::glyph(icon))).size(ICON_SIZE).line_height(text::LineHeight::relative(1.0f)).font(ui::icons::FONT).color(ui::icons::tint(icon).value_or(role(ColorRole::Muted)));
    auto face = row(std::move(glyph), kit::widget::text(entry.label).size(13).line_height(text::LineHeight::relative(1.3f))).spacing(8).align_y(kit::Alignment::Center);
    // The press carries a bare `SidebarMessage`, so whoever places a row has to map it, as
    // `new_menu_layer` does.
    return button(std::move(face)).width(kit::Fill).padding({ 5, 8 }).style(lit ? lit_menu_row_style : menu_row_style).on_press(kit::AnyMessage(entry.message));
}

Button::Style menu_row_style(kit::Theme const&, Button::Status status)
{
    Button::Style s;
    s.text_color = role(ColorRole::Muted);
    if (status == Button::Status::Hovered) {
        s.background = role(ColorRole::SurfaceHi);
        s.text_color = role(ColorRole::Text);
    }
    return s;
}

std::optional<kit::Element> new_menu_layer(Window const& w, PaneAddress address)
{
    if (!w.sidebar.new_menu_open)
        return std::nullopt;
    auto rows = column().spacing(2).width(kit::Fill);
    auto const& entries = new_menu_rows();
    for (std::size_t i = 0; i < entries.size(); ++i)
        rows.push_back(menu_row(entries[i], w.menu_choice == i));
    auto menu = opaque(container(std::move(rows)).width(kit::Length(180)).padding(4).style(ui::style::popup));
    // Just above the sidebar's bottom bar and its New button.
    auto placed = container(std::move(menu)).width(kit::Fill).height(kit::Fill).align_x(kit::Alignment::Start).align_y(kit::Alignment::End).padding({ 0, 0, 34, 6 });
    // First in the stack and so beneath the menu: it gets the presses that land beside it.
    auto outside = mouse_area(space(kit::Fill, kit::Fill)).on_press(kit::AnyMessage(SidebarMessage { SidebarMessage::CloseNewMenu {} }));
    // The address is captured by value, since the mapping runs after this call has returned.
    return kit::Element(stack(std::move(outside), std::move(placed)).width(kit::Fill).height(kit::Fill)).map<SidebarMessage>([address](SidebarMessage m) {
        auto shared = std::make_shared<SidebarMessage const>(std::move(m));
        return Message(msg::Pane::of(address, { PaneEvent::Sidebar { std::move(shared) } }));
    });
}

}
