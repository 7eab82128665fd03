#pragma once

// The Keyboard Shortcuts window: every action a key binding can run, with its keys,
// a search field, and the controls that record, remove and reset bindings.

#include "app/keys/model/shortcuts.hpp"
#include "kit/element.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace app::keys {

struct ListedAction {
    keymap::Action action;
    std::string_view title;
};

// The command titles in list order, then the command palette, then the four moves.
std::vector<ListedAction> const& listed_actions();

// The rows the window shows for the action, in keymap order: no null bindings and
// none that a later binding of the same keys overrides.
std::vector<std::size_t> shown_bindings(keymap::Keymap const& keymap, keymap::Action action);

// Whether the action passes the filter; `query` is trimmed and lower-cased, not empty.
bool shortcut_matches(std::string_view query, std::string_view title, keymap::Action action, keymap::Keymap const& keymap,
    std::vector<std::size_t> const& shown);

// The lines of the notice above the list; none when all is well.
std::vector<std::string> notice_lines(ShortcutsState const& state, keymap::Keymap const& keymap);

kit::Element shortcuts_view(ShortcutsState const& state, keymap::Keymap const& keymap);

// "Reset", "Remove", "Cancel": a small text button.
kit::Element small_button(std::string label, ShortcutsMessage message);

}
