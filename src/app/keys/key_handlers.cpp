// The keyboard messages' handlers hand the keys to the key handling; the keymap file's
// and the modifiers' news change the keys' own records.

#include "app/state/app.hpp"
#include "app/state/handlers.hpp"
#include "app/keys/key_handling.hpp"
#include "app/base/msg/arrow_pressed.hpp"
#include "app/base/msg/config_folder_changed.hpp"
#include "app/base/msg/escape_pressed.hpp"
#include "app/base/msg/key_pressed.hpp"
#include "app/base/msg/key_sequence_timeout.hpp"
#include "app/base/msg/keymap_loaded.hpp"
#include "app/base/msg/modifiers_changed.hpp"
#include "app/base/msg/shortcuts.hpp"
#include "app/keys/model/shortcuts.hpp"

namespace app {

Task handle(App& app, msg::KeyPressed&& m)
{
    return keys::on_key_press(app, m.window, m.key);
}

Task handle(App& app, msg::KeySequenceTimeout&& m)
{
    // The generation is the one run_action put into the delayed message, and it reaches
    // keymap::keys::expire together with the pending keys.
    return keys::on_sequence_timeout(app, m.generation);
}

Task handle(App& app, msg::EscapePressed&& m)
{
    // An Escape that a focused widget captured comes this way; one that no widget took goes
    // through KeyPressed to on_key_press.
    return keys::on_escape(app, m.window);
}

Task handle(App& app, msg::ArrowPressed&& m)
{
    return keys::on_arrow_key(app, m.window, m.key);
}

Task handle(App& app, msg::Shortcuts&& m)
{
    // An empty message ends here, before the dereference below.
    if (!m.message)
        return Task::none();
    return keys::on_shortcuts_message(app, std::move(*m.message));
}


Task handle(App& app, msg::ConfigFolderChanged&& m)
{
    if (!m.batch.paths)
        return Task::none();
    return keys::on_config_folder_changed(app, *m.batch.paths);
}

Task handle(App& app, msg::KeymapLoaded&& m)
{
    return keys::on_keymap_text(app, m.found);
}

Task handle(App& app, msg::ModifiersChanged&& m)
{
    // Replaces the whole record, keeping nothing from before. on_key_press does not read it: it
    // takes the modifiers from the key event itself.
    app.modifiers = m.modifiers;
    return Task::none();
}

}
