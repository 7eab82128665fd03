#pragma once

#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/text_input.hpp"

#include <cstdint>
#include <string>

// The shared looks of the application's widgets: pure functions of a widget's status
// and a few flags, every colour read from the current theme when called. Each takes
// the toolkit's theme only so it fits the toolkit's style slots; the colours come
// from the application's palette.
namespace ui::style {

using ButtonStatus = kit::widget::Button::Status;

kit::widget::Button::Style primary_button(kit::Theme const&, ButtonStatus);
kit::widget::Button::Style secondary_button(kit::Theme const&, ButtonStatus);
kit::widget::Button::Style ghost_button(kit::Theme const&, ButtonStatus);

// The variants of the window's caption buttons the title bar chooses from.
enum class CaptionButtonKind : std::uint8_t {
    Square,
    Round12,
    Round10,
};

// What a caption button does, as far as its look goes: the close button turns red
// under the pointer.
enum class CaptionRole : std::uint8_t {
    Other,
    Close,
};

// `focused`: the window is the focused one.
kit::widget::Button::Style caption_button(CaptionButtonKind, ButtonStatus, bool focused, CaptionRole);

struct ListRowFlags {
    // The row the view marks as its current one.
    bool highlighted { false };
    // The row's button is hovered or pressed.
    bool hovered { false };
    // The row shows secondary content.
    bool dim { false };
    // The row is part of the selection.
    bool selected { false };
};

kit::widget::Container::Style list_row(ListRowFlags);
// The list-row look worn by a button: its background, text colour and border, no shadow.
kit::widget::Button::Style list_row_button(ListRowFlags);

kit::widget::Container::Style panel(kit::Theme const&);
kit::widget::Container::Style popup(kit::Theme const&);
// The popup look on the opaque surface colour, for boxes that cover what lies behind.
kit::widget::Container::Style opaque_popup(kit::Theme const&);
kit::widget::Container::Style bar(kit::Theme const&);
kit::widget::Container::Style scrim(kit::Theme const&);
kit::widget::Container::Style error_notice(kit::Theme const&);

using TextInputStatus = kit::widget::TextInput::Status;

// A field in a box of its own: the accent border shows only while it has the focus,
// whether or not the pointer is over it.
kit::widget::TextInput::Style text_input(kit::Theme const&, TextInputStatus, bool is_hovered);
// A field inside another styled box (the palette's search field): the same whatever
// its status.
kit::widget::TextInput::Style bare_text_input(kit::Theme const&, TextInputStatus, bool is_hovered);

// A button of the welcome screen: the label at size 13 in a button 260 wide that
// publishes `on_press` (the message that runs its command).
kit::Element text_button(std::string label, kit::AnyMessage on_press, kit::widget::Button::StyleFn style);

}
