// The arms of the commands that come as messages: the palette's, a menu's or a key's
// command, and the mouse's back and forward buttons.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/command/run.hpp"
#include "app/base/msg/command.hpp"
#include "app/base/msg/mouse_back_forward.hpp"
#include "app/split/window_setup.hpp"
#include "mindmap/editor/message.hpp"

namespace app {

Task handle(App& app, msg::Command&& m)
{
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

Task handle(App& app, msg::MouseBackForward&& m)
{
    // Nothing moves behind What's New.
    if (split::is_window_blank(app, m.window) || (app.modal && app.modal->window == m.window))
        return Task::none();
    auto const command = ::command::Command::of(m.back ? ::command::Kind::GoBack : ::command::Kind::GoForward);
    return command::run(app, app.focused_pane(m.window), command);
}

}
