#pragma once

#include <string>
#include <string_view>

// The display texts of shortcuts, kept for the life of the process so that a text
// handed out stays valid after another keymap is installed.
namespace keymap::shortcut_pool {

// The pooled text equal to the given one, added if new.
std::string_view intern(std::string text);

}
