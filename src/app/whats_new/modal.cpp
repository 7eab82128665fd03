// The App's one modal slot: What's New over one window.

#include "app/whats_new/modal.hpp"

#include "app/state/app.hpp"
#include "app/split/split.hpp"

namespace app {

void App::open_modal(whats_new::WhatsNew opened)
{
    if (auto* w = window(opened.window)) {
        w->palette.reset();
        if (auto address = focused_pane(opened.window))
            pane(*address)->map.commit_rename();
    }
    modal = std::move(opened);
}

void App::close_modal()
{
    modal.reset();
}

Task whats_new::dismiss(App& app)
{
    if (!app.modal)
        return Task::none();
    auto const covered = app.modal->window;
    app.close_modal();
    return split::keyboard_to_front(app, covered);
}

Task App::toggle_whats_new(WindowId id)
{
    if (modal && modal->window == id)
        return whats_new::dismiss(*this);
    open_modal(whats_new::sections(id, std::nullopt));
    // No text field behind the overlay keeps the keyboard.
    return kit::core::focus(kit::core::Id::unique());
}

}
