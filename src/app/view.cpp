// The title and the element tree of every window: the welcome screen for a new user,
// else the main view, with the caption buttons over the top edge.

#include "app/state/app.hpp"
#include "app/split/caption.hpp"
#include "app/base/msg/drag_window.hpp"
#include "app/base/msg/pane.hpp"
#include "app/base/msg/show_system_menu.hpp"
#include "app/base/msg/toggle_maximize.hpp"
#include "app/split/split.hpp"
#include "app/base/view_parts.hpp"
#include "app/whats_new/view.hpp"
#include "app/window_view.hpp"
#include "app/split/window_setup.hpp"
#include "kit/widget/container.hpp"
#include "kit/widget/flex.hpp"
#include "kit/widget/space.hpp"
#include "kit/widget/stack.hpp"
#include "kit/widget/text.hpp"
#include "mindmap/canvas/backdrop.hpp"
#include "mindmap/editor/message.hpp"
#include "platform/title_bar/title_bar.hpp"
#include "theme/theme.hpp"
#include "ui/icons.hpp"
#include "ui/style.hpp"

namespace app {

namespace {

using namespace kit::widget;
using theme::ColorRole;
using view_parts::inter;
using view_parts::message;
using view_parts::role;

// Its buttons run their commands for the window's focused pane; the dot grid lies
// behind it unless the grid is hidden.
kit::Element welcome_view(PaneAddress address, bool grid_hidden)
{
    // Each call builds a finished message when the view is made: the command kind goes inside a
    // MapMessage, and that inside a Pane message carrying the captured address. A button therefore
    // only holds a value to send, and the command reaches the pane that was focused when this view
    // was built.
    auto command = [address](::command::Kind kind) {
        auto pane_message = std::make_shared<mindmap::editor::MapMessage>(mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { ::command::Command::of(kind) } });
        return message(msg::Pane { address, std::move(pane_message) });
    };
    // The 8 high space is a child of the column like the others, so the spacing of 12 applies on
    // both sides of it: 12 + 8 + 12 = 32 between the sentence and the first button, against 12
    // between the two buttons.
    auto body = column(kit::widget::text("Welcome to Tovra").size(26).font(inter(text::WEIGHT_SEMIBOLD)).line_height(text::LineHeight::relative(1.3f)),
        kit::widget::text("Your mind maps and notes live in a notebook: a folder on your computer. Create a new one, or open a folder you already have.")
            .size(14)
            .line_height(text::LineHeight::relative(1.5f))
            .align_x(text::Align::Center)
            .color(role(ColorRole::Muted)),
        space(kit::Shrink, kit::Length(8)),
        ui::style::text_button("Create Notebook", command(::command::Kind::NewNotebook), ui::style::primary_button),
        ui::style::text_button("Open Folder as Notebook", command(::command::Kind::OpenNotebook), ui::style::secondary_button))
                    .spacing(12)
                    .align_x(kit::Alignment::Center);
    // The inner container caps the width at 380 so the long sentence wraps; the outer one centres
    // that block.
    auto centred = container(container(std::move(body)).max_width(380)).center();
    if (grid_hidden)
        return centred;
    // The order is the depth: the grid comes first and so lies under the text and buttons.
    return stack(mindmap::canvas::Backdrop {}, std::move(centred)).width(kit::Fill).height(kit::Fill);
}

}

kit::Element App::view(WindowId id) const
{
    // An id that is not in the map gets an empty element. The lookup comes first because the code
    // below dereferences both the iterator and the window's focused pane.
    auto it = windows.find(id);
    if (it == windows.end())
        return space();
    bool const welcome = split::is_window_blank(*this, id);
    // The welcome screen has no caption of its own to move the window by.
    auto root = welcome ? platform::title_bar::wrap(welcome_view(*focused_pane(id), settings.grid_hidden),
                              { message(msg::DragWindow { id }), message(msg::ToggleMaximize { id }), message(msg::ShowSystemMenu { id }) })
                        : window_view(*this, it->second, id);
    // Besides painting the background, this sets the text colour inherited by content that names
    // none of its own.
    auto backdrop = container(std::move(root)).width(kit::Fill).height(kit::Fill).style([](kit::Theme const&) {
        Container::Style s;
        s.background = role(ColorRole::Bg);
        s.text_color = role(ColorRole::Text);
        return s;
    });
    // The vertical space takes up the height left over, which holds the bar at the top edge.
    auto caption = column(split::caption_bar(id, it->second, focused_window == id), vertical_space()).width(kit::Fill).height(kit::Fill);
    auto layers = stack(std::move(backdrop), std::move(caption)).width(kit::Fill).height(kit::Fill);
    // Pushed last, the modal covers the caption as well, and only in the window it was opened for.
    if (modal && modal->window == id)
        layers.push_back(whats_new::view(*modal));
    return layers;
}

std::string App::title(WindowId id) const
{
    // An unknown id still gets a title, the plain application name.
    auto it = windows.find(id);
    if (it == windows.end())
        return "Tovra";
    return it->second.active_tab().focused_pane().title(settings);
}

}
