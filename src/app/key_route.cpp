// A key that no widget took, resolved through the keymap under the focused pane's
// contexts, one chord at a time; its command runs for that pane. Key sequences, the
// open palette and pickers, and typed text come with the key handling of the keymap.

#include "app/app.hpp"
#include "app/commands.hpp"
#include "app/handlers.hpp"
#include "app/messages/key_pressed.hpp"
#include "keymap/context.hpp"
#include "keymap/keys.hpp"
#include "mindmap/editor/message.hpp"

namespace app {

namespace {

using kit::core::keyboard::Named;
using keymap::keys::Key;

// Gives the keymap's form of a toolkit key: a character key keeps its text, a function key its
// number, a listed named key its kind, and whatever is left becomes Other. `event_of` calls it
// twice, for the key and for the key with the modifiers applied.
Key key_of(kit::core::keyboard::Key const& key)
{
    using K = keymap::KeyKind;
    if (key.kind == kit::core::keyboard::Key::Kind::Character)
        return Key::of_text(key.character);
    // Past this test the key is a named one, so `key.named` below holds a meaningful value.
    if (key.kind != kit::core::keyboard::Key::Kind::Named)
        return Key::other();
    auto const n = static_cast<int>(key.named);
    // Relies on F1 to F24 standing one after another in `Named`: F5 is four places after F1, so 4
    // + 1 gives function key 5.
    if (n >= static_cast<int>(Named::F1) && n <= static_cast<int>(Named::F24))
        return Key::of_function(static_cast<std::uint32_t>(n - static_cast<int>(Named::F1) + 1));
    switch (key.named) {
    case Named::Enter: return Key::of_named(K::Enter);
    case Named::Tab: return Key::of_named(K::Tab);
    case Named::Space: return Key::of_named(K::Space);
    case Named::Backspace: return Key::of_named(K::Backspace);
    case Named::Delete: return Key::of_named(K::Delete);
    case Named::Escape: return Key::of_named(K::Escape);
    case Named::ArrowUp: return Key::of_named(K::Up);
    case Named::ArrowDown: return Key::of_named(K::Down);
    case Named::ArrowLeft: return Key::of_named(K::Left);
    case Named::ArrowRight: return Key::of_named(K::Right);
    case Named::Home: return Key::of_named(K::Home);
    case Named::End: return Key::of_named(K::End);
    case Named::PageUp: return Key::of_named(K::PageUp);
    case Named::PageDown: return Key::of_named(K::PageDown);
    case Named::Insert: return Key::of_named(K::Insert);
    default: return Key::other();
    }
}

keymap::keys::KeyEvent event_of(kit::core::keyboard::KeyPressed const& key)
{
    keymap::keys::KeyEvent event;
    event.key = key_of(key.key);
    event.modified = key_of(key.modified_key);
    // The two tables list the same keys in the same order, the keymap's with "Other" after "Unknown".
    event.position = key.physical == kit::core::keyboard::Code::Unknown
        ? keymap::keys::Position::Unknown
        : static_cast<keymap::keys::Position>(static_cast<int>(key.physical) + 1);
    // Each held modifier sets its own flag in one byte, so Ctrl+Shift gives CTRL | SHIFT and no
    // modifier gives 0.
    auto const& m = key.modifiers;
    event.modifiers = static_cast<std::uint8_t>((m.control() ? keymap::modifier::CTRL : 0) | (m.alt() ? keymap::modifier::ALT : 0)
        | (m.shift() ? keymap::modifier::SHIFT : 0) | (m.logo() ? keymap::modifier::SUPER : 0));
    event.text = key.text;
    return event;
}

// Collects what the pane shows right now into plain facts, from which the keymap derives the
// contexts a binding can match in.
keymap::ContextSet contexts_of(Pane const& pane)
{
    keymap::PaneFacts facts;
    using V = keymap::PaneFacts::View;
    // Without a view, `facts.view` keeps its default value.
    if (pane.view) {
        switch (pane.view->kind) {
        case PaneView::Kind::Todos: facts.view = V::Todos; break;
        case PaneView::Kind::Graph: facts.view = V::Graph; break;
        case PaneView::Kind::Tag: facts.view = V::Tag; break;
        case PaneView::Kind::Settings: facts.view = V::Settings; break;
        case PaneView::Kind::KeyboardShortcuts: facts.view = V::KeyboardShortcuts; break;
        }
    }
    facts.is_start = pane.new_pane || pane.shows_chooser();
    facts.is_renaming = pane.map.rename.has_value();
    facts.has_map_picker = pane.map.picker.has_value();
    // A note shown as a panel does not count, so the pane keeps its map contexts. The two facts
    // below test `has_note` first, which also keeps them from reading an empty `pane.note`.
    facts.has_note = pane.note.has_value() && !pane.note_panel;
    facts.is_board = facts.has_note && pane.note->is_board_note();
    facts.shows_source = facts.has_note && pane.note->mode.is_source();
    return keymap::pane_contexts(facts);
}

}

Task handle(App& app, msg::KeyPressed&& m)
{
    // The address may be empty, so it is tested before the pane is looked up through it.
    auto address = app.focused_pane(m.window);
    if (!address || app.is_window_blank(m.window))
        return Task::none();
    auto const& pane = *app.pane(*address);
    auto const keymap = keymap::current();
    auto const set = contexts_of(pane);
    // One key press can give several chords. They are tried in order and the first that resolves
    // to a navigation or a command decides; if the first gives neither and the second a command,
    // the second's runs.
    for (auto const& chord : keymap::keys::chord_from_event(event_of(m.key.key))) {
        auto match = keymap->resolve(std::span(&chord, 1), set);
        if (match.action.tag == command::Action::Tag::Navigate)
            return app.apply_map_message(*address, mindmap::MapMessage { mindmap::MapMessage::Navigate { match.action.direction } });
        if (match.action.tag != command::Action::Tag::Command)
            continue;
        // Tested before the note check, so an app command also runs from a pane that shows a note.
        if (command::is_app_command(match.action.command))
            return run_app_command(app, address, match.action.command);
        // FIXME: a note's and a board's commands reach them with the pane command runner.
        if (pane.note && !pane.note_panel)
            return Task::none();
        // Reached only when the pane has no note or shows it as a panel, so the command goes to
        // the map.
        return app.apply_map_message(*address, mindmap::MapMessage { mindmap::MapMessage::Command { match.action.command } });
    }
    // No chord resolved to an action handled here, so the key has no effect.
    return Task::none();
}

}
