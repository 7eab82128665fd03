#pragma once

#include "command/command.hpp"
#include "keymap/chord.hpp"
#include "keymap/context.hpp"
#include "keymap/edit.hpp"
#include "keymap/file.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace keymap {

using command::Action;

// One compiled key binding.
struct Binding {
    // The section's context exactly as written; none applies everywhere.
    std::optional<std::string> context_text;
    std::optional<ContextExpr> context;
    Action action;
    Keystrokes keys;
    bool from_user { false };

    bool holds_in(ContextSet set) const { return !context || context->eval(set); }
};

// What typed keys resolve to under a context set.
struct BindingMatch {
    // The exact binding's action; none when there is none or it binds null.
    Action action;
    // A longer binding with an action continues the typed keys.
    bool pending { false };
};

// All key bindings, compiled: the defaults first, the user's sections after them.
// It never changes once built; a change builds a new one.
class Keymap {
public:
    std::vector<Binding> const& bindings() const { return m_bindings; }
    std::vector<file::Section> const& user_sections() const { return m_user_sections; }
    // What could not be read or compiled of the user's bindings, in the order met.
    std::vector<std::string> const& errors() const { return m_errors; }
    // keymap.json exists but could not be read at all: only the defaults apply,
    // and edits are refused so the program never writes over the user's file.
    bool is_unreadable() const { return m_unreadable; }
    // Why, in the words that follow the file's name for a user who meets it unasked.
    std::string const& unread_said() const { return m_unread_said; }
    bool accepts_edits() const { return !m_unreadable; }

    // The rows whose first chord is the chord, latest first; empty when none.
    std::span<std::size_t const> rows_for_chord(Chord const& chord) const;
    // Whether a later row with the same keys overrides the row where it applies.
    bool is_shadowed(std::size_t row) const;
    BindingMatch resolve(std::span<Chord const> typed, ContextSet set) const;
    // The built-in rows that run the action, in row order, also those the user's
    // file took away.
    std::vector<DefaultBinding> default_bindings_of(Action action) const;
    // The display text of the action's shown binding; empty when it has none.
    std::string_view shortcut_text(Action action) const;

private:
    friend Keymap build(std::vector<file::Section> user_sections);
    friend Keymap load(std::optional<std::string_view> text);
    friend Keymap load(file::Found const& found);

    void index();

    std::vector<Binding> m_bindings;
    std::vector<file::Section> m_user_sections;
    std::vector<std::string> m_errors;
    bool m_unreadable { false };
    std::string m_unread_said;
    std::unordered_map<Chord, std::vector<std::size_t>, ChordHash> m_first_key;
    // Action names and display texts are both constant for the process's life.
    std::unordered_map<std::string_view, std::string_view> m_shortcuts;
};

// Compiles sections in order onto the bindings, recording what cannot be compiled.
void compile_sections(std::vector<file::Section> const& sections, bool from_user, std::vector<Binding>& bindings,
    std::vector<std::string>& errors);

// The defaults with the given user sections over them.
Keymap build(std::vector<file::Section> user_sections);
// The keymap for the text of keymap.json; no text means there is no file.
Keymap load(std::optional<std::string_view> text);
// The keymap for what was found at the file's place.
Keymap load(file::Found const& found);

// The process-wide keymap, created with the defaults on first use. A holder keeps
// its keymap unchanged however often another one is installed meanwhile.
void install(Keymap keymap);
std::shared_ptr<Keymap const> current();
// The shown keys of the action in the process-wide keymap ("Ctrl+Shift+N"); the
// text stays valid for the life of the process.
std::string_view shortcut_text(Action action);

}
