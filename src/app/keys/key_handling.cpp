#include "app/keys/key_handling.hpp"

#include "app/state/app.hpp"
#include "app/command_palette/update.hpp"
#include "app/keys/menu_keys.hpp"
#include "app/keys/pane_contexts.hpp"
#include "app/keys/recording.hpp"
#include "app/base/msg/key_sequence_timeout.hpp"
#include "app/base/msg/noop.hpp"
#include "app/base/msg/pane.hpp"
#include "app/whats_new/modal.hpp"
#include "app/document/open.hpp"
#include "app/split/split.hpp"
#include "app/split/window_setup.hpp"
#include "app/context_menu/menus.hpp"
#include "command/command.hpp"
#include "keymap/context.hpp"
#include "keymap/kit_event.hpp"
#include "kit/core/operation.hpp"
#include "mindmap/editor/message.hpp"
#include "note/board/action.hpp"
#include "note/message.hpp"
#include "ui/clock.hpp"
#include "unicode/chars.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>


namespace app::keys {

namespace {

using keymap::Chord;
using keymap::keys::KeyResolution;
using mindmap::editor::MapMessage;

bool command_modifiers(std::uint8_t modifiers)
{
    return (modifiers & (keymap::modifier::CTRL | keymap::modifier::ALT | keymap::modifier::SUPER)) != 0;
}

std::optional<MapMessage> message_of(::command::Action const& action)
{
    if (action.is_command())
        return MapMessage { MapMessage::Command { action.command } };
    if (action.is_navigate())
        return MapMessage { MapMessage::Navigate { action.direction } };
    return std::nullopt;
}

// A key's map message takes the pane's road for map messages within this update: the
// pane's own route sets apart only presses on the canvas and its find field's Enter.
Task send_to_pane(App& app, PaneAddress address, MapMessage message)
{
    return app.apply_map_message(address, std::move(message));
}

// A key's note message goes the pane's whole road (the note's requests, its links and
// the Todos it opens) as the pane's message, handled before the next key.
Task send_to_note(PaneAddress address, note::NoteMessage message)
{
    return Task::done(Message(msg::Pane { address, nullptr, std::make_shared<note::NoteMessage>(std::move(message)) }));
}

// Who had the key first: the window, as no widget took it, or a focused text field
// that captured it.
enum class KeyFrom : std::uint8_t {
    Window,
    FocusedField,
};

// The keys a palette takes, when the window shows one or the pane its chooser: the
// arrows move the selection, Escape closes; on a start pane Enter chooses and typed
// text goes to the query.
std::optional<command_palette::PaletteMessage> palette_key(App& app, PaneAddress address, KeyPress const& press, KeyFrom from)
{
    using kit::core::keyboard::Named;
    using Tag = command_palette::PaletteMessage::Tag;
    auto const* w = app.window(address.window);
    auto const* pane = app.pane(address);
    bool const chooser = pane && pane->shows_chooser();
    if (!w || (!w->palette && !chooser))
        return std::nullopt;
    auto const& key = press.key.key;
    if (key.is(Named::ArrowUp))
        return command_palette::PaletteMessage::of(Tag::SelectPrevious);
    if (key.is(Named::ArrowDown))
        return command_palette::PaletteMessage::of(Tag::SelectNext);
    if (key.is(Named::Escape))
        return command_palette::PaletteMessage::of(Tag::Close);
    if (from == KeyFrom::FocusedField || w->palette)
        return std::nullopt;
    if (key.is(Named::Enter))
        return command_palette::PaletteMessage::of(Tag::Submit);
    auto const text = keymap::keys::typed_text(press.text, key_event_of(press).modifiers);
    if (text && !text->empty())
        return command_palette::PaletteMessage::typed(*text);
    return std::nullopt;
}

bool is_find_command(MapMessage const& message)
{
    auto const* c = std::get_if<MapMessage::Command>(&message.value);
    using ::command::Kind;
    return c && (c->command.kind == Kind::Find || c->command.kind == Kind::FindNext || c->command.kind == Kind::FindPrevious);
}

// Shift, Control, Alt or Super pressed on its own: the user is about to hold it for the
// next chord, so it is no key of a sequence.
bool is_modifier_alone(KeyPress const& press)
{
    using kit::core::keyboard::Named;
    auto const& key = press.key.key;
    return key.is(Named::Shift) || key.is(Named::Control) || key.is(Named::Alt) || key.is(Named::Super);
}

bool is_escape(KeyPress const& press)
{
    return press.key.key.is(kit::core::keyboard::Named::Escape);
}

// A key's action as the pane's message. A command that a map has nothing to do with
// (the palette offers it only elsewhere, as Markdown Commands… in a note) runs nothing
// there: the map says so, and the keys typed on after it, meant for what it would have
// opened, are held from the map (`holds_typing`).
std::optional<MapMessage> key_message(App& app, PaneAddress address, ::command::Action const& action)
{
    auto* pane = app.pane(address);
    if (pane && action.is_command() && shows_map(*pane)
        && !command_palette::offers(command_palette::command_state(*pane, app.settings).context, action.command)) {
        pane->map.notice = fmt::format("{} has nothing to do in a map.", ::command::action_title(action));
        app.keys.held_typing = HeldTyping { address, pane->map.focused };
        return std::nullopt;
    }
    return message_of(action);
}

// The keys after a key whose command had nothing to do in the map are not the map's
// (no rename, no new node, no deletion) while its notice shows over the same focused
// node; Escape, an arrow or a chord with Ctrl, Alt or the Windows key ends the hold.
bool holds_typing(App& app, PaneAddress address, Pane const& pane, KeyPress const& press, bool modified)
{
    auto& held = app.keys.held_typing;
    if (!held)
        return false;
    using kit::core::keyboard::Named;
    auto const& key = press.key.key;
    bool const arrow = key.is(Named::ArrowUp) || key.is(Named::ArrowDown) || key.is(Named::ArrowLeft) || key.is(Named::ArrowRight);
    if (held->pane == address && shows_map(pane) && pane.map.notice && pane.map.focused == held->focused && !modified && !arrow
        && !is_escape(press))
        return true;
    held.reset();
    return false;
}

// The note a pane shows in its own place, not as a card over its map.
PaneNote const* shown_note(Pane const& pane)
{
    return pane.note && !pane.view ? &pane.note : nullptr;
}

// The message of a key for the note's open pop-up: Escape, Up and Down for its menus
// and pickers (their own field takes Enter), Escape for the text-style menu and for the
// link prompt, which it cancels as "Cancel" does.
std::optional<note::NoteMessage> note_menu_key(PaneNote const& note, kit::core::keyboard::Key const& key)
{
    using kit::core::keyboard::Named;
    auto const& view = note.view();
    if (note->has_open_menu(view)) {
        using note::MenuCode;
        if (key.is(Named::Escape))
            return note::NoteMessage::run(MenuCode::Dismiss);
        if (key.is(Named::ArrowUp))
            return note::NoteMessage::run(MenuCode::Previous);
        if (key.is(Named::ArrowDown))
            return note::NoteMessage::run(MenuCode::Next);
        return std::nullopt;
    }
    if (view.style_menu_open && key.is(Named::Escape))
        return note::NoteMessage { .tag = note::NoteMessage::Tag::StyleMenuToggled, .style_menu_open = false };
    if (view.link_prompt && key.is(Named::Escape))
        return note::NoteMessage::of(note::NoteMessage::Tag::LinkPromptCancelled);
    return std::nullopt;
}

// Escape in a board: it ends the title edit in place, else it closes the open card.
note::NoteMessage board_escape(note::doc::Doc const& doc)
{
    using Tag = note::NoteMessage::Tag;
    bool const closes_card = doc.board && !doc.board->title_edit && doc.board->card_panel;
    return note::NoteMessage::of(closes_card ? Tag::CloseCard : Tag::EndCardEdit);
}

bool node_text_is_blank(mindmap::editor::MapEditor const& map)
{
    return map.rename && unicode::chars::is_blank(map.map.node(map.rename->node).text);
}

// An arrow while a freshly added node is still empty moves the selection on, as in the
// map outside editing.
std::optional<::command::Direction> arrow_while_renaming(Pane const& pane, std::span<Chord const> chords)
{
    if (!shows_map(pane) || !node_text_is_blank(pane.map))
        return std::nullopt;
    return keymap::keys::navigation_of(*keymap::current(), chords);
}

// Text typed while the rename's field does not have the focus yet (it opened on the
// key before, and pointer moves came between) still goes into the name, and the field
// takes the keys after it.
Task type_into_rename(App& app, PaneAddress address, mindmap::editor::MapEditor const& map, std::string const& text)
{
    std::string name = map.map.node(map.rename->node).text + text;
    Task typed = send_to_pane(app, address, MapMessage { MapMessage::RenameText { std::move(name) } });
    return Task::batch(std::move(typed), Task(kit::core::focus(map.rename_input)), Task(kit::core::move_cursor_to_end(map.rename_input)));
}

Task close_note_find(App& app, PaneAddress address)
{
    note::NoteMessage close { note::NoteMessage::Tag::Find };
    close.find.kind = note::FindMessage::Kind::Close;
    return split::apply_note_message(app, address, std::move(close));
}

// Escape in a note: its find bar closes first; a note card over its map goes away.
std::optional<Task> escape_in_note(App& app, PaneAddress address, Pane const& pane)
{
    if (pane.note.view().find.text.open && !pane.map.rename)
        return close_note_find(app, address);
    if (pane.note_panel && !pane.view)
        return document::note_panel_choice(app, address, NotePanelChoice::Close);
    return std::nullopt;
}

// Escape that reached no widget, in the pane.
Task escape_in_pane(App& app, PaneAddress address, Pane const& pane, bool editing)
{
    if (pane.note && !pane.view) {
        auto const& doc = *pane.note;
        if (doc.is_board_note())
            return send_to_note(address, doc.board && doc.board->title_edit ? note::NoteMessage::of(note::NoteMessage::Tag::EndCardEdit) : note::NoteMessage::of_board({}));
        return escape_in_note(app, address, pane).value_or(Task::none());
    }
    if (shows_map(pane) && pane.map.find_bar.open && !pane.map.rename)
        return app.apply_map_message(address, MapMessage { MapMessage::Find { mindmap::editor::FindEvent { mindmap::editor::FindEvent::Close {} } } });
    if (editing)
        return app.apply_map_message(address, MapMessage { MapMessage::CancelRename {} });
    return app.apply_map_message(address, MapMessage { MapMessage::ClearSelection {} });
}

}

namespace {

// Focused when one of the fields holds the keyboard.
struct AnyFieldFocused final : kit::core::Operation {
    std::vector<kit::core::Id> fields;
    kit::core::FocusState answer { kit::core::FocusState::NoSuchField };
    void focusable(std::optional<kit::core::Id> const& id, kit::core::Rectangle, kit::core::Focusable& state) override
    {
        if (!id || answer == kit::core::FocusState::Focused || std::find(fields.begin(), fields.end(), *id) == fields.end())
            return;
        answer = state.is_focused() ? kit::core::FocusState::Focused : kit::core::FocusState::NotFocused;
    }
    std::optional<kit::core::AnyMessage> output() override { return kit::core::AnyMessage(answer); }
};

// The text fields outside the pane's own editing that keep the keys they let through:
// the map's find field while it shows, the sidebar's search and rename fields.
std::vector<kit::core::Id> fields_keeping_keys(Window const& window, Pane const& pane)
{
    std::vector<kit::core::Id> fields { window.sidebar.search_field };
    if (window.sidebar.rename && window.sidebar.rename->field)
        fields.push_back(*window.sidebar.rename->field);
    if (shows_map(pane) && pane.map.find_bar.open)
        fields.push_back(pane.map.find_input);
    return fields;
}

}

Task command_task(std::vector<kit::core::Id> fields, PaneAddress address, MapMessage message)
{
    auto shared = std::make_shared<MapMessage>(std::move(message));
    auto query = std::make_unique<AnyFieldFocused>();
    query->fields = std::move(fields);
    return kit::core::operate_for<kit::core::FocusState>(std::move(query)).map([address, shared](kit::core::FocusState state) {
        if (state == kit::core::FocusState::Focused)
            return Message(msg::Noop {});
        return Message(msg::Pane { address, shared });
    });
}

keymap::keys::KeyEvent key_event_of(KeyPress const& press)
{
    auto event = keymap::keys::key_event_of(press.key);
    event.text = press.text;
    return event;
}

Task run_action(App& app, PaneAddress address, KeyResolution const& resolution)
{
    std::vector<Task> tasks;
    if (auto first = key_message(app, address, resolution.first))
        tasks.push_back(send_to_pane(app, address, std::move(*first)));
    if (auto second = key_message(app, address, resolution.second)) {
        tasks.push_back(send_to_pane(app, address, std::move(*second)));
    } else if (resolution.pending) {
        auto const generation = resolution.generation;
        tasks.push_back(ui::clock::delayed(keymap::keys::SEQUENCE_TIMEOUT, Message(msg::KeySequenceTimeout { generation })));
    }
    return Task::batch(std::move(tasks));
}

Task on_key_press(App& app, WindowId window, KeyPress const& press)
{
    auto const escape = is_escape(press);
    auto const event = key_event_of(press);
    auto const chords = keymap::keys::chord_from_event(event);
    auto const keymap = keymap::current();

    // What's New over this window takes every key: Escape closes it, the rest go nowhere.
    if (app.modal && app.modal->window == window)
        return escape ? whats_new::dismiss(app) : Task::none();
    if (auto recorded = record_key(app, window, escape, chords))
        return std::move(*recorded);

    // A key held back while a sequence waited, which no longer waits: the widgets
    // take it first, as they would have.
    if (press.held && app.keys.pending.chords.empty())
        return Task(kit::core::window::deliver_key(window, press.key));

    auto const address = app.focused_pane(window);
    if (!address || split::is_window_blank(app, window) || is_modifier_alone(press))
        return Task::none();
    auto const* pane = app.pane(*address);
    auto const set = pane_context_set(*pane);
    auto const now = keymap::keys::Clock::now();
    auto const modified = command_modifiers(event.modifiers);
    if (holds_typing(app, *address, *pane, press, modified))
        return Task::none();

    if (modified || !app.keys.pending.chords.empty()) {
        auto resolution = keymap::keys::resolve_pending(app.keys.pending, *keymap, chords, set, now);
        // The sequence's own action runs, then the key goes to what that opened or
        // focused, as if typed after it.
        if (resolution.broke_off)
            return Task::batch(run_action(app, *address, resolution), Task(kit::core::window::deliver_key(window, press.key)));
        if (resolution.has_work())
            return run_action(app, *address, resolution);
    }

    if (escape)
        if (auto closed = context_menu::close_window_menu(app, window))
            return std::move(*closed);
    if (auto menu = menu_key(app, *address, press.key.key))
        return std::move(*menu);
    if (auto palette = palette_key(app, *address, press, KeyFrom::Window))
        return command_palette::update(app, *address, std::move(*palette));
    // The open palette owns every other key: its field edits the query and takes Enter.
    if (app.window(window)->palette)
        return Task::none();

    // An open menu or picker of the note takes the keys that move through it, and
    // no other key reaches the page meanwhile.
    if (auto const* note = shown_note(*pane); note && (*note)->has_popup(note->view())) {
        if (auto message = note_menu_key(*note, press.key.key))
            return send_to_note(*address, std::move(*message));
        if ((*note)->has_open_menu(note->view()))
            return Task::none();
    }

    // The map's picker takes the keys that move through it, and Escape closes it.
    if (shows_map(*pane) && pane->map.picker) {
        using kit::core::keyboard::Named;
        auto const& key = press.key.key;
        auto const picker_key = key.is(Named::ArrowUp) ? mindmap::editor::PickerKey::Up
            : key.is(Named::ArrowDown)                 ? mindmap::editor::PickerKey::Down
            : key.is(Named::Enter)                     ? mindmap::editor::PickerKey::Enter
            : escape                                   ? mindmap::editor::PickerKey::Escape
                                                       : mindmap::editor::PickerKey::Other;
        if (picker_key != mindmap::editor::PickerKey::Other)
            return app.apply_map_message(*address, MapMessage { MapMessage::PickerKey { picker_key } });
        return Task::none();
    }

    auto const editing = !pane->view && set.has(keymap::Context::Editing);
    if (escape)
        return escape_in_pane(app, *address, *pane, editing);

    if (auto direction = arrow_while_renaming(*pane, chords))
        return send_to_pane(app, *address, MapMessage { MapMessage::Navigate { *direction } });

    std::optional<MapMessage> message;
    if (!modified) {
        auto resolution = keymap::keys::resolve_pending(app.keys.pending, *keymap, chords, set, now);
        if (!resolution.first.is_none() || resolution.pending)
            return run_action(app, *address, resolution);
        message = key_message(app, *address, resolution.second);
        if (!message && !resolution.second.is_none())
            return Task::none();
    }
    if (!message) {
        auto const text = keymap::keys::typed_text(press.text, event.modifiers);
        if (!text || text->empty() || !shows_map(*pane))
            return Task::none();
        if (pane->map.rename)
            return type_into_rename(app, *address, pane->map, *text);
        if (editing)
            return Task::none();
        message = MapMessage { MapMessage::StartRenameWithText { *text } };
    }
    // A key a text field let through (Tab, F2, Enter, a letter the map's find field could
    // not type) is the pane's only while no such field holds the keyboard; the find keys
    // work in them.
    bool const field_may_hold = std::holds_alternative<MapMessage::Command>(message->value) || (shows_map(*pane) && pane->map.find_bar.open);
    if (field_may_hold && (event.modifiers & keymap::modifier::CTRL) == 0 && !is_find_command(*message))
        return command_task(fields_keeping_keys(*app.window(window), *pane), *address, std::move(*message));
    return send_to_pane(app, *address, std::move(*message));
}

Task on_sequence_timeout(App& app, std::uint64_t generation)
{
    auto const address = app.focused_window ? app.focused_pane(*app.focused_window) : std::nullopt;
    if (!address) {
        app.keys.pending.chords.clear();
        return Task::none();
    }
    auto const set = pane_context_set(*app.pane(*address));
    auto const action = keymap::keys::expire(app.keys.pending, generation, *keymap::current(), set);
    if (auto message = key_message(app, *address, action))
        return send_to_pane(app, *address, std::move(*message));
    return Task::none();
}

Task on_escape(App& app, WindowId window)
{
    if (app.modal && app.modal->window == window)
        return whats_new::dismiss(app);
    auto const address = app.focused_pane(window);
    if (!address)
        return Task::none();
    if (auto closed = context_menu::close_window_menu(app, window))
        return std::move(*closed);
    // The palette lies over the sidebar and the pane: it closes first, and the field it
    // took the keys from (a rename under way among them) has them back.
    if (auto const* w = app.window(window); w && w->palette)
        return command_palette::close(app, *address);
    // A picker over the page holds the keys, where the name of a note just made only
    // waits in the sidebar for a click: the picker closes first, keeping what was typed.
    if (auto const* note = shown_note(*app.pane(*address)); note && (*note)->has_popup(note->view()))
        return send_to_note(*address, *note_menu_key(*note, kit::core::keyboard::Key::of(kit::core::keyboard::Named::Escape)));
    if (auto* w = app.window(window); w && w->sidebar.rename) {
        auto back = w->sidebar.rename->back_to;
        w->sidebar.rename.reset();
        return split::keyboard_to_note(app, back);
    }
    if (app.pane(*address)->shows_chooser())
        return command_palette::update(app, *address, command_palette::PaletteMessage::of(command_palette::PaletteMessage::Tag::Close));
    auto const& pane = *app.pane(*address);
    if (shows_map(pane)) {
        if (pane.map.picker)
            return app.apply_map_message(*address, MapMessage { MapMessage::PickerKey { mindmap::editor::PickerKey::Escape } });
        if (pane.map.rename)
            return app.apply_map_message(*address, MapMessage { MapMessage::CancelRename {} });
        if (pane.map.find_bar.open)
            return app.apply_map_message(*address, MapMessage { MapMessage::Find { mindmap::editor::FindEvent { mindmap::editor::FindEvent::Close {} } } });
        return Task::none();
    }
    if (pane.note && !pane.view) {
        if (pane.note->is_board_note())
            return send_to_note(*address, board_escape(*pane.note));
        if (auto task = escape_in_note(app, *address, pane))
            return std::move(*task);
    }
    return Task::none();
}

Task on_arrow_key(App& app, WindowId window, KeyPress const& press)
{
    auto const address = app.focused_pane(window);
    if (!address)
        return Task::none();
    if (auto menu = menu_key(app, *address, press.key.key))
        return std::move(*menu);
    if (auto palette = palette_key(app, *address, press, KeyFrom::FocusedField))
        return command_palette::update(app, *address, std::move(*palette));
    auto const chords = keymap::keys::chord_from_event(key_event_of(press));
    if (auto direction = arrow_while_renaming(*app.pane(*address), chords))
        return send_to_pane(app, *address, MapMessage { MapMessage::Navigate { *direction } });
    return Task::none();
}

}
