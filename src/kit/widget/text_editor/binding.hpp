#pragma once

#include "kit/fwd.hpp"
#include "kit/core/editor.hpp"
#include "kit/core/event.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kit::widget::text_editor {

// A key press as a text editor's key binding sees it.
struct KeyPress {
    keyboard::Key key {};
    keyboard::Modifiers modifiers {};
    std::optional<std::string> text {};
};

// What a key does in a text editor: drop the focus, a clipboard key, or an action to
// publish. A key without a binding goes on to the application uncaptured.
struct Binding {
    enum class Kind : std::uint8_t {
        Unfocus,
        Copy,
        Cut,
        Paste,
        Perform,
    };
    Kind kind { Kind::Perform };
    core::editor::Action action {};

    static Binding perform(core::editor::Action a) { return { Kind::Perform, std::move(a) }; }

    // The editor's own keys: typing, the editing keys, moves (Shift selects, Ctrl by
    // word), Tab and Shift+Tab to indent and unindent, Ctrl+A, C, X and V, Escape.
    static std::optional<Binding> from_key_press(KeyPress const&);
};

using KeyBindingFn = std::function<std::optional<Binding>(KeyPress const&)>;

}
