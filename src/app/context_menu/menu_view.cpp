// The floating context menu of a window: its entries with icons and shortcut texts,
// placed at the right press that opened it and kept inside the window.

#include "app/base/msg/context_menu_closed.hpp"
#include "app/base/msg/menu_action_chosen.hpp"
#include "app/base/msg/pane.hpp"
#include "app/context_menu/menu_view.hpp"
#include "app/base/view_parts.hpp"
#include "app/state/window.hpp"
#include "keymap/keymap.hpp"
#include "mindmap/editor/message.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/mouse_area.hpp"
#include "kit/widget/pin.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "text/paragraph.hpp"
#include "ui/style.hpp"

#include <algorithm>
#include <cmath>

namespace app::context_menu {

namespace {

using namespace kit::widget;
using context_menu::ContextMenuAction;
using context_menu::MenuItem;
using theme::ColorRole;
using view_parts::message;
using view_parts::role;

constexpr float ICON_SIZE = 14;

// The line height equals the glyph size, so an icon takes 14 units, as much as the blank space
// entry leaves when there is no glyph.
kit::Element glyph_text(MenuGlyph const& glyph)
{
    return kit::widget::text(glyph.text).size(ICON_SIZE).line_height(text::LineHeight::relative(1.0f)).font(ui::icons::FONT).color(glyph.tint.value_or(role(ColorRole::Muted)));
}

// Hovered, pressed or lit by the keys: the raised surface; disabled: muted at half alpha.
Button::Style menu_item_style(kit::Theme const&, Button::Status status)
{
    Button::Style s;
    s.text_color = role(ColorRole::Text);
    s.border.radius = 6;
    if (status == Button::Status::Hovered || status == Button::Status::Pressed)
        s.background = role(ColorRole::SurfaceHi);
    if (status == Button::Status::Disabled) {
        auto muted = role(ColorRole::Muted);
        muted.a *= 0.5f;
        s.text_color = muted;
    }
    return s;
}

// A line one unit high. Its side padding of 8 matches that of the entries, so it starts and ends
// level with their contents.
kit::Element divider()
{
    auto line = container(space(kit::Fill, kit::Length(1))).width(kit::Fill).height(kit::Length(1)).style([](kit::Theme const&) {
        Container::Style s;
        s.background = role(ColorRole::Border);
        return s;
    });
    return container(std::move(line)).width(kit::Fill).padding({ 4, 8 });
}

// Only the resting state is turned into the hovered look. A disabled entry keeps its muted text
// even when the keys light it.
Button::Style lit_menu_item_style(kit::Theme const& theme, Button::Status status)
{
    return menu_item_style(theme, status == Button::Status::Active ? Button::Status::Hovered : status);
}

// The shortcut text an entry shows at its right end; empty for none.
std::string entry_shortcut(ContextMenuAction id)
{
    auto command = context_menu::action_command(id);
    return command ? std::string(keymap::shortcut_text(::command::Action(*command))) : std::string();
}

// Settings for measuring labels and shortcuts in menu_width. Line height and wrapping must match
// what entry draws, or the measured width would not fit the text.
text::ParagraphSettings one_line(float size)
{
    text::ParagraphSettings settings;
    settings.size = size;
    settings.line_height = text::LineHeight::relative(1.3f);
    settings.wrap = text::Wrap::None;
    return settings;
}

// Builds one entry from left to right: icon cell, label, shortcut. The label fills the free width
// and so pushes the shortcut to the right end.
kit::Element entry(MenuItem const& item, bool icon_column, bool lit)
{
    auto const id = item.id;
    auto content = row().spacing(8).align_y(kit::Alignment::Center).width(kit::Fill);
    if (icon_column) {
        // For a toggle the flag means ticked and decides whether the check mark shows; an action
        // shows its own icon whatever its flag.
        auto glyph = item.kind == MenuItem::Kind::Toggle ? (item.flag ? std::optional(MenuGlyph { std::string(ui::icons::glyph(Icon::Check)), std::nullopt }) : std::nullopt)
                                                         : menu_action_icon(id);
        content.push_back(glyph ? glyph_text(*glyph) : kit::Element(space(kit::Length(ICON_SIZE), kit::Length(ICON_SIZE))));
    }
    content.push_back(kit::widget::text(std::string(context_menu::label(id))).size(13).line_height(text::LineHeight::relative(1.3f)).wrapping(text::Wrap::None).width(kit::Fill));
    if (auto keys = entry_shortcut(id); !keys.empty())
        content.push_back(kit::widget::text(std::move(keys)).size(11).line_height(text::LineHeight::relative(1.3f)).color(role(ColorRole::Muted)));
    // An entry that can't be chosen gets no press message, which leaves its button disabled.
    std::optional<kit::AnyMessage> press;
    if (is_choosable(item))
        press = message(msg::MenuActionChosen { id });
    return button(std::move(content)).width(kit::Fill).padding({ 5, 8 }).style(lit ? lit_menu_item_style : menu_item_style).on_press_maybe(std::move(press));
}

}

// The flag has two meanings: for an action it says whether it can be chosen, for a toggle only
// whether it is ticked, so toggles can be chosen either way.
bool is_choosable(MenuItem const& item)
{
    return item.kind == MenuItem::Kind::Toggle || (item.kind == MenuItem::Kind::Action && item.flag);
}

// An action backed by a command takes the command's icon without a tint, so it is drawn muted. If
// that command has no icon the result is empty, and action_icon is not consulted.
std::optional<MenuGlyph> menu_action_icon(ContextMenuAction id)
{
    if (auto command = context_menu::action_command(id)) {
        if (auto icon = command->icon())
            return MenuGlyph { std::string(ui::icons::glyph(*icon)), std::nullopt };
        return std::nullopt;
    }
    if (auto icon = context_menu::action_icon(id))
        return MenuGlyph { std::string(ui::icons::glyph(*icon)), ui::icons::tint(*icon) };
    return std::nullopt;
}

// One entry with an icon gives every entry the column, so the labels line up. A toggle counts even
// while unticked, so ticking it does not shift the labels.
bool menu_has_icon_column(std::vector<MenuItem> const& items)
{
    return std::any_of(items.begin(), items.end(), [](MenuItem const& item) {
        return item.kind == MenuItem::Kind::Toggle || (item.kind == MenuItem::Kind::Action && menu_action_icon(item.id));
    });
}

// The width the widest entry needs, but at least MENU_WIDTH. It repeats the paddings, spacings and
// text sizes of entry and context_menu_layer, so a change there has to be made here too.
float menu_width(std::vector<MenuItem> const& items)
{
    bool const icons = menu_has_icon_column(items);
    float widest = context_menu::MENU_WIDTH;
    for (MenuItem const& item : items) {
        if (item.kind == MenuItem::Kind::Divider)
            continue;
        // On each side 4 is the menu's padding and 8 the button's. A label 180 wide gives 204; the
        // icon column adds 14 + 8 for 226, and a shortcut 30 wide adds 8 + 30 for 264.
        float width = 4 + 8 + text::Paragraph::make(context_menu::label(item.id), one_line(13))->width() + 8 + 4;
        if (icons)
            width += ICON_SIZE + 8;
        if (auto keys = entry_shortcut(item.id); !keys.empty())
            width += 8 + text::Paragraph::make(keys, one_line(11))->width();
        // Rounded up so that a fraction of a unit does not leave the text short of room.
        widest = std::max(widest, std::ceil(width));
    }
    return widest;
}

std::optional<kit::Element> context_menu_layer(Window const& w, WindowId id)
{
    if (!w.context_menu)
        return std::nullopt;
    auto const& items = *w.context_menu;
    bool const icons = menu_has_icon_column(items);
    auto entries = column().width(kit::Fill);
    // The key choice is compared with the index in items, which counts dividers too.
    for (std::size_t i = 0; i < items.size(); ++i)
        entries.push_back(items[i].kind == MenuItem::Kind::Divider ? divider() : entry(items[i], icons, w.menu_choice == i));
    float const width = menu_width(items);
    auto menu = container(std::move(entries)).width(kit::Length(width)).padding(4).style(ui::style::popup);
    // Placement gets the same width the container was given, so the menu is kept inside the window
    // by its real size.
    auto const place = context_menu::place_menu(w.right_press.x, w.right_press.y, w.size.width, w.size.height, items, width);
    auto const dismiss = message(msg::ContextMenuClosed { id });
    // A layer under the menu fills the window, so a left or right press beside the menu closes it.
    auto outside = mouse_area(space(kit::Fill, kit::Fill)).on_press(dismiss).on_right_press(dismiss);
    // Opaque stops presses on the menu, dividers and disabled entries included, from reaching the
    // layer below and closing it.
    auto placed = pin(opaque(std::move(menu))).position({ place.x, place.y });
    return stack(std::move(outside), std::move(placed)).width(kit::Fill).height(kit::Fill);
}

}
