// The keyboard messages' handlers hand the keys to the key handling.

#include "app/state/handlers.hpp"
#include "app/keys/key_handling.hpp"
#include "app/base/msg/arrow_pressed.hpp"
#include "app/base/msg/escape_pressed.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "app/base/msg/key_sequence_timeout.hpp"
#include "app/base/msg/shortcuts.hpp"
#include "app/keys/model/shortcuts.hpp"

namespace app {

Task handle(App& app, msg::KeyPressed&& m)
{
    return keys::on_key_press(app, m.window, m.key);
}

Task handle(App& app, msg::KeySequenceTimeout&& m)
{
    return keys::on_sequence_timeout(app, m.generation);
}

Task handle(App& app, msg::EscapePressed&& m)
{
    return keys::on_escape(app, m.window);
}

Task handle(App& app, msg::ArrowPressed&& m)
{
    return keys::on_arrow_key(app, m.window, m.key);
}

Task handle(App& app, msg::Shortcuts&& m)
{
    if (!m.message)
        return Task::none();
    return keys::on_shortcuts_message(app, std::move(*m.message));
}

}
