#pragma once

// What happens when a window opens, the theme everything is drawn in, the themed window
// icon, and whether a window shows the welcome screen.

#include "app/app_icon/icon.hpp"
#include "app/base/message.hpp"
#include "app/base/pane_address.hpp"
#include "theme/theme.hpp"

namespace settings {
struct Settings;
}

namespace app {

struct App;

namespace split {

// A window has opened: its title bar, icon and scale; the first also starts the
// automatic update check and the themed icon.
Task window_opened(App& app, WindowId window);
// Draws everything in the theme from now on: the palette and the toolkit's theme.
void use_theme(App& app, theme::ThemeId id);
// Renders the themed icon when the settings ask for one it lacks, or goes back to
// the built-in icon on every window when they no longer do.
Task update_app_icon(App& app);
// The window and each of its panes draw at the new scale.
void rescale_window(App& app, WindowId window, float scale);
// A themed icon came back: put it on every window, unless it answers an older request.
Task set_app_icon(App& app, theme::ThemeId theme, app_icon::Icon icon);

// The welcome test: nothing shows earlier use.
bool is_new_user(settings::Settings const& settings);
// The window shows the welcome screen: nothing shows earlier use, and no work is kept.
bool is_window_blank(App const& app, WindowId window);

}

}
