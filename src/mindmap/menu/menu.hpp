#pragma once

// Small element builders that fix the look of the toolbar and menu controls the
// views share: text buttons, icon buttons with tooltips, glyph buttons of the
// map's toolbars, key hints and the drawn style choices. None keeps state; a
// builder given no message makes a disabled control.

#include "command/command.hpp"
#include "kit/element.hpp"
#include "kit/widget/button.hpp"
#include "map_style/style.hpp"
#include "ui/icons.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace mindmap::menu {

// An icon and a label in a ghost button that runs the command (as the map message
// that carries it), with the command's shortcut in a tooltip above when it has one.
kit::Element command_item(Icon icon, std::string label, command::Command command);
// An icon and a label in a ghost button that sends the message.
kit::Element action_item(Icon icon, std::string label, kit::AnyMessage on_press);
// The text at size 13 in a ghost button.
kit::Element label(std::string text, std::optional<kit::AnyMessage> on_press);
// The icon's glyph in a ghost button, its tooltip above it.
kit::Element icon_item(Icon icon, std::string tooltip, std::optional<kit::AnyMessage> on_press);
// A glyph in a small ghost button, its tooltip below it; disabled without a message.
kit::Element map_item(std::string glyph, std::string tooltip, std::optional<kit::AnyMessage> on_press);
// A key chip and its meaning, side by side.
kit::Element map_item_with_hint(std::string key, std::string meaning);
// A node-shape or line-style picture, its tooltip to the right; the selected choice
// is shown selected and publishes nothing.
kit::Element map_item_drawn_icon(map_style::NodeShape shape, std::string tooltip, bool selected, kit::AnyMessage on_press);
kit::Element map_item_drawn_icon(map_style::LineStyle style, std::string tooltip, bool selected, kit::AnyMessage on_press);
// The ghost button's look, with the selection's background and text when selected.
kit::widget::Button::Style choice_style(kit::Theme const&, kit::widget::Button::Status, bool selected);

}
