#pragma once

// The two documents written into a new user's first notebook: the map "Welcome to
// Tovra" and the checklist tour "Getting Started", whose shortcuts are the user's own.

#include "command/command.hpp"
#include "mindmap/mindmap.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace app::files {

inline constexpr std::string_view GETTING_STARTED_TITLE = "Getting Started";

mindmap::Map welcome_map();

// The display text of a command's shortcut; empty when it has no binding.
using ShortcutText = std::function<std::string(::command::Action)>;

// The tour's Markdown text, each shortcut escaped for Markdown.
std::string getting_started_note(ShortcutText const& shortcut);
// The same with the shortcuts of the process-wide keymap.
std::string getting_started_note();

}
