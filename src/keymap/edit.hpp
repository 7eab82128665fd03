#pragma once

#include "keymap/chord.hpp"
#include "keymap/file.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Changes to the user's sections of keymap.json. Each works on a list the caller
// owns, a copy of the installed keymap's; the installed keymap is only replaced.
namespace keymap {

// One change made from a binding the Keyboard Shortcuts window shows.
struct KeymapEdit {
    // The binding's context exactly as written; none: no context.
    std::optional<std::string> context {};
    Keystrokes keys {};
    // Set: the user's own entries for the keys go. Clear: the keys are bound to
    // null in that context, which takes a default binding away.
    bool remove { false };

    bool operator==(KeymapEdit const&) const = default;
};

void apply_edit(KeymapEdit const& edit, std::vector<file::Section>& sections);

// Deletes every entry for the same keys in the sections of exactly this context,
// then every section left (or found) without bindings.
void remove_keys(std::vector<file::Section>& sections, std::optional<std::string> const& context, std::string_view keys);

// Binds the keys in this context, at the end of the last section of the context
// (a new section at the end when there is none), after removing them there.
void set_keys(std::vector<file::Section>& sections, std::optional<std::string> const& context, std::string_view keys,
    std::optional<std::string> action);

// A built-in binding: its context text and the canonical text of its keys.
struct DefaultBinding {
    std::optional<std::string> context {};
    std::string keys {};

    bool operator==(DefaultBinding const&) const = default;
};

// Gives an action its built-in bindings back: the user's entries naming it go, and
// so does every null entry that took one of `defaults` away in that default's own
// context. Entries that bind those keys to another action stay.
void reset_action(std::vector<file::Section>& sections, std::string_view action_name, std::vector<DefaultBinding> const& defaults);

}
