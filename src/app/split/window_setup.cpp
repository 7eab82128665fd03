// What happens when a window opens: its title bar and icon, its scale, and for the
// first window of the process the automatic update check and the themed icon; and
// whether a window shows the welcome screen.

#include "app/split/window_setup.hpp"

#include "app/state/app.hpp"
#include "app/split/split.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/app_icon_rendered.hpp"
#include "app/base/msg/window_rescaled.hpp"
#include "platform/title_bar/title_bar.hpp"
#include "platform/updates.hpp"
#include "theme/theme.hpp"

namespace app {

namespace {

// Renders on the blocking pool; a render that fails or never runs gives no icon.
Task render_task(theme::ThemeId theme)
{
    return kit::core::blocking<app_icon::Icon>([theme]() -> app_icon::Icon {
        auto pixels = app_icon::render(theme);
        return pixels ? std::make_shared<std::vector<std::uint8_t> const>(std::move(*pixels)) : nullptr;
    }).map([theme](std::variant<app_icon::Icon, kit::core::Incomplete> result) {
        auto* icon = std::get_if<app_icon::Icon>(&result);
        return Message(msg::AppIconRendered { theme, icon ? *icon : nullptr });
    });
}

Task set_up(WindowId window)
{
    // The built-in icon goes on before the title bar, as the system's own would.
    return Task(kit::core::window::run_with_handle(window, [window](std::uintptr_t handle) {
        app_icon::set_window_icon(handle);
        platform::title_bar::install(window, handle);
    }));
}

}

namespace split {

Task window_opened(App& app, WindowId window)
{
    std::vector<Task> tasks;
    if (!app.updates_started) {
        app.updates_started = true;
        tasks.push_back(Task(platform::updates::start_automatic_check()));
        tasks.push_back(update_app_icon(app));
    }
    app.last_focused_window = window;
    auto setup = set_up(window);
    // A kept themed icon replaces the built-in one the set-up puts on.
    if (auto icon = app_icon::icon_message(app.app_icon.icon, window))
        setup = std::move(setup).chain(Task(std::move(*icon)));
    tasks.push_back(std::move(setup));
    tasks.push_back(kit::core::window::scale_factor(window).map([window](float scale) { return Message(msg::WindowRescaled { window, scale }); }));
    if (auto const address = app.focused_pane(window))
        tasks.push_back(focus_pane_field(app, *address));
    return Task::batch(std::move(tasks));
}

void use_theme(App& app, theme::ThemeId id)
{
    theme::CURRENT = id;
    app.toolkit_theme = ui::built_in_theme(id);
}

Task update_app_icon(App& app)
{
    auto& themed = app.app_icon;
    if (app.settings.app_icon_themed) {
        if (themed.theme == theme::CURRENT)
            return Task::none();
        themed.theme = theme::CURRENT;
        return render_task(theme::CURRENT);
    }
    if (!themed.theme)
        return Task::none();
    themed = {};
    std::vector<Task> tasks;
    for (auto const& [id, window] : app.windows)
        tasks.push_back(Task(kit::core::window::run_with_handle(id, app_icon::set_window_icon)));
    return Task::batch(std::move(tasks));
}

void rescale_window(App& app, WindowId id, float scale)
{
    auto* w = app.window(id);
    if (!w)
        return;
    w->scale = scale;
    w->for_each_pane([&](Tab&, PaneId, Pane& pane) { pane.scale = scale; });
}

Task set_app_icon(App& app, theme::ThemeId theme, app_icon::Icon icon)
{
    if (theme != app.app_icon.theme || !icon)
        return Task::none();
    app.app_icon.icon = std::move(icon);
    std::vector<Task> tasks;
    for (auto const& [id, window] : app.windows)
        if (auto message = app_icon::icon_message(app.app_icon.icon, id))
            tasks.push_back(Task(std::move(*message)));
    return Task::batch(std::move(tasks));
}

bool is_new_user(settings::Settings const& s)
{
    return !s.onboarded && s.recent.empty() && s.favorites.empty() && s.notebooks.empty();
}

bool is_window_blank(App const& app, WindowId id)
{
    auto const* w = app.window(id);
    // Work kept from an earlier run shows on the start page, whatever the settings say.
    return w && is_new_user(app.settings) && w->is_blank() && app.saving.kept_notes.empty() && app.saving.kept_maps.empty();
}

}

Task handle(App& app, msg::AppIconRendered&& m)
{
    return split::set_app_icon(app, m.theme, std::move(m.icon));
}

}
