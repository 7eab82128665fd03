// The App's one modal slot: What's New over one window.

#include "app/whats_new/modal.hpp"

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/close_modal.hpp"
#include "app/split/split.hpp"

namespace app::whats_new {

void open(App& app, WhatsNew opened)
{
    // An open palette and a rename in progress end before the overlay covers them. If the window
    // is gone this is skipped, yet the modal is still set.
    if (auto* w = app.window(opened.window)) {
        w->palette.reset();
        if (auto address = app.focused_pane(opened.window))
            app.pane(*address)->map.commit_rename();
    }
    app.modal = std::move(opened);
}

void close(App& app)
{
    app.modal.reset();
}

Task dismiss(App& app)
{
    if (!app.modal)
        return Task::none();
    // Copied first, because closing destroys the modal that holds the id.
    auto const covered = app.modal->window;
    whats_new::close(app);
    return split::keyboard_to_front(app, covered);
}

Task toggle(App& app, WindowId id)
{
    // A modal over another window does not count as open here, so it is replaced by one over this
    // window.
    if (app.modal && app.modal->window == id)
        return dismiss(app);
    whats_new::open(app, sections(id, std::nullopt));
    // No text field behind the overlay keeps the keyboard.
    return kit::core::focus(kit::core::Id::unique());
}

}

namespace app {

Task handle(App& app, msg::CloseModal&&)
{
    return whats_new::dismiss(app);
}

}
