// The arms of commands, the keymap file and pointer input.

#include "app/state/app.hpp"
#include "app/command/run.hpp"
#include "app/state/handlers.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/config_folder_changed.hpp"
#include "app/base/msg/keymap_loaded.hpp"
#include "app/base/msg/modifiers_changed.hpp"
#include "app/base/msg/mouse_back_forward.hpp"
#include "app/base/msg/mouse_released.hpp"
#include "app/base/msg/pane_clicked.hpp"
#include "app/base/msg/pane_hovered.hpp"
#include "app/base/msg/pane_resized.hpp"
#include "app/base/msg/close_tab_requested.hpp"
#include "app/base/msg/tab_hovered.hpp"
#include "app/base/msg/tab_pressed.hpp"
#include "app/keys/model/shortcuts.hpp"
#include "app/split/split.hpp"
#include "app/split/window_setup.hpp"
#include "app/document/close.hpp"
#include "mindmap/editor/message.hpp"

namespace app {

Task handle(App& app, msg::Command&& m)
{
    // Stays empty when no window has had focus. Application commands still run then, whereas pane
    // commands are dropped below.
    std::optional<PaneAddress> target;
    if (app.last_focused_window)
        target = app.focused_pane(*app.last_focused_window);
    if (::command::is_app_command(m.command))
        return command::run(app, target, m.command);
    // A window that shows the welcome screen holds no document for a pane command.
    if (!target || split::is_window_blank(app, target->window))
        return Task::none();
    return app.apply_map_message(*target, mindmap::editor::MapMessage { mindmap::editor::MapMessage::Command { m.command } });
}

Task handle(App& app, msg::ConfigFolderChanged&& m)
{
    if (!m.batch.paths)
        return Task::none();
    return keys::on_config_folder_changed(app, *m.batch.paths);
}

Task handle(App&, msg::KeymapLoaded&& m)
{
    keys::on_keymap_text(m.found);
    return Task::none();
}

Task handle(App& app, msg::ModifiersChanged&& m)
{
    app.modifiers = m.modifiers;
    return Task::none();
}

Task handle(App& app, msg::PaneClicked&& m)
{
    auto* window = app.window(m.address.window);
    if (!window)
        return Task::none();
    // Read before `focus_pane` changes it; afterwards the pane that loses the keyboard could no
    // longer be told. A press in the pane that already had focus ends without further work.
    auto const before = app.focused_pane(m.address.window);
    window->focus_pane(m.address.tab, m.address.pane);
    if (!before || *before == m.address)
        return Task::none();
    // What the press landed on took the keys, or nothing did and they go to the pane
    // as keys of the map; the pane left behind keeps none.
    return split::keyboard_leaves_pane(app, *before);
}

Task handle(App& app, msg::TabPressed&& m)
{
    return document::select_tab(app, m.window, m.tab);
}

Task handle(App& app, msg::TabHovered&& m)
{
    document::hover_tab(app, m.window, m.tab, m.hover);
    return Task::none();
}

Task handle(App& app, msg::CloseTabRequested&& m)
{
    return document::close_tab_panes(app, m.window, m.tab);
}

Task handle(App& app, msg::PaneResized&& m)
{
    // The split is looked for in the tab that is active when the message arrives, and the result
    // of the resize is deliberately ignored.
    if (auto* window = app.window(m.window))
        (void)window->active_tab().grid.resize(kit::core::SplitId { m.split }, m.ratio);
    return Task::none();
}

Task handle(App& app, msg::MouseReleased&& m)
{
    // The release ends the tab press wherever in the window it happens.
    if (auto* window = app.window(m.window))
        window->pressed_tab.reset();
    return Task::none();
}

Task handle(App& app, msg::MouseBackForward&& m)
{
    // Nothing moves behind What's New.
    if (split::is_window_blank(app, m.window) || (app.modal && app.modal->window == m.window))
        return Task::none();
    auto const command = ::command::Command::of(m.back ? ::command::Kind::GoBack : ::command::Kind::GoForward);
    // Goes to the focused pane of the window the button was pressed in, unlike `msg::Command`,
    // which uses the last focused window.
    return command::run(app, app.focused_pane(m.window), command);
}

Task handle(App& app, msg::PaneHovered&& m)
{
    auto* window = app.window(m.window);
    // A hover message from a tab that is no longer active is dropped, so it cannot mark a pane of
    // the tab now shown.
    if (!window || window->active_tab().id != m.tab)
        return Task::none();
    auto& hovered = window->hovered_pane;
    // Leaving clears the hover only if it still names the pane being left. When the pointer goes
    // from pane 1 to pane 2 and the entry to 2 is reported first, the late leave of 1 must not
    // wipe out 2.
    if (m.entered)
        hovered = m.pane;
    else if (hovered == m.pane)
        hovered.reset();
    return Task::none();
}

}
