// A window gone joins the features it leaves: the windows, What's New, the settings and
// the unsaved work, and the program's end with the last one.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/window_closed.hpp"
#include "app/document/close.hpp"
#include "app/unsaved/store.hpp"
#include "app/whats_new/modal.hpp"
#include "settings/settings.hpp"

#include <utility>

namespace app {

namespace {

// The window is gone; with the last one, what waits is written and the program ends.
Task window_closed(App& app, WindowId id)
{
    app.windows.erase(id);
    if (app.modal && app.modal->window == id)
        whats_new::close(app);
    if (app.focused_window == id)
        app.focused_window.reset();
    if (app.last_focused_window == id)
        app.last_focused_window = app.windows.empty() ? std::nullopt : std::optional(app.windows.begin()->first);
    if (app.pending_work.start_pane && app.pending_work.start_pane->window == id)
        app.pending_work.start_pane.reset();
    if (!app.windows.empty())
        return document::close_next_window(app);
    // What waits for the next tick is written now: there is no next tick. A settings
    // write that fails is never reported, here as at any tick: the file keeps the
    // settings of the last write that worked.
    if (std::exchange(app.settings_dirty, false))
        (void)settings::save(settings::begin_save(app.settings, app.config_dir));
    // The close stored the same work before the window went, and kept the window open
    // when that failed; a failure now has no window left to tell.
    (void)unsaved::store_now(app);
    return kit::core::exit();
}

}

Task handle(App& app, msg::WindowClosed&& m)
{
    return window_closed(app, m.window);
}

}
