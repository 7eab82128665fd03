#pragma once

#include "kit/core/event.hpp"

#include <optional>
#include <string>

namespace app {

// One key press as the key handling reads it: the toolkit's key data and the text the
// key types (none for a captured arrow, or a key that types nothing); held when the
// widgets have not seen it yet, because a key sequence was waiting.
struct KeyPress {
    kit::core::keyboard::KeyPressed key {};
    std::optional<std::string> text {};
    bool held { false };
};

}
