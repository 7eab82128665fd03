#pragma once

#include <string_view>

namespace keymap {

// The built-in bindings, as the text of a keymap.json that every keymap starts from.
extern std::string_view const DEFAULT_KEYMAP;

}
