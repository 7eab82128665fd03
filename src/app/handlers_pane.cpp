// The route of a pane's own messages.

#include "app/app.hpp"
#include "app/commands.hpp"
#include "app/handlers.hpp"
#include "app/messages/pane.hpp"
#include "mindmap/editor/message.hpp"

namespace app {

Task handle(App& app, msg::Pane&& m)
{
    if (!m.message)
        return Task::none();
    // An application command from a pane runs with that pane as its target, not the focused one.
    if (auto const* c = std::get_if<mindmap::MapMessage::Command>(&m.message->value); c && command::is_app_command(c->command))
        return run_app_command(app, m.address, c->command);
    // FIXME: every other pane message reaches the pane's map editor once the panes hold one.
    return Task::none();
}

}
