/*
 * Small builders for the widgets that the pane and its popups have in common; each returns a fresh
 * element or style and keeps no state. Tips come in two looks that share `tip_text`: `with_tip`
 * uses the popup style, `with_tooltip` the plainer box of the toolbar. The two toolbar buttons
 * share `toolbar_control` and differ in when their tip is hidden.
 */
#include "note/view/parts.hpp"

#include "kit/widget/container.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"

namespace note::view {

using namespace kit::widget;
using theme::ColorRole;

// Wraps a note message in the type the widgets publish. The message is taken by value and moved,
// so a caller that no longer needs its own can move it in without a copy.
kit::AnyMessage message(NoteMessage m)
{
    return kit::AnyMessage(std::move(m));
}

text::LineHeight relative(float factor)
{
    return text::LineHeight::relative(factor);
}

// Sets the weight and nothing else, so the family is the default of `FontDescriptor`.
text::FontDescriptor inter(std::uint16_t weight)
{
    text::FontDescriptor font;
    font.weight = weight;
    return font;
}

kit::Element popup_box(kit::Element content, float padding)
{
    return container(std::move(content)).padding(padding).style(ui::style::opaque_popup);
}

kit::Element tip_text(std::string text, Container::StyleFn look)
{
    return container(kit::widget::text(std::move(text)).size(12).line_height(relative(1.3f))).padding({ 4, 8 }).style(std::move(look));
}

kit::Element with_tip(kit::Element control, std::string text, Tooltip::Position position, float gap)
{
    return tooltip(std::move(control), tip_text(std::move(text), ui::style::popup), position).gap(gap);
}

Container::Style tooltip_style(kit::Theme const&)
{
    Container::Style s;
    s.text_color = role(ColorRole::Text);
    s.background = role(ColorRole::Surface);
    s.border = { .color = role(ColorRole::Border), .width = 1, .radius = kit::Radius(6) };
    s.snap = true;
    return s;
}

kit::Element with_tooltip(kit::Element control, std::string text, bool menu_open)
{
    return tooltip(std::move(control), tip_text(std::move(text), tooltip_style), Tooltip::Position::Top).gap(6).padding(5).hidden(menu_open);
}

// The highlight comes before hovering, so the highlighted row keeps its background under the
// pointer. A row that is neither gets no background and muted text.
Button::Style menu_row_style(bool highlighted, ui::style::ButtonStatus status)
{
    Button::Style s;
    s.border.radius = kit::Radius(6);
    bool const hovered = status == ui::style::ButtonStatus::Hovered || status == ui::style::ButtonStatus::Pressed;
    if (highlighted)
        s.background = role(ColorRole::Selection);
    else if (hovered)
        s.background = role(ColorRole::SurfaceHi);
    s.text_color = role(highlighted || hovered ? ColorRole::Text : ColorRole::Muted);
    return s;
}

// Scrolls just far enough that the highlighted row is the last one shown. With 10 rows and a
// window of 5, row 2 gives {0, 5} and row 7 gives {3, 8}. The comparison comes before the
// subtraction because these are unsigned and would wrap below zero. Both ends are limited to
// `count`, so 3 rows give {0, 3} and an empty list gives {0, 0}.
std::pair<std::size_t, std::size_t> row_window(std::size_t highlighted, std::size_t count, std::size_t window)
{
    std::size_t const first = highlighted + 1 >= window ? highlighted + 1 - window : 0;
    return { std::min(first, count), std::min(count, first + window) };
}

kit::Element empty_menu_text(std::string text)
{
    return container(kit::widget::text(std::move(text)).size(13).line_height(relative(1.3f)).color(role(ColorRole::Comment))).padding({ 6, 8 });
}

namespace {

// Without a message the button gets no press handler. `pressed` is just the lit look and does not
// depend on whether there is a message.
kit::Element toolbar_control(Icon icon, bool pressed, std::optional<kit::AnyMessage> on_press)
{
    auto glyph = kit::widget::text(std::string(ui::icons::glyph(icon))).font(ui::icons::FONT).size(15).line_height(relative(1.0f));
    return button(container(std::move(glyph)).center())
        .width(kit::Length(30))
        .height(kit::Length(30))
        .padding(0)
        .style([pressed](kit::Theme const& t, ui::style::ButtonStatus status) {
            auto s = ui::style::ghost_button(t, status);
            if (pressed) {
                s.background = role(ColorRole::Selection);
                s.text_color = role(ColorRole::Text);
            }
            return s;
        })
        .on_press_maybe(std::move(on_press));
}

}

kit::Element toolbar_button(Icon icon, std::string tip, bool pressed, std::optional<kit::AnyMessage> on_press)
{
    return with_tooltip(toolbar_control(icon, pressed, std::move(on_press)), std::move(tip), false);
}

kit::Element opening_toolbar_button(Icon icon, std::string tip, bool pressed, bool open, std::optional<kit::AnyMessage> on_press)
{
    // `open` is separate from `pressed` because the toolbar lights a button only in the focused
    // pane, while the tip has to go whenever the menu is open.
    return with_tooltip(toolbar_control(icon, pressed, std::move(on_press)), std::move(tip), open);
}

kit::Element line(kit::Length width, kit::Length height)
{
    // The box takes the line's own lengths (a shrinking box around a filling space
    // would be empty and paint nothing) and sits on whole pixels, so it stays sharp.
    return container(space(width, height)).width(width).height(height).style([](kit::Theme const&) {
        Container::Style s;
        s.background = role(ColorRole::SurfaceHi);
        s.snap = true;
        return s;
    });
}

kit::Element vertical_divider()
{
    return line(kit::Length(1), kit::Length(18));
}

kit::Element horizontal_divider()
{
    return container(line(kit::Fill, kit::Length(1))).width(kit::Fill).padding({ 4, 0 });
}

}
