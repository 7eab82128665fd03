/*
 * Builds the strip of window buttons along the top of a window. A fixed list of six places is cut
 * in two, each half becomes a row of buttons, and free space between them pushes the halves to the
 * two ends. The window's record is just read, for the choice between the maximize and restore
 * icons. A press changes nothing here: it sends a message with the window's id, and the look
 * follows when the strip is built again.
 */
#include "app/split/caption.hpp"

#include "app/base/message.hpp"
#include "app/base/msg/minimize_window.hpp"
#include "app/base/msg/toggle_maximize.hpp"
#include "app/base/msg/window_close_requested.hpp"
#include "app/state/window.hpp"
#include "ui/icons.hpp"
#include "kit/widget/button.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/text.hpp"
#include "platform/title_bar/title_bar.hpp"
#include "ui/style.hpp"

namespace app::split {

namespace {

using namespace kit::widget;
using platform::title_bar::CAPTION_BUTTON_WIDTH;
using platform::title_bar::CAPTION_HEIGHT;

// The icon font's glyphs take a quarter of their em as margin, so 16 pixels draw the
// 10-pixel marks of a system caption.
constexpr float GLYPH_SIZE = 16;

// The relative line height of 1 makes the line as tall as the glyph's 16 pixels, so centring
// places the mark itself and not a taller line around it.
kit::Element glyph(Icon icon)
{
    auto label = kit::widget::text(std::string(ui::icons::glyph(icon))).size(GLYPH_SIZE).font(ui::icons::FONT).line_height(text::LineHeight::relative(1.0f));
    return container(std::move(label)).width(kit::Fill).height(kit::Fill).center();
}

// Maximize is a button here: the toolkit sees the pointer over it, so its hover
// and press are the toolkit's, and the system maximizes the window on its message.
kit::Element caption_button(Icon icon, Message on_press, bool focused, ui::style::CaptionRole role)
{
    return button(glyph(icon))
        .width(kit::Length(CAPTION_BUTTON_WIDTH))
        .height(kit::Length(CAPTION_HEIGHT))
        .padding(0)
        .style([focused, role](kit::Theme const&, ui::style::ButtonStatus status) {
            return ui::style::caption_button(ui::style::CaptionButtonKind::Square, status, focused, role);
        })
        .on_press(kit::AnyMessage(std::move(on_press)));
}

}

// The empty places count: caption_bar takes the first three for the left end, so dropping them
// would shift the buttons across.
std::array<CaptionButton, 6> caption_layout()
{
    return { CaptionButton::Empty, CaptionButton::Empty, CaptionButton::Empty, CaptionButton::Minimize, CaptionButton::Maximize, CaptionButton::Close };
}

kit::Element caption_buttons(std::span<CaptionButton const> places, WindowId id, Window const& window, bool focused)
{
    std::vector<kit::Element> buttons;
    for (auto place : places) {
        switch (place) {
        case CaptionButton::Minimize:
            buttons.push_back(caption_button(Icon::Minimize, msg::MinimizeWindow { id }, focused, ui::style::CaptionRole::Other));
            break;
        case CaptionButton::Maximize:
            // One toggle message serves both states; just the icon tells them apart.
            buttons.push_back(caption_button(window.maximized ? Icon::Restore : Icon::Maximize, msg::ToggleMaximize { id }, focused, ui::style::CaptionRole::Other));
            break;
        case CaptionButton::Close:
            buttons.push_back(caption_button(Icon::Close, msg::WindowCloseRequested { id }, focused, ui::style::CaptionRole::Close));
            break;
        // An empty place adds no element, so it leaves no gap, and a half of three empty places
        // gives an empty row.
        case CaptionButton::Empty:
            break;
        }
    }
    return Row(std::move(buttons));
}

kit::Element caption_bar(WindowId id, Window const& window, bool focused)
{
    auto const places = caption_layout();
    // The span looks into the local array, which is enough because caption_buttons reads the
    // places before it returns.
    std::span<CaptionButton const> const all(places);
    return container(row(caption_buttons(all.first(3), id, window, focused), horizontal_space(), caption_buttons(all.last(3), id, window, focused)).width(kit::Fill))
        .width(kit::Fill)
        .height(kit::Length(CAPTION_HEIGHT));
}

}
