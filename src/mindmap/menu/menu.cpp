/*
 * Assembles styled widgets from texts, glyphs and messages, each call making a new element. The
 * controls that can be pressed are ghost buttons around a text, a glyph or a picture, and those
 * with a hint are wrapped in a tooltip whose content `tip` builds. Optional messages are handed on
 * through `on_press_maybe`, so the caller decides by the message whether a control can be used.
 * `command_item` builds on `action_item`, and both picture overloads end in `drawn_choice`.
 */
#include "menu.hpp"

#include "keymap/keymap.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/text.hpp"
#include "kit/widget/tooltip.hpp"
#include "mindmap/editor/message.hpp"
#include "theme/theme.hpp"
#include "ui/icons/drawn.hpp"
#include "ui/style.hpp"

namespace mindmap::menu {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using theme::role;

text::LineHeight lines(float factor) { return text::LineHeight::relative(factor); }

// The tooltip's label: size 12 in a popup box.
kit::Element tip(kit::widget::Text text)
{
    return container(std::move(text).size(12).line_height(lines(1.3f))).padding({ 4, 8 }).style(ui::style::popup);
}

kit::Element tip(std::string text)
{
    // The parameter hides the function of the same name, so the call is written out in full.
    return tip(kit::widget::text(std::move(text)));
}

}

kit::Element action_item(Icon icon, std::string label, kit::AnyMessage on_press)
{
    auto glyph = kit::widget::text(std::string(ui::icons::glyph(icon))).size(15).line_height(lines(1.0f)).font(ui::icons::FONT);
    // The glyph's line is 15 high and the label's 13 × 1.3 = 16.9, so the row centres them on each
    // other.
    auto face = row(std::move(glyph), kit::widget::text(std::move(label)).size(13).line_height(lines(1.3f))).spacing(6).align_y(kit::Alignment::Center);
    return button(std::move(face)).padding({ 5, 10 }).style(ui::style::ghost_button).on_press(std::move(on_press));
}

kit::Element command_item(Icon icon, std::string label, command::Command command)
{
    // The button comes from `action_item`, so a command looks like a plain action and differs only
    // in its message and tooltip.
    auto control = action_item(icon, std::move(label), kit::AnyMessage(mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { command } }));
    // The shortcut is looked up here rather than passed in, so the tooltip shows what the keymap
    // gives. Without one the bare button is returned, since its tooltip would be an empty popup.
    auto const keys = keymap::shortcut_text(command::Action(command));
    if (keys.empty())
        return control;
    text::FontDescriptor medium;
    medium.weight = text::WEIGHT_MEDIUM;
    return kit::widget::tooltip(std::move(control), tip(kit::widget::text(std::string(keys)).font(medium)), Tooltip::Position::Top).gap(6);
}

kit::Element label(std::string text, std::optional<kit::AnyMessage> on_press)
{
    return button(kit::widget::text(std::move(text)).size(13).line_height(lines(1.3f)))
        .padding({ 5, 10 })
        .style(ui::style::ghost_button)
        .on_press_maybe(std::move(on_press));
}

kit::Element icon_item(Icon icon, std::string tooltip, std::optional<kit::AnyMessage> on_press)
{
    auto glyph = kit::widget::text(std::string(ui::icons::glyph(icon))).size(15).line_height(lines(1.0f)).font(ui::icons::FONT);
    auto control = button(std::move(glyph)).padding(6).style(ui::style::ghost_button).on_press_maybe(std::move(on_press));
    return kit::widget::tooltip(std::move(control), tip(std::move(tooltip)), Tooltip::Position::Top).gap(6);
}

kit::Element map_item(std::string glyph, std::string tooltip, std::optional<kit::AnyMessage> on_press)
{
    // The fixed width makes buttons with narrow and wide glyphs equally wide, and centring keeps a
    // narrow glyph in the middle.
    auto face = kit::widget::text(std::move(glyph)).size(14).line_height(lines(1.3f)).width(kit::Length(18)).align_x(text::Align::Center);
    auto control = button(std::move(face)).padding({ 3, 4 }).style(ui::style::ghost_button).on_press_maybe(std::move(on_press));
    return kit::widget::tooltip(std::move(control), tip(std::move(tooltip)), Tooltip::Position::Bottom).gap(6);
}

kit::Element map_item_with_hint(std::string key, std::string meaning)
{
    text::FontDescriptor medium;
    medium.weight = text::WEIGHT_MEDIUM;
    // The chip is a container and not a button: a hint shows a key but takes no press.
    auto chip = container(kit::widget::text(std::move(key)).size(11).font(medium)).padding({ 1, 6 }).style(ui::style::panel);
    auto label = kit::widget::text(std::move(meaning)).size(12).line_height(lines(1.3f)).color(role(ColorRole::Comment));
    return row(std::move(chip), std::move(label)).spacing(6).align_y(kit::Alignment::Center);
}

kit::widget::Button::Style choice_style(kit::Theme const& theme, kit::widget::Button::Status status, bool selected)
{
    // The ghost style for the present status is the base, so whatever it sets besides background
    // and text colour still follows the status. The two colours of a selected choice are the same
    // in every status.
    auto s = ui::style::ghost_button(theme, status);
    if (selected) {
        s.background = role(ColorRole::Selection);
        s.text_color = role(ColorRole::Text);
    }
    return s;
}

namespace {

// A drawn picture in a ghost button, its tooltip to the right; the selected one
// publishes nothing.
kit::Element drawn_choice(kit::Element picture, std::string tooltip, bool selected, kit::AnyMessage on_press)
{
    // The message stays empty for the selected choice, so pressing it again cannot send the same
    // choice twice.
    std::optional<kit::AnyMessage> message;
    if (!selected)
        message = std::move(on_press);
    // Theme and status are known only when the style is asked for, so the lambda carries its own
    // copy of `selected`.
    auto control = button(std::move(picture))
                       .padding(6)
                       .style([selected](kit::Theme const& theme, kit::widget::Button::Status status) { return choice_style(theme, status, selected); })
                       .on_press_maybe(std::move(message));
    return kit::widget::tooltip(std::move(control), tip(std::move(tooltip)), Tooltip::Position::Right).gap(8);
}

}

kit::Element map_item_drawn_icon(map_style::NodeShape shape, std::string tooltip, bool selected, kit::AnyMessage on_press)
{
    // `selected` is needed twice: the picture is drawn for that state, and the button takes its
    // colours and its message from it.
    return drawn_choice(ui::icons::node_shape_icon(shape, selected), std::move(tooltip), selected, std::move(on_press));
}

kit::Element map_item_drawn_icon(map_style::LineStyle style, std::string tooltip, bool selected, kit::AnyMessage on_press)
{
    // The type of the first argument picks the overload, and with it the set of pictures.
    return drawn_choice(ui::icons::line_style_icon(style, selected), std::move(tooltip), selected, std::move(on_press));
}

}
