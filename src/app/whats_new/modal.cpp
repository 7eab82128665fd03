// The App's one modal slot: What's New over one window.

#include "app/app.hpp"

namespace app {

void App::open_modal(whats_new::WhatsNew opened)
{
    modal = std::move(opened);
}

void App::close_modal()
{
    modal.reset();
}

Task App::toggle_whats_new(WindowId id)
{
    if (modal && modal->window == id) {
        close_modal();
        return Task::none();
    }
    open_modal(whats_new::sections(id, std::nullopt));
    // No text field behind the overlay keeps the keyboard.
    return kit::core::focus(kit::core::Id::unique());
}

}
